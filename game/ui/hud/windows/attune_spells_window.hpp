#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
class Panel;
class ScrollView;
class SpringPosition;
class Sprite;
}  // namespace engine
class InfoModul;
class MetaSpell;
class SimpleTextButton;
class SpellsButton;

/// The attunement window (window 3): the character's learned spells in a list, the six attunement slots and the
/// shown spell's info. The player picks a spell, presses attune and then a slot; or removes an attuned spell.
/// Every change is stored through the character operations, whose event redraws the window.
///
/// Authored fields: "attunedSpells" (six slot buttons), "buttonRemoveSpellFromAttuned", "buttonAttuneSpell",
/// "previewxd", "infoModuls" (two), "rowTemplate", "selectedSpellDescription", "selectedSpellName",
/// "selectedSpellIcon", "spellGrid", "springPanel", "uIPanel", "uIScrollView".
class AttuneSpellsWindow : public UIWindow {
 public:
  static constexpr int kSlots = 6;
  /// Strength of the list's scroll spring.
  static constexpr float kSpringStrength = 30;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void Update() override;
  void SClose();

  void ClearInfo();
  void AttuneSpellBeging(int ignored);
  /// Applies the mode: waiting for a slot, or showing.
  void AttuneSpell(int ignored = 0);
  /// Puts the chosen spell into slot `id`.
  void SetOnSlot(int id);
  void RemoveSpellFromAttuned(int metaSpellId);
  void ShowSpellInfoAvaliable(int metaSpellId);
  void ShowSpellInfoAttuned(int metaSpellId);
  /// The press of slot button `slot`.
  void SlotPressed(int slot);
  void ShowSpellInfo(int metaSpellId);
  void RedrawFull();

  /// "-" for zero, else the number as text.
  static std::string CheckValueZero(float value);
  static std::string CheckValueZero(int value);
  /// A spell's description at a level index: the opening, the description and the quoted value.
  static std::string SpellText(const MetaSpell& spell, int level);

  std::vector<engine::Ref<SpellsButton>> avaliableSpellButtons;
  std::vector<engine::Ref<SpellsButton>> poolASpells;
  int lastSpellId = -1;
  std::vector<engine::Ref<SpellsButton>> attunedSpells;
  engine::Ref<SimpleTextButton> buttonRemoveSpellFromAttuned;
  engine::Ref<SimpleTextButton> buttonAttuneSpell;
  engine::Ref<engine::Object> previewxd;
  std::vector<engine::Ref<InfoModul>> infoModuls;
  std::string rowTemplate;
  engine::Ref<engine::Label> selectedSpellDescription;
  engine::Ref<engine::Label> selectedSpellName;
  engine::Ref<engine::Sprite> selectedSpellIcon;
  engine::Ref<engine::Grid> spellGrid;
  engine::Ref<engine::SpringPosition> springPanel;
  engine::Ref<engine::Panel> uIPanel;
  engine::Ref<engine::ScrollView> uIScrollView;
  bool wantFixPanel = false;
  bool attuneSp = false;

 private:
  bool IsAttuned(int metaSpellId) const;
  void ShowButtons(bool attune, bool remove);
};
