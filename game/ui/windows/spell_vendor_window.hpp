#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
class ScrollView;
class Sprite;
}  // namespace engine
class InfoModul;
class MetaSpell;
class SimpleTextButton;
class SpellsButton;

/// The trainer's spells (window 24): the spells of the character's class branch not yet known, and the known ones
/// below their branch limit, each sold one level at a time for spell points after a question.
///
/// Authored fields: "infoModuls" (2), "buttonTemplate", "selectedSpellDescription", "selectedSpellIcon",
/// "selectedSpellName", "spellGrid", "uIScrollView", "spellGridUpgr", "uIScrollViewUpgr", "textButtonGet",
/// "spLabel".
class SpellVendorWindow : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void SClose();

  void RedrawFull();
  void ShowSpellInfo(int metaSpellId, int lvl);
  void ClearInfo();
  /// The learn button: checks the level and the points, then asks.
  void WantAdd(int metaSpellId);
  /// Pays `price` points and learns or raises the spell.
  void Buy(int metaSpellId, std::uint32_t price, int level, int maxLvl);
  /// The first info block of an offer: its type, its radius ("-" for none) and its time, which reads as it stands.
  static std::vector<std::string> SpellFacts(const MetaSpell& spell);

  std::vector<engine::Ref<SpellsButton>> avaliableSpellButtons;
  std::vector<engine::Ref<SpellsButton>> ASBUp;
  std::vector<engine::Ref<InfoModul>> infoModuls;
  std::vector<engine::Ref<SpellsButton>> poolASpells;
  std::string buttonTemplate;
  engine::Ref<engine::Label> selectedSpellDescription;
  engine::Ref<engine::Sprite> selectedSpellIcon;
  engine::Ref<engine::Label> selectedSpellName;
  engine::Ref<engine::Grid> spellGrid;
  engine::Ref<engine::ScrollView> uIScrollView;
  engine::Ref<engine::Grid> spellGridUpgr;
  engine::Ref<engine::ScrollView> uIScrollViewUpgr;
  engine::Ref<SimpleTextButton> textButtonGet;
  engine::Ref<engine::Label> spLabel;
  int reqLevel = 0;
  bool readyLearn = true;

 private:
  void Resize(std::vector<engine::Ref<SpellsButton>>& list, int count, engine::Grid* grid, bool upgrade);
  void DrawSp();
};
