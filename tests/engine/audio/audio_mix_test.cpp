/*
 * Checks what is really heard, by rendering the mix from a loopback device and measuring its
 * loudness and pitch on each side. A test changes a source or the listener, then calls Listen,
 * which runs one scene frame to pass the change on and renders a stretch of sound to measure.
 * Expected levels are mostly ratios to a level measured earlier in the same test, so they do not
 * depend on the mixer's absolute gain. Without a loopback device the tests are skipped.
 */
#include <cmath>

#include "tests/engine/audio/audio_fixture.hpp"

using namespace engine;
using audio_fixture::SineClip;

namespace {

/// What the loopback device mixed, one channel at a time.
struct Heard {
  std::vector<float> left, right;

  static Heard Of(const std::vector<float>& mix) {
    Heard heard;
    // The mix alternates left and right. Looking one sample ahead keeps an empty mix, or an odd
    // last sample, from being read past its end.
    for (std::size_t i = 0; i + 1 < mix.size(); i += 2) {
      heard.left.push_back(mix[i]);
      heard.right.push_back(mix[i + 1]);
    }
    return heard;
  }
  static float Loudness(const std::vector<float>& channel) {
    double sum = 0;
    for (float s : channel) sum += double(s) * s;
    // Root mean square, so the sign of the samples does not matter: a sine of amplitude 0.5
    // measures about 0.35. An empty channel counts as silence.
    return channel.empty() ? 0 : static_cast<float>(std::sqrt(sum / channel.size()));
  }
  /// Hertz, from the rising zero crossings.
  static float Pitch(const std::vector<float>& channel, int frequency) {
    int crossings = 0;
    // A sample of exactly zero counts as risen, and the next one then starts from zero, not below
    // it, so no crossing counts twice. With 4800 samples at 48000, 44 crossings make 440 Hz and
    // one crossing more or less shifts the result by 10 Hz.
    for (std::size_t i = 1; i < channel.size(); ++i)
      if (channel[i - 1] < 0 && channel[i] >= 0) ++crossings;
    return crossings * static_cast<float>(frequency) / channel.size();
  }
  float Left() const { return Loudness(left); }
  float Right() const { return Loudness(right); }
};

class AudioMixTest : public AudioTest {
 protected:
  AudioMixTest() : AudioTest(AudioOutput::Loopback) {}
  void SetUp() override {
    AudioTest::SetUp();
    // Skipping here leaves out the test's body, while TearDown still runs and shuts the sound
    // down.
    if (!Audio::HasDevice()) GTEST_SKIP() << "this sound library has no loopback device";
    auto* ears = Object::Create("ears");
    ears->AddComponent<AudioListener>();
  }
  /// Runs a frame (which starts what was asked), then hears a tenth of a second.
  Heard Listen() {
    // The frame has to come first: rendering alone would give the sound as it was before the
    // latest calls.
    RunFrames(1);
    Audio::Render(480);  // lets a change of volume settle
    return Heard::Of(Audio::Render(4800));
  }
};

}  // namespace

TEST_F(AudioMixTest, APlayingToneIsHeardAtItsPitchAndStopsWhenStopped) {
  // Silence before anything plays shows that what is measured later comes from the source.
  EXPECT_LT(Listen().Left(), 1e-4f);
  auto* source = MakeSource(SineClip(440, 2));
  source->SetLoop(true);
  source->Play();
  Heard heard = Listen();
  EXPECT_GT(heard.Left(), 0.05f);
  EXPECT_NEAR(Heard::Pitch(heard.left, Audio::LoopbackFrequency()), 440, 20);

  source->SetPitch(2);
  heard = Listen();
  EXPECT_NEAR(Heard::Pitch(heard.left, Audio::LoopbackFrequency()), 880, 30);

  source->Stop();
  EXPECT_LT(Listen().Left(), 1e-4f);
}

TEST_F(AudioMixTest, VolumeMuteAndTheGlobalVolumeScaleWhatIsHeard) {
  auto* source = MakeSource(SineClip(440, 2));
  source->SetLoop(true);
  source->Play();
  float full = Listen().Left();
  ASSERT_GT(full, 0.05f);
  source->SetVolume(0.5f);
  EXPECT_NEAR(Listen().Left(), full * 0.5f, full * 0.05f);
  AudioListener::SetVolume(0.5f);
  // The two volumes multiply: 0.5 of the source times 0.5 of the listener is 0.25 of the full
  // level.
  EXPECT_NEAR(Listen().Left(), full * 0.25f, full * 0.05f);
  source->SetMute(true);
  EXPECT_LT(Listen().Left(), 1e-4f);
  // The mute is lifted before the next check, so that the silence there comes from the listener's
  // volume.
  source->SetMute(false);
  AudioListener::SetVolume(0);
  EXPECT_LT(Listen().Left(), 1e-4f);
  // The listener's volume is static and not part of this test's objects, so it is put back to 1.
  AudioListener::SetVolume(1);
}

TEST_F(AudioMixTest, OneShotsOverlapAndAddUp) {
  // A low amplitude leaves room for the sum: two tones of 0.2 peak at 0.4, well inside the range
  // of -1 to 1.
  auto clip = SineClip(440, 1, 48000, 0.2);
  auto* source = MakeSource(nullptr);
  source->PlayOneShot(clip);
  float one = Listen().Left();
  ASSERT_GT(one, 0.02f);
  // Ends the first one-shot, which lasts a second and would otherwise be heard in the next
  // measurement too.
  source->Stop();
  source->PlayOneShot(clip);
  // Both are asked for before the same frame, so they start in step and their waves add up to
  // twice the level.
  source->PlayOneShot(clip);
  EXPECT_NEAR(Listen().Left(), 2 * one, one * 0.1f);
  source->Stop();
  source->PlayOneShot(clip, 0.5f);
  EXPECT_NEAR(Listen().Left(), 0.5f * one, one * 0.1f);
}

TEST_F(AudioMixTest, SpatialSoundComesFromItsSideAndFadesWithDistance) {
  auto* source = MakeSource(SineClip(440, 2));
  source->SetLoop(true);
  source->GetObject().SetPosition({4, 0, 0});  // to the listener's right
  source->Play();
  Heard flat = Listen();
  // The source is already off to the right here, so equal sides show that position is ignored
  // until the spatial blend is raised.
  EXPECT_NEAR(flat.Left(), flat.Right(), flat.Left() * 0.05f) << "a 2D sound is heard alike on both sides";

  source->SetSpatialBlend(1);
  Heard right = Listen();
  EXPECT_GT(right.Right(), right.Left() * 1.5f);

  // Turning the listener half round puts the sound on the left.
  AudioListener::Current()->GetObject().SetEulerAngles({0, 180, 0});
  Heard left = Listen();
  EXPECT_GT(left.Left(), left.Right() * 1.5f);

  // Four times as far is a quarter as loud.
  source->GetObject().SetPosition({16, 0, 0});
  Heard far = Listen();
  // The distance goes from 4 to 16. The slack is 0.03 of the nearer level, so between 0.22 and
  // 0.28 of it passes.
  EXPECT_NEAR(far.Left() + far.Right(), (left.Left() + left.Right()) / 4, (left.Left() + left.Right()) * 0.03f);
}

TEST_F(AudioMixTest, WhenVoicesRunOutOnlyAPlayOfHigherPriorityIsHeard) {
  auto hush = audio_fixture::SineClip(440, 2, 48000, 0);  // plays, and is heard as silence
  // The test rests on 80 fillers being enough to take all the voices. A lower number is a higher
  // priority, so 250 loses to their 200 and 100 wins.
  for (int i = 0; i < 80; ++i) {
    auto* filler = MakeSource(hush);
    filler->SetPriority(200);
    filler->Play();
  }
  auto* low = MakeSource(SineClip(440, 2));
  low->SetPriority(250);
  low->Play();
  EXPECT_LT(Listen().Left(), 1e-4f) << "no voice is free for it";
  EXPECT_TRUE(low->IsPlaying()) << "it plays on unheard";

  auto* high = MakeSource(SineClip(440, 2));
  high->SetPriority(100);
  high->Play();
  EXPECT_GT(Listen().Left(), 0.05f) << "it takes the voice of a filler";
}

TEST_F(AudioMixTest, APausedListenerHoldsEverySoundAndGoesOnWhereItWas) {
  auto* source = MakeSource(SineClip(440, 1));
  source->Play();
  RunFrames(5);
  AudioListener::SetPaused(true);
  // Asked for while paused: it is counted at once but must stay silent until the pause ends.
  source->PlayOneShot(SineClip(880, 1));
  float held = source->PlaybackTime();
  EXPECT_LT(Listen().Left(), 1e-4f);
  RunFrames(5);
  // Exact equality is meant, since a held sound gains no time at all.
  EXPECT_EQ(source->PlaybackTime(), held);
  EXPECT_EQ(source->OneShotCount(), 1);
  AudioListener::SetPaused(false);
  Heard heard = Listen();
  EXPECT_GT(heard.Left(), 0.05f);
  EXPECT_GT(source->PlaybackTime(), held);
}
