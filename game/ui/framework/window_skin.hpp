#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SpriteAtlas;
}

/// The sprite atlases the windows draw from: "skin" (panels, buttons, bars and slots of the window skin) and "icons"
/// (item, spell, status and control icons), as the generator paints them.
///
/// The generator writes each atlas as ui/<name>.png with an index ui/<name>.json that maps sprite names to their
/// rectangles ({"sprites": {"button": {"x", "y", "w", "h", "border": [left, top, right, bottom]}}}). `Register`
/// reads them into the sprite atlases the widgets know by name, unless an atlas of that name exists already in the
/// widgets' own format (atlases/<name>.json). It also gives the sprites the windows name by their roles: "Button"
/// and "ButtonActived" (a button and its highlighted state), "ScrollBG" (an empty slot) and "Weapon" (the
/// placeholder icon).
class WindowSkin {
 public:
  static constexpr const char* kSkin = "skin";
  static constexpr const char* kIcons = "icons";

  /// Reads the two atlases once; an atlas the generator has not made is logged as missing.
  static void Register();
  /// The atlases registered, kept for the life of the process.
  static const std::vector<std::shared_ptr<engine::SpriteAtlas>>& Atlases();

  /// An atlas from a generator index and its picture, with role names added (pairs of new name, existing name).
  static std::shared_ptr<engine::SpriteAtlas> FromGeneratorIndex(
      const std::string& name, const std::string& indexText, const std::string& pictureBytes,
      const std::vector<std::pair<std::string, std::string>>& roles, std::string& error);
};
