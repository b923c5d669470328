#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

/// The language choice: the player marks a language and applies it. Closing it without applying changes nothing.
class LocalizationPopUp : public UIWindow {
 public:
  /// The apply button's text for each language index.
  std::vector<std::string> selectiontext;
  /// One mark per language, by language index.
  std::vector<engine::Ref<engine::Sprite>> sprites;
  /// Sprite names of an unmarked language (0) and of the marked one (1).
  std::vector<std::string> spritesEnable = {"", ""};
  engine::Ref<engine::Label> applytext;
  /// The language marked now.
  int lastlang = 0;

  void Fields(engine::FieldVisitor& v) override;
  /// Marks the current language, then opens.
  UIWindow* Open() override;
  /// Marks the language of that index (decimal text).
  void SelectLang(std::string index);
  void RedrawSprites();
  /// Applies the marked language and closes.
  void ApplyLanguage();
};
