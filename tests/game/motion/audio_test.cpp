// The sound player's music and ambience channels on short generated tracks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/random.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

class AudioTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    audio = AudioManager::Current();
    if (!audio->channelB) audio->Init();
    for (const char* key : {"first", "second", "wind", "rain"}) {
      folder.Write(std::string("content/sounds/") + key + ".wav", Tone());
      audio->soundRefer[key] = std::string("sounds/") + key + ".wav";
    }
  }

  /// A quarter second of a quiet square wave, 8 kHz mono 16-bit.
  static std::string Tone() {
    const std::uint32_t samples = 2000, bytes = samples * 2;
    std::string wav = "RIFF";
    auto put = [&wav](std::uint32_t value, int size) {
      for (int i = 0; i < size; ++i) wav.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    put(36 + bytes, 4);
    wav += "WAVEfmt ";
    put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(bytes, 4);
    for (std::uint32_t i = 0; i < samples; ++i) put((i / 20) % 2 ? 2000 : 0xf830, 2);
    return wav;
  }

  /// Runs frames until the condition holds, giving the loader time between them: at least that many frames, and
  /// as many as 30 real seconds take on a machine too busy to load in time.
  bool FramesUntil(const std::function<bool()>& done, int frames = 200) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; (i < frames || std::chrono::steady_clock::now() < giveUp) && !done(); ++i) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  AudioManager* audio = nullptr;
};

TEST_F(AudioTest, NewMusicStartedWhileTheOldFadesOutKeepsPlaying) {
  auto* music = audio->channelB.Get();
  audio->PlayB("first");
  ASSERT_TRUE(FramesUntil([&] { return audio->ChannelKey(music) == "first"; }));
  audio->StopPlayB(false);
  RunFrames(10);
  EXPECT_LT(music->Volume(), audio->musicVolume) << "the old track fades";
  audio->PlayB("second");
  ASSERT_TRUE(FramesUntil([&] { return audio->ChannelKey(music) == "second"; }));
  RunFrames(100);  // longer than the fade would have lasted
  EXPECT_EQ(audio->ChannelKey(music), "second");
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FLOAT_EQ(music->Volume(), audio->musicVolume);
}

TEST_F(AudioTest, ANewTrackLetsGoOfTheOneItReplaces) {
  auto* music = audio->channelB.Get();
  audio->PlayB("first");
  ASSERT_TRUE(FramesUntil([&] { return audio->ChannelKey(music) == "first"; }));
  std::weak_ptr<engine::AudioClip> first = music->Clip();
  audio->PlayB("second");
  ASSERT_TRUE(FramesUntil([&] { return audio->ChannelKey(music) == "second"; }));
  // The sound cache alone may keep it a while (and lets it go in time, or when others need the room).
  EXPECT_LE(first.use_count(), 1) << "nothing holds the music of the world left behind";
  audio->PlayB("first");
  ASSERT_TRUE(FramesUntil([&] { return audio->ChannelKey(music) == "first"; }));
  EXPECT_TRUE(music->IsPlaying()) << "and it plays again when asked";
}

TEST_F(AudioTest, ACrossFadeLastsAsManySecondsAsTheAmbientVolumeAndTheFirstRaisesTheLevel) {
  audio->ambientVolume = 0.75f;
  audio->channelA->SetVolume(0.75f);
  audio->channelAD->SetVolume(0.75f);
  auto* faded = audio->swaped ? audio->channelA.Get() : audio->channelAD.Get();
  auto* inner = audio->swaped ? audio->channelAD.Get() : audio->channelA.Get();
  audio->PlayA("wind");
  // From the frame the new track starts to the one the old has fallen silent.
  int started = -1, silent = -1;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int frame = 0; (frame < 300 || std::chrono::steady_clock::now() < giveUp) && silent < 0; ++frame) {
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (started < 0 && audio->ChannelKey(inner) == "wind") started = frame;
    if (started >= 0 && faded->Volume() <= 0) silent = frame;
  }
  ASSERT_GE(silent, 0);
  int frames = silent - started;
  EXPECT_NEAR(frames * engine::Time::kFixedStep, 0.75f, 0.05f);
  EXPECT_FLOAT_EQ(inner->Volume(), 1) << "the new track rises by what the old one lost, held at full";
  audio->PlayA("wind");
  RunFrames(5);
  EXPECT_TRUE(inner->IsPlaying()) << "the ambience already playing is left alone";
}

TEST_F(AudioTest, EmptyingTheCacheLetsGoOfTheAmbienceStillPlaying) {
  audio->PlayA("wind");
  auto live = [&] { return audio->swaped ? audio->channelA.Get() : audio->channelAD.Get(); };
  ASSERT_TRUE(FramesUntil([&] { return audio->ChannelKey(live()) == "wind"; }));
  std::weak_ptr<engine::AudioClip> wind = live()->Clip();
  RunFrames(100);
  ASSERT_FALSE(wind.expired());
  audio->ResetCashe();
  EXPECT_LE(wind.use_count(), 1) << "nothing but the sound cache holds the live track once the cache is emptied";
}

// The effects' volume rolls draw from the game's one generator, so they must take as many draws whether the clip is
// in, still loading (the sounds asked for meanwhile are dropped), or not asked for yet: else the draws the fight
// takes next depend on how soon the disk answers, and one seed plays two games.
TEST_F(AudioTest, DelayedSoundsDrawTheirVolumesAlikeWhetherTheClipIsLoadedOrNot) {
  auto* source = audio->channelA.Get();
  for (bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "the clip in" : "the clip loading");
    audio->ResetCashe();
    if (loaded) {
      audio->PlaySoundDelayed(source, "first", 0, 0.5f, AudioManager::kPlainPriority);
      ASSERT_TRUE(FramesUntil([&] { return audio->soundDictionary["first"] != nullptr; }));
    }
    engine::Random::Seed(11);
    // Three sounds in one frame (the load cannot end between them), and one asked for without a source.
    for (int i = 0; i < 3; ++i) audio->PlaySoundDelayed(source, "first", 0, 0.5f, AudioManager::kPlainPriority);
    audio->PlaySoundDelayed(nullptr, "first", 0, 0.5f, AudioManager::kPlainPriority);
    ASSERT_TRUE(FramesUntil([&] { return audio->soundDictionary["first"] != nullptr; }));
    std::uint64_t after = engine::Random::Bits();
    engine::Random::Seed(11);
    for (int i = 0; i < 3; ++i) engine::Random::Value();
    EXPECT_EQ(after, engine::Random::Bits()) << "one draw for each sound with a source, and no other";
  }
}

}  // namespace
