#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

/// Toolkit internals: the font faces (FreeType), their metrics, and the atlas of rasterised glyphs that every label
/// draws from. Metrics are unhinted and scale linearly with the size, so a layout is the same at every window size;
/// glyph pictures are made at the size they are shown.
class FontLibrary {
 public:
  /// A glyph of one face: the index of the face in the library and the glyph in the face (0 when no face has it).
  struct GlyphRef {
    int face = -1;
    std::uint32_t glyph = 0;
  };
  /// A glyph picture in the atlas, for one pixel size.
  struct GlyphPicture {
    /// Atlas coordinates 0..1 (v from the top of the atlas picture).
    Vec2 uvMin{0}, uvMax{0};
    /// Pixels: from the pen to the picture's left edge, and from the baseline up to its top edge; its size.
    int left = 0, top = 0, width = 0, height = 0;
  };
  struct LineMetrics {
    /// Per pixel of font size.
    float ascender = 0.8f, descender = -0.2f, height = 1.2f;
  };

  static FontLibrary& Get();
  /// Lets go of every face and of FreeType itself (the atlas's texture belongs to the graphics context).
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool AddFace(const std::string& name, const std::string& file);
  /// The glyph for a character in the named face or the first fallback face that has it.
  GlyphRef Resolve(const std::string& face, char32_t codePoint);
  bool HasGlyph(char32_t codePoint);
  /// Horizontal advance per pixel of font size.
  float Advance(const GlyphRef& glyph);
  /// Metrics of the named face (the default face's when unknown).
  LineMetrics Metrics(const std::string& face);
  /// The picture at `pixelSize` (made on first use). The atlas may be cleared when it fills up; `Generation`
  /// grows then.
  const GlyphPicture& Picture(const GlyphRef& glyph, int pixelSize);
  std::uint64_t Generation() const { return generation_; }

  int AtlasSize() const { return kAtlasSize; }
  /// The GL texture of the atlas, uploading changes first; 0 without a context.
  std::uint32_t TextureHandle();
  void ReleaseTexture();
  /// The atlas's pixels (RGBA, white with the coverage in alpha), for tests.
  const std::vector<std::uint8_t>& AtlasPixels() const { return pixels_; }

 private:
  static constexpr int kAtlasSize = 1024;
  FontLibrary();
  void LoadInstalled();
  void Clear();

  struct Face;
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::pair<std::string, int>> names_;
  void* library_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t generation_ = 1;
  bool dirty_ = true;
  std::uint32_t texture_ = 0;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool loaded_ = false;
};

}  // namespace engine
