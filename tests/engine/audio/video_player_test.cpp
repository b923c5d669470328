/*
 * Runs the video player on short films written by the tests themselves, and checks its events,
 * state and pictures. Preparation finishes on a later frame, so the tests wait with RunUntil,
 * which steps the scene and gives other threads real time, before they check the result. The
 * fixture's counters are fed by the player's events, and the colour in the middle of the picture
 * tells which picture is shown.
 */
#include "engine/audio/video_player.hpp"

#include "engine/audio/video_sink.hpp"

#include <filesystem>

#include "tests/engine/audio/audio_fixture.hpp"
#include "tests/engine/audio/video_fixture.hpp"

using namespace engine;

namespace {

/// Keeps what it is shown, as a picture widget would.
struct Screen : Component, VideoSink {
  // Counted apart, so a test can match the pictures shown with the player's frame version and see
  // each clearing.
  int shown = 0, cleared = 0;
  int width = 0;
  void ShowVideoFrame(const VideoFrame& frame) override {
    ++shown;
    width = frame.width;
  }
  void ClearVideoFrame() override { ++cleared; }
};

class VideoPlayerTest : public AudioTest {
 protected:
  /// A player of content/video/<file>, counting its events.
  VideoPlayer* MakePlayer(const std::string& file) {
    auto* player = Object::Create("screen")->AddComponent<VideoPlayer>();
    player->SetUrl(VideoPlayer::StreamingPath(file));
    // The handlers are added before the player is returned, so no event of a preparation can be
    // missed. They count into the fixture, which all players of a test share.
    player->prepareCompleted.Add([this](VideoPlayer&) { ++prepared; });
    player->loopPointReached.Add([this](VideoPlayer&) { ++ends; });
    player->errorReceived.Add([this](VideoPlayer&, const std::string& error) { errors.push_back(error); });
    return player;
  }
  void WriteVideo(const std::string& file, int frames) {
    // The film goes under generated/video, yet the player reaches it by the url video/ and the
    // file's name.
    std::filesystem::create_directories(folder.Path() / "generated/video");
    ASSERT_TRUE(video_fixture::WriteVideo(folder / ("generated/video/" + file), frames));
  }
  /// The colour in the middle of the picture shown.
  std::array<int, 3> Middle(const VideoPlayer& player) {
    const VideoFrame& frame = player.Frame();
    // Four bytes a pixel, rows without gaps, red first. At 64 by 48 the middle is pixel 24 * 64 +
    // 32 = 1568, byte 6272.
    std::size_t at = (static_cast<std::size_t>(frame.height / 2) * frame.width + frame.width / 2) * 4;
    return {frame.pixels[at], frame.pixels[at + 1], frame.pixels[at + 2]};
  }
  static void ExpectColour(std::array<int, 3> seen, std::array<int, 3> wanted) {
    // The slack of 12 takes up the losses of colour conversion and compression. Pictures next to
    // each other differ by at least 40 in red and green, so a neighbour does not pass.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], wanted[c], 12) << "channel " << c;
  }

  int prepared = 0;
  int ends = 0;
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(VideoPlayerTest, PreparingShowsTheFirstPictureOnALaterFrame) {
  WriteVideo("intro.mp4", 10);
  auto* player = MakePlayer("intro.mp4");
  player->Prepare();
  // Prepare raises nothing by itself; its event comes from a later frame.
  EXPECT_EQ(prepared, 0);
  EXPECT_FALSE(player->IsPrepared());
  ASSERT_TRUE(RunUntil([&] { return prepared > 0; }));
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(player->IsPrepared());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->Width(), 64);
  EXPECT_EQ(player->Height(), 48);
  EXPECT_FLOAT_EQ(player->FrameRate(), 10);
  // Ten pictures at 10 a second last 1 s; the slack is just over one picture.
  EXPECT_NEAR(player->Length(), 1.0f, 0.11f);
  ASSERT_EQ(player->Frame().pixels.size(), 64u * 48 * 4);
  // Preparing counts as showing one picture, though nothing plays yet.
  EXPECT_EQ(player->FrameVersion(), 1u);
  ExpectColour(Middle(*player), video_fixture::ColourOf(0));
  player->Prepare();
  RunFrames(3);
  EXPECT_EQ(prepared, 1) << "preparing again what is prepared raises nothing";
}

TEST_F(VideoPlayerTest, PlayingAdvancesThePicturesAndStopsAtTheEnd) {
  WriteVideo("class.mp4", 10);
  auto* player = MakePlayer("class.mp4");
  player->Play();  // prepares first
  ASSERT_TRUE(RunUntil([&] { return player->IsPlaying(); }));
  std::uint64_t version = player->FrameVersion();
  // Half a second in, picture 5 shows (the decoder may lag a frame or two behind real time).
  RunFrames(1 + 25);
  // The end of the film also ends the wait, in case the time returns to 0 there before 0.5 is
  // seen.
  ASSERT_TRUE(RunUntil([&] { return player->PlaybackTime() >= 0.5f || ends > 0; }, 5));
  EXPECT_GT(player->FrameVersion(), version);
  ASSERT_TRUE(RunUntil([&] { return ends > 0; }));
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->IsPlaying());
  // After the end the last picture stays: index 9 gives red 360 - 256 = 104 and green 151. Stop,
  // below, is what drops it.
  ExpectColour(Middle(*player), video_fixture::ColourOf(9));
  player->Stop();
  EXPECT_FALSE(player->IsPrepared());
  EXPECT_TRUE(player->Frame().pixels.empty());
}

TEST_F(VideoPlayerTest, ALoopingVideoStartsAgainAfterEachEnd) {
  WriteVideo("loop.mp4", 4);
  auto* player = MakePlayer("loop.mp4");
  player->SetLooping(true);
  player->Play();
  ASSERT_TRUE(RunUntil([&] { return ends >= 2; }));
  EXPECT_TRUE(player->IsPlaying());
  // Starting over does not go through preparation again, so its event is not repeated.
  EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerTest, MissingOrBrokenFilesStillCompleteTheirPreparation) {
  folder.Write("content/video/broken.mp4", std::string(4096, '\x17'));
  folder.Write("content/video/empty.mp4", "");
  // One error for each of the three files.
  expectedErrors = 3;
  for (std::string file : {"missing.mp4", "broken.mp4", "empty.mp4"}) {
    // The players of all three rounds count into the same fields, so each round starts them
    // afresh.
    prepared = 0;
    errors.clear();
    auto* player = MakePlayer(file);
    player->Prepare();
    // A failed preparation raises the completed event too, so code waiting for it is not left
    // hanging; HasError tells the two outcomes apart.
    ASSERT_TRUE(RunUntil([&] { return prepared > 0; })) << file;
    EXPECT_FALSE(player->IsPrepared()) << file;
    EXPECT_TRUE(player->HasError()) << file;
    ASSERT_EQ(errors.size(), 1u) << file;
    EXPECT_NE(errors[0].find("video/" + file), std::string::npos) << errors[0];
    // Playing after a failure must leave the player stopped, even with frames run to let it start.
    player->Play();
    RunFrames(2);
    EXPECT_FALSE(player->IsPlaying()) << file;
  }
}

TEST_F(VideoPlayerTest, ADisabledPlayerStillCompletesItsPreparationAndHoldsItsPicture) {
  WriteVideo("login.mp4", 10);
  auto* player = MakePlayer("login.mp4");
  player->Prepare();
  // Deactivated before any frame has run, so the whole preparation completes while the player is
  // disabled.
  player->GetObject().SetActive(false);
  ASSERT_TRUE(RunUntil([&] { return prepared > 0; }));
  EXPECT_TRUE(player->IsPrepared());
  player->GetObject().SetActive(true);
  player->Play();
  RunFrames(5);
  player->GetObject().SetActive(false);
  EXPECT_FALSE(player->IsPlaying());
  // Deactivating pauses a video at its place, whereas an audio source is stopped by it.
  EXPECT_TRUE(player->IsPaused());
  float held = player->PlaybackTime();
  RunFrames(10);
  EXPECT_EQ(player->PlaybackTime(), held);
}

TEST_F(VideoPlayerTest, ANewUrlAbandonsTheOldPreparation) {
  WriteVideo("a.mp4", 3);
  WriteVideo("b.mp4", 3);
  auto* player = MakePlayer("a.mp4");
  player->Prepare();
  // The url changes while the first film is still being prepared.
  player->SetUrl(VideoPlayer::StreamingPath("b.mp4"));
  player->Prepare();
  ASSERT_TRUE(RunUntil([&] { return prepared > 0; }));
  // Extra frames give a late result for the first film the chance to show up; the count must stay
  // at 1.
  RunFrames(5);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(player->Url(), "video/b.mp4");
}

TEST_F(VideoPlayerTest, TheTargetIsShownEveryNewPictureAndClearedOnStop) {
  WriteVideo("tips.mp4", 5);
  auto* player = MakePlayer("tips.mp4");
  auto* screen = Object::Create("picture")->AddComponent<Screen>();
  player->SetTarget(&screen->GetObject());
  // Setting the target brings it up to date at once, and with no picture yet that means clearing
  // it.
  EXPECT_EQ(screen->cleared, 1) << "nothing to show yet";
  player->Play();
  ASSERT_TRUE(RunUntil([&] { return ends > 0; }));
  // The target was set before the first picture, so the two counts match if none is skipped or
  // shown twice.
  EXPECT_EQ(static_cast<std::uint64_t>(screen->shown), player->FrameVersion());
  EXPECT_GE(screen->shown, 5);
  EXPECT_EQ(screen->width, 64);
  player->Stop();
  EXPECT_EQ(screen->cleared, 2);
}
