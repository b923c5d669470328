/*
 * Builds atlases from a JSON index and a picture, and hands out their sprites, pixels and GL
 * texture. `LoadResource` and `FromMemory` share `ReadIndex`, and both return null with a message
 * in `error` when a check fails. The pixels stay in memory after the upload, so a texture can be
 * dropped at any time and `TextureHandle` makes it anew. Every atlas is listed in a live set from
 * construction to destruction, which is how `UnloadAllTextures` reaches them all.
 */
#include "engine/widgets/sprite_atlas.hpp"

#include <GLES3/gl3.h>

#include <nlohmann/json.hpp>

#include "engine/assets/content.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/live_set.hpp"
#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"
#include "engine/widgets/widgets.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

namespace {

// A static inside the function is built on first use, so it is ready even for an atlas created
// during static initialisation.
LiveSet<SpriteAtlas>& LiveAtlases() {
  static LiveSet<SpriteAtlas> atlases;
  return atlases;
}

// "ui" becomes "atlases/ui.json", while "menu/ui.json" is used as it is. The length test makes a
// bare ".json" count as a name.
std::string AtlasPath(const std::string& nameOrPath) {
  if (nameOrPath.size() > 5 && nameOrPath.ends_with(".json")) return nameOrPath;
  return "atlases/" + nameOrPath + ".json";
}

// Keeps the trailing slash so that a file name can be appended directly; a path without a folder
// gives an empty text.
std::string Folder(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
  auto slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return file.ends_with(".json") ? file.substr(0, file.size() - 5) : file;
}

// `image` is touched only if the index names one, so the caller's default survives. `out` is
// filled as entries are read and keeps the earlier ones when a later one fails; both callers then
// discard the atlas.
bool ReadIndex(const std::string& text, std::string& image,
               std::map<std::string, SpriteAtlas::SpriteInfo, std::less<>>& out, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value, tested on the next
  // line.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "is not a JSON object";
    return false;
  }
  if (json.contains("image")) {
    if (!json["image"].is_string()) {
      error = "\"image\" is not a text";
      return false;
    }
    image = json["image"].get<std::string>();
  }
  if (!json.contains("sprites") || !json["sprites"].is_array()) {
    error = "has no \"sprites\" list";
    return false;
  }
  int index = 0;
  for (auto& entry : json["sprites"]) {
    std::string where = "sprites[" + std::to_string(index++) + "]";
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      error = where + " has no \"name\"";
      return false;
    }
    SpriteAtlas::SpriteInfo info;
    info.name = entry["name"].get<std::string>();
    // Pairs each key with the field it fills, so the four share one check and one message. A
    // fractional number loses its fraction: 12.7 is stored as 12.
    for (auto [key, field] :
         {std::pair{"x", &info.x}, {"y", &info.y}, {"width", &info.width}, {"height", &info.height}}) {
      if (!entry.contains(key) || !entry[key].is_number()) {
        error = where + " (\"" + info.name + "\") has no number \"" + key + "\"";
        return false;
      }
      *field = entry[key].get<int>();
    }
    // The border is optional; without it the entry keeps the default of `SpriteInfo`.
    if (entry.contains("border")) {
      auto& border = entry["border"];
      if (!border.is_array() || border.size() != 4) {
        error = where + " (\"" + info.name + "\"): \"border\" is not four numbers";
        return false;
      }
      info.border = {border[0].get<float>(), border[1].get<float>(), border[2].get<float>(), border[3].get<float>()};
    }
    // When a name occurs twice, the later entry replaces the earlier one.
    out[info.name] = info;
  }
  return true;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Find(const std::string& nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  // The name is expanded before the lookup, so "ui" and "atlases/ui.json" ask for the same
  // resource.
  return Resources::Load<SpriteAtlas>(AtlasPath(nameOrPath));
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadResource(const std::string& path, std::string& error) {
  std::string readError;
  auto text = Content::Read(path, &readError);
  if (!text) {
    error = "the sprite atlas " + path + " cannot be read: " + readError;
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->name_ = BaseName(path);
  // The default picture is named after the index and must be set before `ReadIndex`, which may
  // replace it.
  std::string image = atlas->name_ + ".png";
  if (!ReadIndex(*text, image, atlas->sprites_, readError)) {
    error = "the sprite atlas " + path + " " + readError;
    return nullptr;
  }
  // The picture is looked for beside the index: "menu/ui.json" with the image "ui.png" reads
  // "menu/ui.png".
  std::string imagePath = Folder(path) + image;
  auto bytes = Content::Map(imagePath, &readError);
  if (!bytes) {
    error = "the picture of the sprite atlas " + path + " cannot be read: " + imagePath;
    return nullptr;
  }
  Image picture;
  if (!Image::Decode(bytes->Bytes(), picture, readError)) {
    error = "the picture " + imagePath + " of the sprite atlas " + path + " is not a readable PNG";
    return nullptr;
  }
  // The size comes from the decoded picture; the index has no say in it.
  atlas->width_ = picture.width;
  atlas->height_ = picture.height;
  atlas->rgba_ = std::move(picture.rgba);
  return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromMemory(const std::string& name, const std::string& indexJson, int width,
                                                     int height, std::vector<std::uint8_t> rgba, std::string& error) {
  // Four bytes per pixel, so 2 x 2 needs 16. The sizes are tested for being positive before the
  // cast, and the cast keeps the product from overflowing an int. `Pixel` and the upload rely on
  // this match.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    error = "the sprite atlas " + name + " has pixels that do not match its size";
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->name_ = name;
  // Needed only to call `ReadIndex`; an image named in the index is ignored, as the caller
  // supplies the pixels.
  std::string image;
  std::string readError;
  if (!ReadIndex(indexJson, image, atlas->sprites_, readError)) {
    error = "the sprite atlas " + name + " " + readError;
    return nullptr;
  }
  atlas->width_ = width;
  atlas->height_ = height;
  atlas->rgba_ = std::move(rgba);
  return atlas;
}

const SpriteAtlas::SpriteInfo* SpriteAtlas::GetSprite(const std::string& name) const {
  auto found = sprites_.find(name);
  // The pointer leads into `sprites_`, so it must not outlive the atlas.
  return found == sprites_.end() ? nullptr : &found->second;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
  std::vector<std::string> names;
  // The map is ordered, so the names come out sorted.
  for (auto& [name, info] : sprites_) names.push_back(name);
  return names;
}

Color SpriteAtlas::Pixel(int x, int y) const {
  // Tested first because an atlas without pixels may have size 0, and the clamps below would then
  // have an upper bound of -1.
  if (rgba_.empty()) return Color::Clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Rows run from the top, four bytes a pixel: at width 64, pixel (3, 2) starts at byte (2 * 64 +
  // 3) * 4 = 524.
  const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

SpriteAtlas::SpriteAtlas() { LiveAtlases().Add(this); }

SpriteAtlas::~SpriteAtlas() {
  // Leaves the set so that a later `UnloadAllTextures` does not reach a destroyed atlas.
  LiveAtlases().Remove(this);
  UnloadTexture();
}

void SpriteAtlas::UnloadAllTextures() {
  LiveAtlases().ForEach([](SpriteAtlas& atlas) { atlas.UnloadTexture(); });
}

void SpriteAtlas::UnloadTexture() {
  // GL calls need a context. Without one the handle is simply forgotten, and the zero makes
  // `TextureHandle` upload again.
  if (texture_ != 0 && Widgets::HasGraphicsContext()) glDeleteTextures(1, &texture_);
  texture_ = 0;
}

std::uint32_t SpriteAtlas::TextureHandle() {
  // Returns 0, GL's "no texture", while there is no context or no pixels; a later call tries
  // again.
  if (!Widgets::HasGraphicsContext() || rgba_.empty()) return 0;
  if (texture_ == 0) {
    // `glTexImage2D` writes to the bound texture, so `NewTexture` has to leave the new one bound.
    texture_ = widgets_internal::NewTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
  }
  return texture_;
}

}  // namespace engine
