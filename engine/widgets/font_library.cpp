/*
 * Loads font faces through FreeType, finds a glyph for each character with fallbacks, and packs
 * rendered glyphs into one CPU-side atlas that is uploaded as a GL texture. Resolve yields the
 * face and glyph pair that Advance and Picture take. Picture marks the atlas dirty, and
 * TextureHandle uploads it, so ask for the handle after the pictures a draw needs. When the atlas
 * fills up it is cleared and the generation goes up, which makes texture coordinates obtained
 * earlier stale.
 */
#include "engine/widgets/font_library.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <GLES3/gl3.h>

#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/widgets/widgets.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

// One loaded font with its caches. A glyph index of 0 is cached too, so a character the font lacks
// is looked up once. Advances are in ems and serve every size, while pictures are keyed by glyph
// and pixel size.
struct FontLibrary::Face {
  std::string file;
  FT_Face face = nullptr;
  std::unordered_map<char32_t, std::uint32_t> glyphs;
  std::unordered_map<std::uint32_t, float> advances;
  std::map<std::pair<std::uint32_t, int>, GlyphPicture> pictures;
};

namespace {

// The installed faces: the named ones first, then the fallbacks every face shares.
struct InstalledFace {
  const char* name;
  const char* file;
};
constexpr InstalledFace kInstalled[] = {
    {"text", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"title", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"},
    {"mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    {"bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"cjk", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
};
// Tried in this order after the requested face.
constexpr const char* kFallbacks[] = {"text", "cjk"};

}  // namespace

FontLibrary& FontLibrary::Get() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() : pixels_(kAtlasSize * kAtlasSize * 4, 0) {
  // Every pixel is white with alpha 0; Picture writes only the alpha byte, so glyph coverage lives
  // in alpha alone.
  for (std::size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    Log::Error("widgets: FreeType cannot start; labels draw nothing");
    // library_ stays null, which makes every AddFace return false.
    return;
  }
  library_ = library;
}

FontLibrary::~FontLibrary() {
  // Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
  // their handles would then be released twice.
  for (auto& face : faces_) FT_Done_Face(face->face);
  faces_.clear();
  names_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  library_ = nullptr;
}

void FontLibrary::LoadInstalled() {
  if (loaded_) return;
  // Set before the work, so a failed load is not repeated on every lookup.
  loaded_ = true;
  for (const InstalledFace& installed : kInstalled) {
    // A name already registered through AddFace keeps its file; the installed one does not replace
    // it.
    bool known = std::any_of(names_.begin(), names_.end(), [&](auto& n) { return n.first == installed.name; });
    if (!known && std::filesystem::exists(installed.file)) AddFace(installed.name, installed.file);
  }
  if (names_.empty()) Log::Error("widgets: no font is installed (fonts-dejavu-core); labels draw nothing");
}

bool FontLibrary::AddFace(const std::string& name, const std::string& file) {
  if (!library_) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &face) != 0) {
    Log::Error("widgets: cannot read the font file {}", file);
    return false;
  }
  auto entry = std::make_unique<Face>();
  entry->file = file;
  entry->face = face;
  // Faces are only appended. Registering a name again points it at a new index, and the old face
  // stays loaded, so a GlyphRef already handed out still refers to the right font. With five
  // faces, the replacement gets index 5.
  int index = static_cast<int>(faces_.size());
  faces_.push_back(std::move(entry));
  std::erase_if(names_, [&](auto& n) { return n.first == name; });
  names_.emplace_back(name, index);
  return true;
}

FontLibrary::GlyphRef FontLibrary::Resolve(const std::string& face, char32_t codePoint) {
  LoadInstalled();
  auto lookup = [&](const std::string& name) -> GlyphRef {
    for (auto& [n, index] : names_) {
      if (n != name) continue;
      Face& f = *faces_[index];
      auto found = f.glyphs.find(codePoint);
      std::uint32_t glyph =
          found != f.glyphs.end() ? found->second : (f.glyphs[codePoint] = FT_Get_Char_Index(f.face, codePoint));
      if (glyph != 0) return {index, glyph};
    }
    return {};
  };
  if (GlyphRef ref = lookup(face); ref.face >= 0) return ref;
  for (const char* fallback : kFallbacks)
    if (GlyphRef ref = lookup(fallback); ref.face >= 0) return ref;
  // Nothing has it: the primary face's missing-glyph box.
  for (auto& [n, index] : names_)
    if (n == face || n == "text") return {index, 0};
  // Reached when neither the requested name nor "text" is registered: the first face's glyph 0, or
  // an empty reference when there are no faces.
  return names_.empty() ? GlyphRef{} : GlyphRef{names_.front().second, 0};
}

bool FontLibrary::HasGlyph(char32_t codePoint) {
  GlyphRef ref = Resolve("text", codePoint);
  // Both tests are needed, since Resolve answers a missing character with a valid face and glyph
  // 0. Fallback faces count as having the glyph.
  return ref.face >= 0 && ref.glyph != 0;
}

// Returns the width in ems, to be multiplied by the font size. A glyph that fails to load gets
// 0.5, and that is cached as well.
float FontLibrary::Advance(const GlyphRef& glyph) {
  if (glyph.face < 0) return 0.5f;
  Face& f = *faces_[glyph.face];
  auto found = f.advances.find(glyph.glyph);
  if (found != f.advances.end()) return found->second;
  float advance = 0.5f;
  FT_Set_Pixel_Sizes(f.face, 0, 64);
  if (FT_Load_Glyph(f.face, glyph.glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    // linearHoriAdvance is in 16.16 fixed-point pixels at the size of 64 set above: 2097152 /
    // 65536 is 32 pixels, and 32 / 64 is 0.5 em.
    advance = static_cast<float>(f.face->glyph->linearHoriAdvance) / 65536.0f / 64.0f;
  }
  f.advances[glyph.glyph] = advance;
  return advance;
}

FontLibrary::LineMetrics FontLibrary::Metrics(const std::string& face) {
  LoadInstalled();
  int index = -1;
  for (auto& [n, i] : names_)
    if (n == face) index = i;
  if (index < 0)
    for (auto& [n, i] : names_)
      if (n == "text") index = i;
  if (index < 0) return {};
  FT_Face f = faces_[index]->face;
  // Fonts without outlines may report 0 units per em, so 1000 stands in to avoid dividing by zero.
  float em = static_cast<float>(f->units_per_EM > 0 ? f->units_per_EM : 1000);
  LineMetrics metrics;
  metrics.ascender = static_cast<float>(f->ascender) / em;
  metrics.descender = static_cast<float>(f->descender) / em;
  // Lines are at least as tall as ascender to descender. With 1000 units per em, ascender 800,
  // descender -200 and height 900, the result is max(0.9, 1.0) = 1.0.
  metrics.height = std::max(static_cast<float>(f->height) / em, metrics.ascender - metrics.descender);
  return metrics;
}

// Pictures must go together with the pixels they point at. Glyph indices and advances do not
// depend on the atlas and are kept.
void FontLibrary::Clear() {
  for (auto& face : faces_) face->pictures.clear();
  for (std::size_t i = 0; i < pixels_.size(); i += 4) pixels_[i + 3] = 0;
  shelfX_ = shelfY_ = 1;
  shelfHeight_ = 0;
  ++generation_;
  dirty_ = true;
}

// The returned reference points into the face's cache and lasts until the next Clear, which a
// later call may trigger, so copy what must outlive that.
const FontLibrary::GlyphPicture& FontLibrary::Picture(const GlyphRef& glyph, int pixelSize) {
  static const GlyphPicture kNone;
  if (glyph.face < 0) return kNone;
  // Clamped before the key is built, so sizes 256 and 300 share one picture.
  pixelSize = std::clamp(pixelSize, 1, 256);
  Face& f = *faces_[glyph.face];
  auto key = std::make_pair(glyph.glyph, pixelSize);
  if (auto found = f.pictures.find(key); found != f.pictures.end()) return found->second;
  GlyphPicture picture;
  FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize));
  if (FT_Load_Glyph(f.face, glyph.glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    FT_Bitmap& bitmap = f.face->glyph->bitmap;
    int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    if (w > 0 && h > 0 && w < kAtlasSize - 2 && h < kAtlasSize - 2) {
      // Glyphs fill a shelf from left to right; one that does not fit starts a new shelf below the
      // tallest glyph of the current one, with a one-pixel gap so neighbours do not bleed into
      // each other.
      if (shelfX_ + w + 1 >= kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
      }
      if (shelfY_ + h + 1 >= kAtlasSize) {
        Clear();
        // Retries once at most: the size check above guarantees that the glyph fits an empty atlas
        // starting at 1, 1. Bitmap and position are worked out afresh.
        return Picture(glyph, pixelSize);
      }
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          // Rows are pitch bytes apart, which can be more than the width.
          std::uint8_t coverage = bitmap.buffer[y * bitmap.pitch + x];
          pixels_[((shelfY_ + y) * kAtlasSize + shelfX_ + x) * 4 + 3] = coverage;
        }
      }
      float size = static_cast<float>(kAtlasSize);
      picture.uvMin = {static_cast<float>(shelfX_) / size, static_cast<float>(shelfY_) / size};
      picture.uvMax = {static_cast<float>(shelfX_ + w) / size, static_cast<float>(shelfY_ + h) / size};
      picture.width = w;
      picture.height = h;
      shelfX_ += w + 1;
      shelfHeight_ = std::max(shelfHeight_, h);
      dirty_ = true;
    }
    // Set even for a glyph without pixels, such as a space, whose picture is cached with no area.
    picture.left = f.face->glyph->bitmap_left;
    picture.top = f.face->glyph->bitmap_top;
  }
  return f.pictures[key] = picture;
}

std::uint32_t FontLibrary::TextureHandle() {
  if (!Widgets::HasGraphicsContext()) return 0;
  // A new texture has no contents, so the whole atlas is sent even if nothing changed since the
  // last upload.
  if (texture_ == 0) {
    texture_ = widgets_internal::NewTexture();
    dirty_ = true;
  }
  if (dirty_) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    dirty_ = false;
  }
  return texture_;
}

void FontLibrary::ReleaseTexture() {
  // Without a context the name is just forgotten. The pixels stay in memory, so the next
  // TextureHandle rebuilds the texture without rendering glyphs again.
  if (texture_ != 0 && Widgets::HasGraphicsContext()) glDeleteTextures(1, &texture_);
  texture_ = 0;
  dirty_ = true;
}

}  // namespace engine
