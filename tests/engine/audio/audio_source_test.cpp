/*
 * Checks the state a source keeps when there is no sound device, where its time follows the
 * scene's clock. A frame lasts 0.02 s, and the frame after Play just starts the clip, so n frames
 * give n - 1 steps of playback. The tests set up a source, run a counted number of frames and
 * compare its time, flags and one-shot count.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/assets/json.hpp"
#include "tests/engine/audio/audio_fixture.hpp"

using namespace engine;
using audio_fixture::SineClip;

namespace {

/// No sound device: every source keeps its state all the same.
class SilentSourceTest : public AudioTest {};

}  // namespace

TEST_F(SilentSourceTest, PlaysForTheClipsLengthThenStops) {
  EXPECT_FALSE(Audio::HasDevice());
  auto* source = MakeSource(SineClip(440, 0.5));
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  RunFrames(10);  // 0.2 s, of which the first frame only starts it
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->PlaybackTime(), 0.18f, 1e-4);
  // 26 frames in all make 25 steps, or 0.5 s: exactly the clip's length, so it ends and its time
  // returns to 0.
  RunFrames(16);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->PlaybackTime(), 0);
}

TEST_F(SilentSourceTest, LoopingWrapsAndPitchSetsTheSpeed) {
  auto* source = MakeSource(SineClip(440, 0.5));
  source->SetLoop(true);
  source->SetPitch(2);
  source->Play();
  RunFrames(1 + 15);  // 0.3 s at double speed: 0.6 s into a 0.5 s clip
  EXPECT_TRUE(source->IsPlaying());
  // Wrapping keeps what ran over the end; a loop that restarted from zero would lose the 0.1.
  EXPECT_NEAR(source->PlaybackTime(), 0.1f, 1e-4);
}

TEST_F(SilentSourceTest, ADelayedPlayWaitsItsTimeAndOneShotsOverlap) {
  auto clip = SineClip(440, 0.1);
  auto* source = MakeSource(clip);
  source->PlayDelayed(0.2f);
  EXPECT_TRUE(source->IsPlaying());
  // Nine steps use up 0.18 s of the delay. The source already counts as playing, yet it has no
  // playback time and no audible volume.
  RunFrames(1 + 9);
  EXPECT_EQ(source->PlaybackTime(), 0);
  EXPECT_EQ(source->AudibleVolume(), 0);
  // The first of these frames completes the 0.2 s of delay, the second plays 0.02 s.
  RunFrames(2);
  EXPECT_NEAR(source->PlaybackTime(), 0.02f, 1e-4);
  EXPECT_GT(source->AudibleVolume(), 0);

  source->PlayOneShot(clip);
  source->PlayOneShot(clip, 0.5f);
  EXPECT_EQ(source->OneShotCount(), 2);
  RunFrames(2);
  source->PlayOneShot(clip);
  EXPECT_EQ(source->OneShotCount(), 3);
  // Three one-shots and the source's own clip, which is 0.06 s into its 0.1 s. Voices are counted
  // without a device too.
  EXPECT_EQ(Audio::PlayingVoices(), 4);
  // The first two reach 6 steps, 0.12 s, and are over; the third reaches 4 steps, 0.08 s of its
  // 0.1 s.
  RunFrames(5);  // the first two end, the third runs on
  EXPECT_EQ(source->OneShotCount(), 1);
  source->Stop();
  EXPECT_EQ(source->OneShotCount(), 0);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentSourceTest, SettingsAreHeldInTheirRanges) {
  auto* source = MakeSource(nullptr);
  struct Case {
    float set, volume, blend;
  };
  // NAN has its own case because it compares false with everything, so a plain clamp would let it
  // through.
  for (Case c : {Case{-0.5f, 0, 0}, Case{0.25f, 0.25f, 0.25f}, Case{1.5f, 1, 1}, Case{NAN, 0, 0}}) {
    source->SetVolume(c.set);
    source->SetSpatialBlend(c.set);
    EXPECT_EQ(source->Volume(), c.volume) << c.set;
    EXPECT_EQ(source->SpatialBlend(), c.blend) << c.set;
  }
  source->SetPriority(900);
  EXPECT_EQ(source->Priority(), AudioSource::kLowestPriority);
  // A speed of zero would never reach the clip's end, so the pitch is held above it.
  source->SetPitch(0);
  EXPECT_GT(source->Pitch(), 0);
  AudioListener::SetVolume(3);
  EXPECT_EQ(AudioListener::Volume(), 1);
}

TEST_F(SilentSourceTest, PauseHoldsAndDisablingStops) {
  auto* source = MakeSource(SineClip(440, 1));
  source->Play();
  RunFrames(6);
  float held = source->PlaybackTime();
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  RunFrames(5);
  EXPECT_EQ(source->PlaybackTime(), held);
  source->UnPause();
  // Going on needs no starting frame as Play does: the first frame already adds 0.02 s.
  RunFrames(1);
  EXPECT_NEAR(source->PlaybackTime(), held + 0.02f, 1e-4);

  source->PlayOneShot(source->Clip());
  // Deactivating the object is a stop, not a pause: the one-shot goes as well.
  source->GetObject().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->OneShotCount(), 0);
  source->Play();  // an inactive source does not play
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentSourceTest, AnAuthoredClipIsReadAndPlaysOnEnable) {
  folder.Write("content/audio/ding.wav", audio_fixture::Wav(audio_fixture::Sine(440, 0.3, 8000)));
  auto* object = Object::Create("bell");
  // The object is inactive before the component is added, so that enabling happens after the clip
  // has been read.
  object->SetActive(false);
  auto* source = object->AddComponent<AudioSource>();
  json::Report report;
  ASSERT_TRUE(json::Read(*source, R"({"clip": "audio/ding.wav", "loop": true, "volume": 7})", "bell.json", report))
      << report.Text();
  // A value read from JSON is held in range just as one set in code: 7 becomes 1.
  EXPECT_EQ(source->Volume(), 1);
  object->SetActive(true);
  ASSERT_TRUE(source->Clip());
  EXPECT_EQ(source->Clip()->Name(), "ding");
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(source->Loop());
}
