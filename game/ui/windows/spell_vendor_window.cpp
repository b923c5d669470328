/*
 * Lets the player spend SP on new spells and on higher levels of known ones. RedrawFull sorts the
 * spells of the character's branch into a learnable and an upgradable list, whose buttons come
 * from one shared pool. Pressing one calls ShowSpellInfo, which fills the detail panel and records
 * the spell and level on offer; the panel's button then leads through WantAdd and a confirmation
 * to Buy. Buy raises SpellsAdded, to which the window listens, and that redraws both lists. Levels
 * are indices from 0 and become 1-based just for display.
 */
#include "game/ui/windows/spell_vendor_window.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/text.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/char_characteristics.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/attune_spells_window.hpp"
#include "game/ui/windows/info_modul.hpp"

TARNMAIN_COMPONENT(SpellVendorWindow);
TARNMAIN_UI_OPERATION(SpellVendorWindow, SClose);

namespace {

std::string Text(const std::string& key) { return engine::Widgets::Text(key); }

std::string ForSp(std::uint32_t price) { return Text("learnforsp") + " " + std::to_string(price) + " SP"; }

// Counts as level 1 while no calculator or characteristics exist, so offers can still be drawn.
int CharacterLevel() {
  auto calc = PlayerEntity::CharacterCalcr;
  return calc && calc->Characteristics ? calc->Characteristics->Level : 1;
}

/// The level index of a known spell, or -1.
int KnownLevel(const CharInfo& character, int spell) {
  auto& spells = character.CharacterSpells;
  // CharacterSpells and CharacterSpellsLevels run in parallel; a known spell without a level entry
  // counts as level 0, which keeps it apart from an unknown one at -1.
  for (std::size_t k = 0; k < spells.size(); ++k)
    if (spells[k] == spell) return k < character.CharacterSpellsLevels.size() ? character.CharacterSpellsLevels[k] : 0;
  return -1;
}

// The pointer leads into the spell's own vector, so the spell has to stay alive while it is used.
// Null covers negative indices and those past the last level.
const MetaSpellLevel* LevelOf(const MetaSpell& spell, int lvl) {
  return lvl >= 0 && lvl < static_cast<int>(spell.metaSpellLevel.size()) ? &spell.metaSpellLevel[lvl] : nullptr;
}

}  // namespace

void SpellVendorWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("infoModuls", infoModuls);
  v("buttonTemplate", buttonTemplate);
  v("selectedSpellDescription", selectedSpellDescription);
  v("selectedSpellIcon", selectedSpellIcon);
  v("selectedSpellName", selectedSpellName);
  v("spellGrid", spellGrid);
  v("uIScrollView", uIScrollView);
  v("spellGridUpgr", spellGridUpgr);
  v("uIScrollViewUpgr", uIScrollViewUpgr);
  v("textButtonGet", textButtonGet);
  v("spLabel", spLabel);
}

void SpellVendorWindow::InitWindow() {
  if (textButtonGet) {
    textButtonGet->Pressed.Clear();
    textButtonGet->Pressed += engine::Action<int>(this, &SpellVendorWindow::WantAdd);
  }
  PlayerEntityOperator::SpellsAdded += engine::Action<>(this, &SpellVendorWindow::RedrawFull);
  ClearInfo();
  UIWindow::InitWindow();
}

UIWindow* SpellVendorWindow::Open() {
  // Set again on each opening, so a question left unanswered last time cannot block learning. The
  // spell lists are not rebuilt here; that is RedrawFull's work.
  readyLearn = true;
  DrawSp();
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

UIWindow* SpellVendorWindow::Close() { return UIWindow::Close(); }
void SpellVendorWindow::SClose() { Close(); }

void SpellVendorWindow::DrawSp() {
  if (spLabel) spLabel->SetText(std::to_string(PlayerEntityOperator::currentSP()));
}

// Brings `list` to `count` buttons, taking from the shared pool before making new ones and
// returning surplus from the end. The upgrade handler keeps a reference to `list`, so it has to be
// a vector that lives as long as the window, as the two members passed by RedrawFull do.
void SpellVendorWindow::Resize(std::vector<engine::Ref<SpellsButton>>& list, int count, engine::Grid* grid,
                               bool upgrade) {
  engine::Object* under = grid ? &grid->GetObject() : &GetObject();
  auto pressed = upgrade ? engine::Action<int>([this, &list](int spell) {
                             // The offer is the pressed button's own level, read when pressed.
                             for (auto& button : list)
                               if (button && button->callBackObject == spell)
                                 return ShowSpellInfo(spell, button->reqLevel);
                           }).TiedTo(*this)
                         : engine::Action<int>([this](int spell) { ShowSpellInfo(spell, 0); }).TiedTo(*this);
  while (static_cast<int>(list.size()) < count) {
    SpellsButton* button = nullptr;
    while (!button && !poolASpells.empty()) {
      button = poolASpells.front().Get();
      poolASpells.erase(poolASpells.begin());
    }
    if (button)
      button->GetObject().SetParent(under, false);
    else if (auto* made = engine::Templates::Instantiate(buttonTemplate, under))
      button = made->GetComponent<SpellsButton>();
    // The list can end up shorter than `count` when the template yields no button, which is why
    // the filling loop in RedrawFull checks both sizes.
    if (!button) break;
    button->Pressed += pressed;
    button->SetEnable(true);
    list.emplace_back(button);
  }
  while (static_cast<int>(list.size()) > count) {
    auto button = list.back();
    list.pop_back();
    if (!button) continue;
    button->GetObject().SetParent(&GetObject(), false);
    button->SetEnable(false);
    // The pool serves both lists, whose handlers differ; a handler left on would run beside the
    // next one added.
    button->Pressed.Clear();
    poolASpells.push_back(button);
  }
}

void SpellVendorWindow::RedrawFull() {
  // The spell shown may have just been learned or changed level, so the panel goes back to its
  // unselected state.
  ClearInfo();
  DrawSp();
  auto character = PlayerEntity::CurrentCharacter;
  auto storage = AppHelper::SpellsStorage();
  if (!character || !storage) return;
  // The two vectors run in parallel: limits[i] is the highest level index that branch[i] can be
  // raised to here.
  std::vector<std::int32_t> branch, limits;
  storage->GetBranchSpells(PlayerEntityOperator::MasterClass, branch, limits);
  std::vector<int> learnable, upgradable;
  for (std::size_t i = 0; i < branch.size(); ++i) {
    int known = KnownLevel(*character, branch[i]);
    if (known < 0)
      learnable.push_back(branch[i]);
    else if (i < limits.size() && known < limits[i])
      upgradable.push_back(branch[i]);
  }
  auto& spells = *EntityObjectsSystem::Current();
  auto fill = [&](std::vector<engine::Ref<SpellsButton>>& list, const std::vector<int>& ids, engine::ScrollView* view,
                  bool upgrade) {
    for (std::size_t i = 0; i < list.size() && i < ids.size(); ++i) {
      auto* button = list[i].Get();
      if (!button) continue;
      button->SetSimilar(false, "");
      int known = KnownLevel(*character, ids[i]);
      // The index of the level on offer: a spell known at 1 offers 2, a new spell offers 0. The
      // upgrade handler reads it when the button is pressed.
      button->reqLevel = upgrade && known >= 0 ? known + 1 : 0;
      button->callBackObject = ids[i];
      if (auto spell = spells.GetMetaSpell(ids[i])) button->SetSprite(spell->IconName, spell->IconAtlas);
      button->CantPress(false);
      button->SetScrollView(view);
    }
  };
  // Sized before it is filled, because the filling only writes to buttons that already exist.
  Resize(avaliableSpellButtons, static_cast<int>(learnable.size()), spellGrid.Get(), false);
  fill(avaliableSpellButtons, learnable, uIScrollView.Get(), false);
  if (learnable.empty()) ClearInfo();
  Resize(ASBUp, static_cast<int>(upgradable.size()), spellGridUpgr.Get(), true);
  fill(ASBUp, upgradable, uIScrollViewUpgr.Get(), true);
  if (spellGridUpgr) spellGridUpgr->Reposition();
  if (spellGrid) spellGrid->Reposition();
}

// A spell or level that does not exist leaves the panel and the current offer as they were.
void SpellVendorWindow::ShowSpellInfo(int metaSpellId, int lvl) {
  auto spell = EntityObjectsSystem::Current()->GetMetaSpell(metaSpellId);
  const auto* level = spell ? LevelOf(*spell, lvl) : nullptr;
  if (!level) return;
  // Forms one offer with the spell id put on the button below; WantAdd reads both, so they have to
  // change together.
  reqLevel = lvl;
  if (textButtonGet) {
    textButtonGet->CantPress(false);
    textButtonGet->callBackObject = metaSpellId;
  }
  // Index 0 is shown as level 1.
  if (selectedSpellName)
    selectedSpellName->SetText(Text(spell->Name) +
                               engine::text::Replace(Text("lvlspellname"), "***", std::to_string(lvl + 1)));
  if (selectedSpellDescription) selectedSpellDescription->SetText(AttuneSpellsWindow::SpellText(*spell, lvl));
  if (selectedSpellIcon) {
    selectedSpellIcon->SetAtlas(spell->IconAtlas);
    selectedSpellIcon->SetSpriteName(spell->IconName);
  }
  if (!infoModuls.empty() && infoModuls[0]) infoModuls[0]->SetsInfo(SpellFacts(*spell));
  if (infoModuls.size() > 1 && infoModuls[1]) {
    std::vector<std::string> costs;
    for (int cost : level->Costs) costs.push_back(AttuneSpellsWindow::CheckValueZero(cost));
    infoModuls[1]->SetsInfo(costs);
  }
  // A level too high for the character does not lock the button: it names the level needed, and a
  // press makes WantAdd show the same text as a warning.
  if (textButtonGet)
    textButtonGet->SetText(level->minLevel > CharacterLevel()
                               ? engine::text::Replace(Text("learnforlvl"), "***", std::to_string(level->minLevel))
                               : ForSp(level->SpellPrice));
}

// The three entries are type, radius and time, in the order the info module gets them. Magical
// spells count cast time plus the delay after it, so 1.5 and 0.5 give "2", as %g drops trailing
// zeros. The others show MoneveurTime, and Other leaves the type empty.
std::vector<std::string> SpellVendorWindow::SpellFacts(const MetaSpell& spell) {
  auto plain = [](float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return std::string(text);
  };
  std::string type, time;
  switch (spell.SpellType) {
    case SpellType::Magical:
      type = Text("magi");
      time = plain(spell.CastTime + spell.AfterCastDelay);
      break;
    case SpellType::Physical:
      type = Text("phys");
      time = plain(spell.MoneveurTime);
      break;
    case SpellType::Other: time = plain(spell.MoneveurTime); break;
  }
  return {type, AttuneSpellsWindow::CheckValueZero(spell.Radius), time};
}

// The button keeps its old spell id but cannot be pressed until ShowSpellInfo sets a new one.
void SpellVendorWindow::ClearInfo() {
  for (auto& module : infoModuls)
    if (module) module->SetsInfo({});
  if (selectedSpellDescription) selectedSpellDescription->SetText("");
  if (selectedSpellIcon) {
    selectedSpellIcon->SetAtlas("");
    selectedSpellIcon->SetSpriteName("");
  }
  if (selectedSpellName) selectedSpellName->SetText("");
  if (textButtonGet) {
    textButtonGet->CantPress(true);
    textButtonGet->SetText(Text("attnotsellected"));
  }
}

// readyLearn lets one request through at a time: it is cleared once the offer proves valid, and
// each path from there sets it again, either at once or when the question is answered.
void SpellVendorWindow::WantAdd(int metaSpellId) {
  if (!readyLearn) return;
  auto spell = EntityObjectsSystem::Current()->GetMetaSpell(metaSpellId);
  const auto* level = spell ? LevelOf(*spell, reqLevel) : nullptr;
  auto character = PlayerEntity::CurrentCharacter;
  if (!level || !character) return;
  readyLearn = false;
  auto warn = [this](const std::string& text) {
    if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(text);
    readyLearn = true;
  };
  // The level is tested before the points, so a character short of both is told about the level.
  if (level->minLevel > CharacterLevel())
    return warn(engine::text::Replace(Text("learnforlvl"), "***", std::to_string(level->minLevel)));
  std::uint32_t price = level->SpellPrice;
  if (!character->CanLearn(static_cast<std::int32_t>(price))) return warn(ForSp(price));
  auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!accept) {
    readyLearn = true;
    return;
  }
  // Copied because reqLevel changes when another spell is selected while the question is open.
  int lvl = reqLevel;
  // The highest level index, not the number of levels: 5 levels give 4.
  int maxLvl = static_cast<int>(spell->metaSpellLevel.size()) - 1;
  accept->Show(engine::text::Replace(Text("learspell"), "***", Text(spell->Name)) + "? \n" + ForSp(price),
               engine::Action<bool>([this, metaSpellId, lvl, maxLvl](bool yes) {
                 // Set before the checks below, so a refusal or a failed check also leaves the
                 // window ready for the next request.
                 readyLearn = true;
                 if (!yes) return;
                 // Looked up again by id, since the pointer to the level above is not kept for the
                 // answer.
                 auto learned = EntityObjectsSystem::Current()->GetMetaSpell(metaSpellId);
                 const auto* offer = learned ? LevelOf(*learned, lvl) : nullptr;
                 auto character = PlayerEntity::CurrentCharacter;
                 // The points are counted again when the answer comes: they may have gone meanwhile.
                 if (!offer || !character || !character->CanLearn(static_cast<std::int32_t>(offer->SpellPrice))) return;
                 Buy(metaSpellId, offer->SpellPrice, 0, maxLvl);
               }).TiedTo(*this),
               Text("buy"));
}

// Checks nothing itself: the caller has to make sure the points suffice.
void SpellVendorWindow::Buy(int metaSpellId, std::uint32_t price, int level, int maxLvl) {
  PlayerEntityOperator::RemoveSP(price);
  PlayerEntityOperator::AddSpell(metaSpellId, level, maxLvl);
  // Raised after the points and the spell have been stored, because RedrawFull reads both;
  // earlier, it would still list the spell as it was before.
  PlayerEntityOperator::SpellsAdded.Raise();
  DrawSp();
}
