#include <gtest/gtest.h>

#include "engine/widgets/font_library.hpp"

namespace engine {
namespace {

// Every installed face is opened on first use and its glyphs pictured into the atlas; the library gives all of it
// back at exit, which the sanitizers' leak check of this binary sees.
TEST(FontLibraryTest, FacesOpenOnFirstUseAndPictureTheirGlyphsIntoTheAtlas) {
  FontLibrary& fonts = FontLibrary::Get();
  struct Case {
    const char* face;
    char32_t codePoint;
  };
  for (Case c :
       {Case{"text", U'A'}, Case{"title", U'T'}, Case{"mono", U'0'}, Case{"bold", U'B'}, Case{"text", U'中'}}) {
    SCOPED_TRACE(c.face);
    FontLibrary::GlyphRef glyph = fonts.Resolve(c.face, c.codePoint);
    ASSERT_GE(glyph.face, 0);
    EXPECT_NE(glyph.glyph, 0u);
    EXPECT_GT(fonts.Advance(glyph), 0.2f);
    const FontLibrary::GlyphPicture& picture = fonts.Picture(glyph, 32);
    EXPECT_GT(picture.width, 4);
    EXPECT_GT(picture.height, 4);
    EXPECT_LT(picture.uvMin.x, picture.uvMax.x);
  }
  FontLibrary::LineMetrics metrics = fonts.Metrics("text");
  EXPECT_GT(metrics.ascender, 0.5f);
  EXPECT_LT(metrics.descender, 0.0f);
  const auto& pixels = fonts.AtlasPixels();
  std::size_t covered = 0;
  for (std::size_t i = 3; i < pixels.size(); i += 4) covered += pixels[i] > 0;
  EXPECT_GT(covered, 100u) << "the glyphs' coverage is in the atlas";
  EXPECT_EQ(fonts.TextureHandle(), 0u) << "no texture without a graphics context";
}

}  // namespace
}  // namespace engine
