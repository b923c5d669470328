/*
 * Turns the generator's sprite sheets into atlases that the widgets find by path. Register walks a
 * fixed list of sources, reads each index and picture and passes both to FromGeneratorIndex, which
 * converts the sprites to the widgets' layout, adds the role names and writes the result back to
 * JSON for SpriteAtlas::FromMemory. Each atlas built is handed to Resources and also kept in a
 * static list that Atlases exposes. A failure costs only the atlas concerned: it is logged and the
 * next source is tried.
 */
#include "game/ui/framework/window_skin.hpp"

#include <cstdint>
#include <map>
#include <typeindex>

#include "engine/assets/content.hpp"
#include "engine/assets/json.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"
#include "engine/widgets/sprite_atlas.hpp"

namespace {

/// One sprite as the generator indexes it.
struct GeneratedSprite {
  std::int32_t x = 0, y = 0, w = 0, h = 0;
  /// Left, top, right, bottom; empty for a plain sprite.
  std::vector<float> border;
  void Fields(engine::FieldVisitor& v) {
    v("x", x);
    v("y", y);
    v("w", w);
    v("h", h);
    v("border", border);
  }
};

struct GeneratedIndex {
  std::string image;
  std::int32_t width = 0, height = 0;
  std::map<std::string, GeneratedSprite> sprites;
  void Fields(engine::FieldVisitor& v) {
    v("image", image);
    v("width", width);
    v("height", height);
    v("sprites", sprites);
  }
};

/// One sprite as the widgets' atlas index reads it.
struct AtlasSprite {
  std::string name;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  /// Left, bottom, right, top.
  std::vector<float> border{0, 0, 0, 0};
  void Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
    v("border", border);
  }
};

struct AtlasIndex {
  std::vector<AtlasSprite> sprites;
  void Fields(engine::FieldVisitor& v) { v("sprites", sprites); }
};

AtlasSprite Convert(const std::string& name, const GeneratedSprite& sprite) {
  AtlasSprite out{name, sprite.x, sprite.y, sprite.w, sprite.h};
  // The two formats order the sides differently, so top and bottom trade places: {8, 12, 8, 4}
  // becomes {8, 4, 8, 12}. Any count other than four, such as the empty border of a plain sprite,
  // leaves the zeros.
  if (sprite.border.size() == 4) out.border = {sprite.border[0], sprite.border[3], sprite.border[2], sprite.border[1]};
  return out;
}

struct Source {
  const char* name;
  std::vector<std::pair<std::string, std::string>> roles;
};

// The list is built at the first call, so it does not depend on the order of static
// initialisation. Its shared pointers keep the atlases alive.
std::vector<std::shared_ptr<engine::SpriteAtlas>>& Kept() {
  static std::vector<std::shared_ptr<engine::SpriteAtlas>> kept;
  return kept;
}

}  // namespace

std::shared_ptr<engine::SpriteAtlas> WindowSkin::FromGeneratorIndex(
    const std::string& name, const std::string& indexText, const std::string& pictureBytes,
    const std::vector<std::pair<std::string, std::string>>& roles, std::string& error) {
  GeneratedIndex index;
  engine::json::Report report;
  if (!engine::json::Read(index, indexText, "ui/" + name + ".json", report)) {
    error = report.Text();
    return nullptr;
  }
  engine::Image picture;
  if (!engine::Image::Decode(pictureBytes, picture, error)) return nullptr;
  AtlasIndex converted;
  for (auto& [spriteName, sprite] : index.sprites) converted.sprites.push_back(Convert(spriteName, sprite));
  for (auto& [role, existing] : roles) {
    // Roles are looked up among the generator's own sprites, so a role cannot refer to another
    // role. One missing sprite rejects the whole atlas.
    auto found = index.sprites.find(existing);
    if (found == index.sprites.end()) {
      error = "has no sprite \"" + existing + "\" for the role \"" + role + "\"";
      return nullptr;
    }
    // A sprite that already carries the role's name wins, which avoids two entries of one name.
    if (!index.sprites.contains(role)) converted.sprites.push_back(Convert(role, found->second));
  }
  // The size comes from the decoded picture, not from the width and height in the index.
  return engine::SpriteAtlas::FromMemory(name, engine::json::Write(converted), picture.width, picture.height,
                                         std::move(picture.rgba), error);
}

void WindowSkin::Register() {
  static const std::vector<Source> sources = {
      {kSkin, {{"Button", "button"}, {"ButtonActived", "button_hover"}, {"ScrollBG", "slot"}}},
      {kIcons, {{"Weapon", "item_sword"}}},
  };
  for (auto& source : sources) {
    std::string atlasPath = std::string("atlases/") + source.name + ".json";
    // An atlas in the widgets' own format takes precedence; it is not loaded here and so does not
    // appear in Atlases.
    if (engine::Content::Exists(atlasPath)) continue;
    std::string indexPath = std::string("ui/") + source.name + ".json";
    std::string error;
    auto indexText = engine::Content::Read(indexPath, &error);
    // The picture is read only after the index, so that the error logged below belongs to the
    // first read that failed.
    auto picture = indexText ? engine::Content::Read(std::string("ui/") + source.name + ".png", &error)
                             : std::optional<std::string>();
    std::shared_ptr<engine::SpriteAtlas> atlas;
    if (picture) atlas = FromGeneratorIndex(source.name, *indexText, *picture, source.roles, error);
    if (!atlas) {
      engine::Log::Error("The window skin's atlas {} cannot be read: {}", indexPath, error);
      continue;
    }
    // Registered under the widgets' own path, so that sprites find it by name.
    engine::Resources::LoadAny(typeid(engine::SpriteAtlas), atlasPath,
                               [atlas](const std::string&, std::string&) { return std::shared_ptr<void>(atlas); });
    Kept().push_back(atlas);
  }
}

const std::vector<std::shared_ptr<engine::SpriteAtlas>>& WindowSkin::Atlases() { return Kept(); }
