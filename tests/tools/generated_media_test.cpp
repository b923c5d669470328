// The generated pictures, sounds and videos must be files a reader opens: atlas indices that stay inside their
// pictures, WAV headers that match their data and carry sound, MP4 files with their boxes.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <nlohmann/json.hpp>

namespace {

// The four tests read what the generator left in the folder named by the TARNMAIN_GENERATED_DIR
// macro, so it must have run before them. One atlas test holds each JSON index against its PNG's
// size, the other decodes the skin atlas and compares brightness. The sound and video tests load
// whole files through Bytes and look at fixed offsets or walk from box to box.
std::filesystem::path Generated() { return TARNMAIN_GENERATED_DIR; }

// A file that cannot be opened gives an empty vector, not an error, so callers assert the size
// before they index into it.
std::vector<uint8_t> Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The top byte is widened to unsigned before its shift, as a value of 128 or more would otherwise
// reach the sign bit of an int. Bytes 24 08 00 00 (hex) give 0x824, or 2084.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

TEST(GeneratedMedia, AtlasIndicesStayInsideTheirPictures) {
  for (const char* atlas : {"atlases/skin", "atlases/icons", "atlases/particles"}) {
    SCOPED_TRACE(atlas);
    std::ifstream in(Generated() / (std::string(atlas) + ".json"));
    ASSERT_TRUE(in) << "missing index";
    nlohmann::json index = nlohmann::json::parse(in);
    int w = 0, h = 0, n = 0;
    std::string png = (Generated() / (std::string(atlas) + ".png")).string();
    ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &n)) << png;
    EXPECT_EQ(w, index.at("width").get<int>());
    EXPECT_EQ(h, index.at("height").get<int>());
    ASSERT_FALSE(index.at("sprites").empty());
    for (auto& s : index.at("sprites")) {
      std::string name = s.at("name");
      int x = s.at("x"), y = s.at("y"), sw = s.at("width"), sh = s.at("height");
      // Right and bottom edges are exclusive: in a picture 64 wide, a sprite at x 48 may be 16
      // wide but not 17.
      EXPECT_TRUE(x >= 0 && y >= 0 && sw > 0 && sh > 0 && x + sw <= w && y + sh <= h) << name;
      if (s.contains("border")) {
        auto b = s["border"];
        // Strictly less, so at least one pixel of stretchable middle is left between the two
        // borders.
        EXPECT_LT(b[0].get<int>() + b[2].get<int>(), sw) << name << ": nine-slice borders overlap";
        EXPECT_LT(b[1].get<int>() + b[3].get<int>(), sh) << name << ": nine-slice borders overlap";
      }
    }
  }
}

// A ticked box tells itself from an empty one by a mark across its middle, not by a tint alone: the middle of the
// ticked box holds pixels far brighter than any in the middle of the empty one.
TEST(GeneratedMedia, ATickedBoxShowsAMarkInItsMiddle) {
  std::ifstream in(Generated() / "atlases/skin.json");
  ASSERT_TRUE(in);
  nlohmann::json index = nlohmann::json::parse(in);
  int w = 0, h = 0, n = 0;
  std::string png = (Generated() / "atlases/skin.png").string();
  // Asking for 4 channels fixes the stride at 4 bytes a pixel, whatever the file itself holds; n
  // receives the file's own count.
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(pixels);
  auto brightestInTheMiddle = [&](const std::string& name) {
    for (auto& s : index.at("sprites")) {
      if (s.at("name") != name) continue;
      int x = s.at("x"), y = s.at("y"), sw = s.at("width"), sh = s.at("height");
      int best = 0;
      // Only the middle half counts, which keeps the frame out: a sprite 16 high is scanned from
      // its row 4 to its row 11.
      for (int row = y + sh / 4; row < y + sh * 3 / 4; ++row)
        for (int col = x + sw / 4; col < x + sw * 3 / 4; ++col) {
          const unsigned char* p = pixels + (static_cast<std::size_t>(row) * w + col) * 4;
          best = std::max(best, p[0] + p[1] + p[2]);
        }
      return best;
    }
    ADD_FAILURE() << "no sprite " << name;
    return 0;
  };
  EXPECT_GT(brightestInTheMiddle("checkbox_on"), brightestInTheMiddle("checkbox") + 200);
  stbi_image_free(pixels);
}

TEST(GeneratedMedia, SoundsAreWholePcmWavesThatAreNotSilent) {
  int files = 0;
  for (const char* folder : {"sounds", "ambience", "music"}) {
    for (auto& entry : std::filesystem::directory_iterator(Generated() / folder)) {
      SCOPED_TRACE(entry.path().filename().string());
      std::vector<uint8_t> b = Bytes(entry.path());
      ASSERT_GE(b.size(), 44u);
      EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
      EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
      // The RIFF size leaves out its own first 8 bytes: a 1044-byte file states 1036 here and 1000
      // in its data chunk.
      EXPECT_EQ(Le32(b.data() + 4), b.size() - 8);
      EXPECT_EQ(Le16(b.data() + 20), 1) << "PCM";
      EXPECT_EQ(Le16(b.data() + 34), 16) << "16-bit";
      EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
      EXPECT_EQ(Le32(b.data() + 40), b.size() - 44);
      int peak = 0;
      // The cast to int16_t brings back the sign, and abs works on an int, so -32768 becomes 32768
      // and counts as clipped.
      for (size_t i = 44; i + 1 < b.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int16_t>(Le16(b.data() + i))));
      EXPECT_GT(peak, 3000);
      EXPECT_LT(peak, 32767) << "clipped";
      ++files;
    }
  }
  EXPECT_GT(files, 20);
}

TEST(GeneratedMedia, VideosAreMp4FilesWithAMovieBox) {
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(Generated() / "video")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::vector<uint8_t> b = Bytes(entry.path());
    ASSERT_GT(b.size(), 10000u);
    EXPECT_EQ(std::memcmp(b.data() + 4, "ftyp", 4), 0);
    bool movie = false;
    // A box's size is big-endian and includes its 8-byte header, so adding it lands on the next
    // top-level box.
    for (size_t at = 0; at + 8 <= b.size();) {
      uint32_t size = (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
      if (std::memcmp(b.data() + at + 4, "moov", 4) == 0) movie = true;
      // Sizes 0 and 1 have special meanings in MP4 and cannot be stepped over; a zero would keep
      // the loop in place forever. The name is compared first, so a last moov box of such a size
      // still counts.
      if (size < 8) break;
      at += size;
    }
    EXPECT_TRUE(movie);
    ++files;
  }
  EXPECT_GE(files, 4);
}

}  // namespace
