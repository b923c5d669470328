/*
 * Tests how WAV bytes become an AudioClip and how long loaded clips stay in memory. The first
 * tests decode bytes built by Wav with AudioClip::FromWav and compare that with reading the same
 * bytes from a file. The later ones go through LoadAsync, which completes on a later frame, and
 * move the cache's clock with Audio::Update to see which clips nobody holds are kept. The fixture
 * shrinks the cache's limits for each test and puts the old ones back afterwards.
 */
#include "engine/audio/audio_clip.hpp"

#include "engine/audio/audio_device.hpp"

#include "tests/engine/audio/audio_fixture.hpp"

using namespace engine;
using audio_fixture::Wav;

namespace {

// One sample format: the bits a sample takes and the encoding number in the file's header, 1 for
// integers and 3 for floating point.
struct Encoding {
  const char* what;
  int bits;
  int encoding;
};

class AudioClipTest : public AudioTest {
 protected:
  // The cache's bounds at a scale a test writes quickly: clips of up to a megabyte, eight together.
  void SetUp() override {
    AudioTest::SetUp();
    // KeptClipLimits hands out a reference to shared limits, so the old ones are saved here for
    // TearDown; otherwise these small ones would stay in force for later tests.
    limits = audio_detail::KeptClipLimits();
    audio_detail::KeptClipLimits() = {1u << 20, 8u << 20, 300};
  }
  void TearDown() override {
    audio_detail::KeptClipLimits() = limits;
    AudioTest::TearDown();
  }
  audio_detail::ClipLimits limits;
  /// The clip of a content path as an asynchronous load hands it out.
  std::shared_ptr<AudioClip> Load(const std::string& path) {
    // The callback writes to this local, so frames have to run until the load is done. EXPECT is
    // used because ASSERT cannot leave a function that returns a value; a failed load gives null,
    // which callers check.
    std::shared_ptr<AudioClip> got;
    auto load = AudioClip::LoadAsync(path, [&](std::shared_ptr<AudioClip> clip) { got = clip; });
    EXPECT_TRUE(RunUntil([&] { return load->IsDone(); })) << path;
    return got;
  }
};

}  // namespace

TEST_F(AudioClipTest, EveryEncodingDecodesToTheSameSamples) {
  const std::vector<double> samples = {0, 0.5, -0.5, 0.25, -1, 1};
  for (Encoding e : {Encoding{"8-bit", 8, 1}, Encoding{"16-bit", 16, 1}, Encoding{"24-bit", 24, 1},
                     Encoding{"32-bit", 32, 1}, Encoding{"float", 32, 3}, Encoding{"double", 64, 3}}) {
    std::string error;
    auto clip = AudioClip::FromWav(Wav(samples, 1, 22050, e.bits, e.encoding), "sounds/step.wav", error);
    ASSERT_TRUE(clip) << e.what << ": " << error;
    EXPECT_EQ(clip->Name(), "step");
    EXPECT_EQ(clip->Frequency(), 22050);
    ASSERT_EQ(clip->Samples().size(), samples.size()) << e.what;
    // 8-bit samples keep 7 bits of the value.
    int tolerance = e.bits == 8 ? 300 : 2;
    // One step of an 8-bit sample is 32768 / 128 = 256, so 300 allows just over one step, while
    // the 2 for the other formats covers rounding.
    for (std::size_t i = 0; i < samples.size(); ++i)
      EXPECT_NEAR(clip->Samples()[i], samples[i] * 32767, tolerance) << e.what << " sample " << i;
  }
}

TEST_F(AudioClipTest, StereoHasHalfAsManyFramesAndItsLength) {
  std::string error;
  auto clip = AudioClip::FromWav(Wav(std::vector<double>(16000, 0.1), 2, 8000), "a/b/Brave.wav", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Name(), "Brave");
  EXPECT_EQ(clip->Channels(), 2);
  // 16000 samples over two channels are 8000 frames, which last one second at 8000 Hz.
  EXPECT_EQ(clip->Frames(), 8000);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
}

TEST_F(AudioClipTest, BrokenFilesAreRefusedWithTheFileAndTheReason) {
  // The header takes 36 bytes up to the data chunk, with the channels at 22 and the block size at
  // 32. Its fields are little-endian, so changing the low byte is enough. A block of 7 bytes
  // contradicts mono 16-bit samples, which take 2.
  std::string good = Wav({0.1, 0.2, 0.3, 0.4});
  std::string adpcm = good;
  adpcm[20] = 2;  // the encoding field
  std::string threeChannels = good;
  threeChannels[22] = 3;
  std::string badBlock = good;
  badBlock[32] = 7;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  for (const Case& c :
       {Case{"empty", "", "not a WAV file"}, Case{"text", "hello, this is not a sound", "not a WAV"},
        Case{"no chunks", std::string("RIFF\x04\0\0\0WAVE", 12), "no format chunk"},
        Case{"no data", good.substr(0, 36), "no data chunk"}, Case{"adpcm", adpcm, "encoding 2"},
        Case{"three channels", threeChannels, "3 channels"}, Case{"block size", badBlock, "block size"}}) {
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav(c.bytes, "sounds/broken.wav", error)) << c.what;
    EXPECT_NE(error.find("sounds/broken.wav"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(AudioClipTest, AFileCutShortKeepsTheSamplesItHas) {
  std::string bytes = Wav({0.5, 0.5, 0.5, 0.5});
  std::string error;
  // Four 16-bit samples take 8 bytes; without the last 3 there are 5, which hold two whole samples
  // and an odd byte that is dropped.
  auto clip = AudioClip::FromWav(bytes.substr(0, bytes.size() - 3), "cut.wav", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Frames(), 2);
}

TEST_F(AudioClipTest, AFileReadsToWhatItsBytesDecodeToHoweverItsChunksLie) {
  std::string mono = Wav({0.1, -0.2, 0.3, -0.4, 0.5});
  std::string stereo = Wav({0.1, -0.1, 0.2, -0.2}, 2, 44100);
  // A chunk of an odd size (and its pad byte) between the format and the samples.
  std::string padded = mono.substr(0, 36) + "LIST" + std::string("\x03\0\0\0abc\0", 8) + mono.substr(36);
  // One so large that the samples begin far into the file.
  std::string far =
      mono.substr(0, 36) + "junk" + std::string("\x10\x27\0\0", 4) + std::string(10000, 'j') + mono.substr(36);
  // The chunk sizes above are little-endian: 3 for abc, which leaves out the pad byte, and 0x2710
  // = 10000 for the run of j.
  struct Case {
    const char* what;
    std::string bytes;
  };
  for (const Case& c :
       {Case{"mono", mono}, Case{"stereo", stereo}, Case{"a chunk between", padded}, Case{"the samples far in", far},
        Case{"cut short", mono.substr(0, mono.size() - 3)}, Case{"8-bit", Wav({0.5, -0.5, 0.25}, 1, 8000, 8)},
        Case{"float", Wav({0.5, -0.5}, 1, 8000, 32, 3)}}) {
    // One path serves the cases in turn, so LoadResource has to read the file anew; a clip left
    // from the case before would not match.
    folder.Write("content/audio/read.wav", c.bytes);
    std::string error;
    auto decoded = AudioClip::FromWav(c.bytes, "audio/read.wav", error);
    ASSERT_TRUE(decoded) << c.what << ": " << error;
    auto read = AudioClip::LoadResource("audio/read.wav", error);
    ASSERT_TRUE(read) << c.what << ": " << error;
    EXPECT_EQ(read->Samples(), decoded->Samples()) << c.what;
    EXPECT_EQ(read->Channels(), decoded->Channels()) << c.what;
    EXPECT_EQ(read->Frequency(), decoded->Frequency()) << c.what;
    EXPECT_EQ(read->Name(), "read") << c.what;
    EXPECT_EQ(read->Path(), "audio/read.wav") << c.what;
  }
  std::string error;
  EXPECT_EQ(AudioClip::FromWav(padded, "padded.wav", error)->Frames(), 5) << "the chunk between is passed over";
}

TEST_F(AudioClipTest, AsynchronousLoadsCompleteOnALaterFrameAndShareOneClip) {
  folder.Write("content/audio/Brave.wav", Wav(audio_fixture::Sine(440, 0.1, 8000)));
  std::vector<std::shared_ptr<AudioClip>> got;
  auto first = AudioClip::LoadAsync("audio/Brave.wav", [&](std::shared_ptr<AudioClip> clip) { got.push_back(clip); });
  auto second = AudioClip::LoadAsync("audio/Brave.wav", [&](std::shared_ptr<AudioClip> clip) { got.push_back(clip); });
  // Neither request may finish inside LoadAsync, so a caller has the returned handle before its
  // callback runs.
  EXPECT_FALSE(first->IsDone());
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(RunUntil([&] { return first->IsDone() && second->IsDone(); }));
  ASSERT_EQ(got.size(), 2u);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0]->Name(), "Brave");
  EXPECT_EQ(got[0]->Path(), "audio/Brave.wav");
  EXPECT_FALSE(first->Failed());

  // Held by someone, the clip is handed out again, still never inside the request.
  std::shared_ptr<AudioClip> again;
  auto third = AudioClip::LoadAsync("audio/Brave.wav", [&](std::shared_ptr<AudioClip> clip) { again = clip; });
  EXPECT_FALSE(third->IsDone());
  RunFrames(1);
  EXPECT_TRUE(third->IsDone());
  EXPECT_EQ(again, got[0]);
}

TEST_F(AudioClipTest, AFailedLoadCompletesWithNullAndLogsTheFile) {
  expectedErrors = 1;
  bool called = false;
  // Starts non-null, so the null found afterwards must have come from the callback.
  std::shared_ptr<AudioClip> got = AudioClip::FromSamples("placeholder", 1, 8000, {0});
  auto load = AudioClip::LoadAsync("audio/missing.wav", [&](std::shared_ptr<AudioClip> clip) {
    called = true;
    got = clip;
  });
  ASSERT_TRUE(RunUntil([&] { return load->IsDone(); }));
  EXPECT_TRUE(called);
  EXPECT_FALSE(got);
  EXPECT_TRUE(load->Failed());
  EXPECT_NE(load->Error().find("audio/missing.wav"), std::string::npos) << load->Error();
}

TEST_F(AudioClipTest, AClipNobodyHoldsIsKeptAWhileAndHandedOutWithoutReadingItAgain) {
  auto first = Wav(audio_fixture::Sine(440, 0.1, 8000)), second = Wav(audio_fixture::Sine(220, 0.1, 8000));
  std::string error;
  auto firstSamples = AudioClip::FromWav(first, "step.wav", error)->Samples();
  struct Case {
    const char* what;
    double unheldSeconds;
    bool keptAfter;
  };
  for (const Case& c : {Case{"a moment later", 1, true}, Case{"four minutes later", 240, true},
                        Case{"past five minutes", 301, false}}) {
    std::string path = std::string("audio/") + c.what + ".wav";
    folder.Write("content/" + path, first);
    auto clip = Load(path);
    ASSERT_TRUE(clip) << c.what;
    clip.reset();  // the world that played it is gone
    RunFrames(1);
    // New content behind the same path shows where the next clip comes from: the old samples mean
    // the kept clip, others a fresh read.
    folder.Write("content/" + path, second);
    Audio::Update(static_cast<float>(c.unheldSeconds));
    clip = Load(path);
    ASSERT_TRUE(clip) << c.what;
    EXPECT_EQ(clip->Samples() == firstSamples, c.keptAfter) << c.what;
  }

  // A clip held by someone is never let go, however long it plays.
  folder.Write("content/audio/held.wav", first);
  auto held = Load("audio/held.wav");
  // 1000 seconds is well past the 300 allowed, but that limit counts only time without a holder.
  Audio::Update(1000);
  folder.Write("content/audio/held.wav", second);
  EXPECT_EQ(Load("audio/held.wav"), held);
}

TEST_F(AudioClipTest, KeptClipsStayWithinTheirBoundAndLargeOnesAreNotKept) {
  // Nine clips of 0.95 MB of samples each (8 kHz mono, 16 bits): more than the eight megabytes kept together.
  std::string first = Wav(audio_fixture::Sine(440, 62, 8000));
  // 62 s x 8000 x 2 bytes = 992,000, under the 1,048,576 for one clip. Eight make 7,936,000,
  // within the 8,388,608 for them together; nine make 8,928,000, so one has to go. The weak
  // pointers watch the clips without holding them.
  std::vector<std::shared_ptr<AudioClip>> held;
  std::vector<std::weak_ptr<AudioClip>> clips;
  for (int i = 0; i < 9; ++i) {
    std::string path = "audio/clip" + std::to_string(i) + ".wav";
    folder.Write("content/" + path, first);
    held.push_back(Load(path));
    ASSERT_TRUE(held.back());
    clips.push_back(held.back());
  }
  // Let go one after another, a second apart: the one let go first is the one that goes.
  for (int i = 0; i < 9; ++i) {
    // About ten seconds pass in all, far below 300, so age cannot be why a clip goes.
    held[i].reset();
    Audio::Update(1);
  }
  Audio::Update(1);
  EXPECT_TRUE(clips[0].expired()) << "the longest unheld goes first";
  for (int i = 1; i < 9; ++i) EXPECT_FALSE(clips[i].expired()) << "clip " << i << " is kept";

  // A clip larger than each one kept goes as soon as nobody holds it.
  folder.Write("content/audio/music.wav", Wav(audio_fixture::Sine(440, 70, 8000)));
  // The shared pointer from Load dies at the end of this line. 70 s make 1,120,000 bytes, above
  // the bound for one clip, and an update of 0 seconds shows that size decides here, not time.
  std::weak_ptr<AudioClip> music = Load("audio/music.wav");
  Audio::Update(0);
  EXPECT_TRUE(music.expired());
}
