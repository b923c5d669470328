#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "game/ui/framework/widgets/context_tab.hpp"

namespace engine {
class Grid;
class Object;
class ScrollView;
class Sprite;
}  // namespace engine
class ClassInfo;
class CharacterCreationWindow;
class ColorButton;
class ColorRGBSlidersWidget;
class HairButton;
class MetaItemSlot;
class MetaItemSlotPreview;
class PresetButton;
class SimpleSpriteButton;
class SimpleTextButton;
class SkinColorGradient;
class SpecialObjectButton;

/// The costumes of the chosen class, as a tab of the creator shows them: a fixed row of the class's stock items
/// and a scrolling strip of tiles, one per costume set, the one on show tinted.
///
/// Authored fields (of the tab that shows it): "stockitems", "uIGridpi", "uIScrollViewpi", "costumeTemplate".
class CostumeStrip {
 public:
  void Fields(engine::FieldVisitor& v);
  /// Rebuilds both rows for the window's class; new tiles report their presses to `pressed`.
  void Redraw(const CharacterCreationWindow& window, const engine::Action<int>& pressed);
  /// Tints the tile on show.
  void RefreshHl(const CharacterCreationWindow& window);
  void Relayout();

  std::vector<engine::Ref<MetaItemSlot>> stockitems;
  engine::Ref<engine::Grid> uIGridpi;
  engine::Ref<engine::ScrollView> uIScrollViewpi;
  std::string costumeTemplate;
  std::vector<engine::Ref<MetaItemSlotPreview>> previewCstms;
};

/// The creator's look tab: gender, skin tone (swatches and a gradient slider), preset faces and the costumes.
///
/// Authored fields: "colorButtons", "genderButtons" (male, female), "presetButton" (template of one preset tile),
/// "skinColorGradient", "uIGrid", "uIScrollView", and the costume strip's.
class AppearanceTab : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;

  void SelectedGender(int gender);
  void ChangePressetCC(int index);
  void ChangePreview(int index);
  /// The window replaced the whole look.
  void WrapperChanged();
  void UploadPressets();
  /// Highlights preset tile `index` and no other.
  void ChangePresset(int index);
  void RedrawCostumes();
  void RefreshHlCostume();

  std::vector<engine::Ref<ColorButton>> colorButtons;
  std::vector<engine::Ref<SimpleTextButton>> genderButtons;
  std::string presetButton;
  engine::Ref<SkinColorGradient> skinColorGradient;
  engine::Ref<engine::Grid> uIGrid;
  engine::Ref<engine::ScrollView> uIScrollView;
  CostumeStrip costumes;

  engine::Ref<CharacterCreationWindow> ccWindow;
  std::vector<engine::Ref<PresetButton>> pressetButtons;
  std::int32_t prevGender = -1;
};

/// The creator's hair tab: one button per hair of the preview's gender, and the hair colour.
///
/// Authored fields: "colorRGBSlidersWidget", "grid", "HrScrollView", "hairTemplate".
class HairTab : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;
  void UploadHairs(int gender);
  void DisableAllHR();
  void ChangedHair(int id);

  engine::Ref<ColorRGBSlidersWidget> colorRGBSlidersWidget;
  engine::Ref<engine::Grid> grid;
  engine::Ref<engine::ScrollView> HrScrollView;
  std::string hairTemplate;

  engine::Ref<CharacterCreationWindow> ccWindow;
  std::vector<engine::Ref<HairButton>> listHairButtons;
};

/// The creator's head piece tab: two places (the first is not offered to women), the pieces that fit the chosen
/// place, their colour, and a button that empties the place.
///
/// Authored fields: "colorRGBSlidersWidget", "grid", "SpecialScrollView", "specialTemplate", "RemoveCurrentSlot",
/// "selectedOutline", "spriteSlots" (the two place buttons), "spriteView" (what each place holds).
class SpecialTab : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;

  void FirstSlot(int);
  void SecondSlot(int);
  void ClearCurrent(int);
  void ChangeSelectedSlot(int slot, engine::Color color, int gender);
  void SetSpriteSlots(int slot, int id, int gender);
  void ChangeSpecial(int id);
  void UploadSpecial(int gender);
  void DisableSpecialButtons();

  engine::Ref<ColorRGBSlidersWidget> colorRGBSlidersWidget;
  engine::Ref<engine::Grid> grid;
  engine::Ref<engine::ScrollView> SpecialScrollView;
  std::string specialTemplate;
  engine::Ref<SimpleTextButton> RemoveCurrentSlot;
  engine::Ref<engine::Object> selectedOutline;
  std::array<engine::Ref<SimpleSpriteButton>, 2> spriteSlots;
  std::array<engine::Ref<engine::Sprite>, 2> spriteView;

  engine::Ref<CharacterCreationWindow> ccWindow;
  std::int32_t selectedSlot = 1;
  std::vector<engine::Ref<SpecialObjectButton>> specialObjects;
  std::string EmptyIconName = "ScrollBG";
};
