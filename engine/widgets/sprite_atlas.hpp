#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

/// A picture holding many small pictures (sprites), each found by name.
///
/// An atlas is two files side by side under content/ or generated/, `atlases/<name>.json` and the PNG it names:
///
///     {"image": "ui.png",                      // beside the JSON file
///      "sprites": [
///        {"name": "Button", "x": 0, "y": 0, "width": 64, "height": 32,
///         "border": [12, 8, 12, 8]},            // optional 9-slice insets: left, bottom, right, top (pixels)
///        {"name": "Weapon", "x": 64, "y": 0, "width": 48, "height": 48}]}
///
/// x and y are the sprite's top-left corner in pixels of the PNG, rows counted from the top. Names are unique
/// within an atlas. A sprite that is drawn stretched should have a pixel of padding around it in the PNG.
class SpriteAtlas {
 public:
  SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;
  ~SpriteAtlas();

  struct SpriteInfo {
    std::string name;
    /// Pixels of the PNG: the top-left corner and the size.
    int x = 0, y = 0, width = 0, height = 0;
    /// 9-slice insets in pixels: left, bottom, right, top; all 0 for a plain sprite.
    Vec4 border{0};
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  };

  /// The atlas by name ("ui" for atlases/ui.json) or by content path ("atlases/ui.json"); loaded once and kept.
  /// Null, with an error naming the file logged, when it is missing or malformed.
  static std::shared_ptr<SpriteAtlas> Find(const std::string& nameOrPath);
  /// For `Resources::Load<SpriteAtlas>`: reads the JSON index and its PNG.
  static std::shared_ptr<SpriteAtlas> LoadResource(const std::string& path, std::string& error);
  /// Reads an atlas from an index text and RGBA pixels (rows from the top), for generated atlases and tests.
  static std::shared_ptr<SpriteAtlas> FromMemory(const std::string& name, const std::string& indexJson, int width,
                                                 int height, std::vector<std::uint8_t> rgba, std::string& error);

  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// The sprite of that name, or null.
  const SpriteInfo* GetSprite(const std::string& name) const;
  bool HasSprite(const std::string& name) const { return GetSprite(name) != nullptr; }
  std::vector<std::string> SpriteNames() const;
  /// The colour of the atlas at pixel (x, y) from the top left, clamped.
  Color Pixel(int x, int y) const;
  const std::vector<std::uint8_t>& Pixels() const { return rgba_; }

  /// Frees the GPU copy; it is uploaded again when next drawn.
  void UnloadTexture();
  /// The same for every atlas alive (the context is ending).
  static void UnloadAllTextures();
  /// The GL texture, uploading first; 0 without a context. Internal to the toolkit's drawing.
  std::uint32_t TextureHandle();

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::map<std::string, SpriteInfo, std::less<>> sprites_;
  std::uint32_t texture_ = 0;
};

}  // namespace engine
