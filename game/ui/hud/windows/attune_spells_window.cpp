/*
 * Lets the player put learned spells into slots and take them out again. RedrawFull fills the
 * slots and the pooled list from the current character. Pressing a row shows its spell and keeps
 * the id in lastSpellId; the attune button turns on attuneSp, and the next slot pressed receives
 * that spell through PlayerEntityOperator. The SpellsAttuned event, followed between Open and
 * Close, redraws everything. A slot's callBackObject is a spell id when the slot is filled and its
 * own index when it is empty.
 */
#include "game/ui/hud/windows/attune_spells_window.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/text.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/windows/info_modul.hpp"
#include "game/ui/windows/spell_vendor_window.hpp"

TARNMAIN_COMPONENT(AttuneSpellsWindow);
TARNMAIN_UI_OPERATION(AttuneSpellsWindow, SClose);

namespace {

/// Where the list's content rests when scrolled to its start.
constexpr engine::Vec3 kListStart{0, 360, 0};

std::string Localised(const std::string& key) {
  // Without a localization table the key itself is shown.
  auto table = AppHelper::Localization();
  return table ? table->Text(key) : key;
}

/// The level index of a learned spell, 0 when it is not learned.
int LevelOf(const CharInfo& character, int metaSpellId) {
  // Spells and levels are parallel lists. A level list that is too short also gives 0, so 0 does
  // not prove that the spell is unlearned.
  for (std::size_t i = 0; i < character.CharacterSpells.size(); ++i)
    if (character.CharacterSpells[i] == metaSpellId)
      return i < character.CharacterSpellsLevels.size() ? character.CharacterSpellsLevels[i] : 0;
  return 0;
}

}  // namespace

void AttuneSpellsWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("attunedSpells", attunedSpells);
  v("buttonRemoveSpellFromAttuned", buttonRemoveSpellFromAttuned);
  v("buttonAttuneSpell", buttonAttuneSpell);
  v("previewxd", previewxd);
  v("infoModuls", infoModuls);
  v("rowTemplate", rowTemplate);
  v("selectedSpellDescription", selectedSpellDescription);
  v("selectedSpellName", selectedSpellName);
  v("selectedSpellIcon", selectedSpellIcon);
  v("spellGrid", spellGrid);
  v("springPanel", springPanel);
  v("uIPanel", uIPanel);
  v("uIScrollView", uIScrollView);
}

void AttuneSpellsWindow::InitWindow() {
  if (buttonRemoveSpellFromAttuned) {
    // Added without a removal first, so InitWindow must run once per window, or each press would
    // be handled twice.
    buttonRemoveSpellFromAttuned->Pressed += engine::Action<int>(this, &AttuneSpellsWindow::RemoveSpellFromAttuned);
    buttonRemoveSpellFromAttuned->CantPress(false);
  }
  if (buttonAttuneSpell) {
    buttonAttuneSpell->Pressed += engine::Action<int>(this, &AttuneSpellsWindow::AttuneSpellBeging);
    buttonAttuneSpell->CantPress(false);
  }
  for (int k = 0; k < static_cast<int>(attunedSpells.size()); ++k) {
    auto* slot = attunedSpells[k].Get();
    if (!slot) continue;
    // The slot's own index goes with its press: its value mixes spell ids and slot indices.
    slot->Pressed += engine::Action<int>([this, k](int) { SlotPressed(k); }).TiedTo(*this);
    slot->callBackObject = k;
    slot->CantPress(true);
  }
  ClearInfo();
  if (springPanel) springPanel->strength = kSpringStrength;
  UIWindow::InitWindow();
}

UIWindow* AttuneSpellsWindow::Open() {
  PlayerEntityOperator::SpellsAttuned -= engine::Action<>(this, &AttuneSpellsWindow::RedrawFull);
  PlayerEntityOperator::SpellsAttuned += engine::Action<>(this, &AttuneSpellsWindow::RedrawFull);
  ClearInfo();
  // The flag is cleared before AttuneSpell, which only carries it over to the preview and the
  // slots; a mode left on at the last closing would otherwise come back.
  attuneSp = false;
  AttuneSpell();
  RedrawFull();
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

UIWindow* AttuneSpellsWindow::Close() {
  ClearInfo();
  PlayerEntityOperator::SpellsAttuned -= engine::Action<>(this, &AttuneSpellsWindow::RedrawFull);
  return UIWindow::Close();
}

void AttuneSpellsWindow::SClose() { Close(); }

void AttuneSpellsWindow::Update() {
  // Second half of the panel refresh: RedrawFull switches the panel off and sets the flag, and the
  // next Update switches it on again.
  if (!wantFixPanel) return;
  if (uIPanel) uIPanel->GetObject().SetActive(true);
  wantFixPanel = false;
}

void AttuneSpellsWindow::ShowButtons(bool attune, bool remove) {
  if (buttonAttuneSpell) buttonAttuneSpell->SetEnable(attune);
  if (buttonRemoveSpellFromAttuned) buttonRemoveSpellFromAttuned->SetEnable(remove);
}

// Resets what is displayed and turns both buttons off, but leaves lastSpellId as it was.
void AttuneSpellsWindow::ClearInfo() {
  for (auto& module : infoModuls)
    if (module) module->SetsInfo({});
  if (selectedSpellDescription) selectedSpellDescription->SetText("");
  if (selectedSpellName) selectedSpellName->SetText("");
  if (selectedSpellIcon) {
    selectedSpellIcon->SetAtlas("");
    selectedSpellIcon->SetSpriteName("");
  }
  ShowButtons(false, false);
}

void AttuneSpellsWindow::AttuneSpellBeging(int) {
  attuneSp = true;
  AttuneSpell();
}

// Attunes nothing itself: it applies attuneSp to the controls. While the mode is on, every slot
// can be pressed, as each is a possible target; otherwise only filled slots can. When the mode is
// off the two buttons are not touched, so callers set them afterwards.
void AttuneSpellsWindow::AttuneSpell(int) {
  if (previewxd) previewxd->SetActive(attuneSp);
  if (attuneSp) ShowButtons(false, false);
  for (auto& slot : attunedSpells)
    if (slot) slot->CantPress(!(attuneSp || slot->spellAttunedHere));
}

bool AttuneSpellsWindow::IsAttuned(int metaSpellId) const {
  auto character = PlayerEntity::CurrentCharacter;
  if (!character) return false;
  auto& attuned = character->AttunedSpells;
  return std::find(attuned.begin(), attuned.end(), metaSpellId) != attuned.end();
}

// The argument is a slot index, not a spell id; the spell is the one last chosen in the list. Once
// it is placed the mode ends and only removal is offered.
void AttuneSpellsWindow::SetOnSlot(int id) {
  PlayerEntityOperator::AttuneSpell(id, lastSpellId);
  attuneSp = false;
  AttuneSpell();
  ShowButtons(false, true);
}

void AttuneSpellsWindow::RemoveSpellFromAttuned(int metaSpellId) {
  if (auto character = PlayerEntity::CurrentCharacter) {
    auto& attuned = character->AttunedSpells;
    for (int k = 0; k < static_cast<int>(attuned.size()); ++k)
      if (attuned[k] == metaSpellId) {
        // An id of -1 empties the slot. The search stops at the first match, since the call may
        // change the list being walked.
        PlayerEntityOperator::AttuneSpell(k, -1);
        break;
      }
  }
  // The spell stays selected: this looks up again whether it is attuned and sets the buttons to
  // match.
  ShowSpellInfoAvaliable(metaSpellId);
}

void AttuneSpellsWindow::ShowSpellInfoAvaliable(int metaSpellId) {
  // Must be set before the branch: in attune mode the attuned path goes on to SetOnSlot, which
  // reads it.
  lastSpellId = metaSpellId;
  if (IsAttuned(metaSpellId)) {
    ShowSpellInfoAttuned(metaSpellId);
    return;
  }
  // Comes before ShowSpellInfo, which turns both buttons off for a passive spell; the other order
  // would offer to attune it.
  ShowButtons(true, false);
  ShowSpellInfo(metaSpellId);
}

void AttuneSpellsWindow::ShowSpellInfoAttuned(int metaSpellId) {
  if (!attuneSp) {
    AttuneSpell();
    ShowSpellInfo(metaSpellId);
    // Set after ShowSpellInfo, so that an attuned passive spell can still be removed.
    ShowButtons(false, true);
    return;
  }
  // In attune mode an attuned spell chosen in the list goes back into the slot that holds it.
  auto character = PlayerEntity::CurrentCharacter;
  if (!character) return;
  auto& attuned = character->AttunedSpells;
  for (int k = 0; k < static_cast<int>(attuned.size()); ++k)
    if (attuned[k] == metaSpellId) {
      SetOnSlot(k);
      return;
    }
}

void AttuneSpellsWindow::SlotPressed(int slot) {
  if (attuneSp) {
    SetOnSlot(slot);
    return;
  }
  // Outside attune mode only filled slots can be pressed, so callBackObject is a spell id here.
  if (slot < static_cast<int>(attunedSpells.size()) && attunedSpells[slot])
    ShowSpellInfoAttuned(attunedSpells[slot]->callBackObject);
}

std::string AttuneSpellsWindow::CheckValueZero(float value) {
  if (value == 0) return "-";
  char text[32];
  // The format drops trailing zeros: 1.5 gives "1.5" and 2 gives "2".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string AttuneSpellsWindow::CheckValueZero(int value) { return value == 0 ? "-" : std::to_string(value); }

std::string AttuneSpellsWindow::SpellText(const MetaSpell& spell, int level) {
  std::string text;
  if (!spell.startDescr.empty()) text += Localised(spell.startDescr) + "\t ";
  text += Localised(spell.Description);
  if (!spell.addDescr.empty()) {
    // The number is found through three indices: at level 2 with indDefine 0 and indNumDefine 1 it
    // is metaSpellLevel[2].SpellDefine[0].iNumeric[1]. If one of them is out of range, the text
    // ends with 0.
    int value = 0;
    if (level >= 0 && level < static_cast<int>(spell.metaSpellLevel.size())) {
      const auto& defines = spell.metaSpellLevel[level].SpellDefine;
      if (spell.indDefine >= 0 && spell.indDefine < static_cast<int>(defines.size())) {
        const auto& numbers = defines[spell.indDefine].iNumeric;
        if (spell.indNumDefine >= 0 && spell.indNumDefine < static_cast<int>(numbers.size()))
          value = numbers[spell.indNumDefine];
      }
    }
    text += Localised(spell.addDescr) + " " + std::to_string(value);
  }
  return text;
}

void AttuneSpellsWindow::ShowSpellInfo(int metaSpellId) {
  // Showing a spell ends attune mode, so choosing another unattuned spell in the list calls off a
  // placement that was begun.
  attuneSp = false;
  AttuneSpell();
  // The remove button hands this id to RemoveSpellFromAttuned, so it has to follow the spell on
  // display.
  if (buttonRemoveSpellFromAttuned) buttonRemoveSpellFromAttuned->callBackObject = metaSpellId;
  auto character = PlayerEntity::CurrentCharacter;
  auto spell = EntityObjectsSystem::Current()->GetMetaSpell(metaSpellId);
  if (!character || !spell) return;
  int level = LevelOf(*character, metaSpellId);
  if (spell->Passive) ShowButtons(false, false);
  // Levels are stored from 0 and shown from 1: a stored 0 replaces the "***" in the level text
  // with 1.
  if (selectedSpellName)
    selectedSpellName->SetText(Localised(spell->Name) +
                               engine::text::Replace(Localised("lvlspellname"), "***", std::to_string(level + 1)));
  if (selectedSpellDescription) selectedSpellDescription->SetText(SpellText(*spell, level));
  if (selectedSpellIcon) {
    selectedSpellIcon->SetAtlas(spell->IconAtlas);
    selectedSpellIcon->SetSpriteName(spell->IconName);
  }
  // The same facts as the spell vendor's: a nought time still reads as a number, only a nought radius is a dash.
  if (!infoModuls.empty() && infoModuls[0]) infoModuls[0]->SetsInfo(SpellVendorWindow::SpellFacts(*spell));
  if (infoModuls.size() > 1 && infoModuls[1]) {
    std::vector<std::string> costs;
    // A level outside the table sends an empty list, the same as ClearInfo does, and a cost of 0
    // reads as a dash.
    if (level >= 0 && level < static_cast<int>(spell->metaSpellLevel.size()))
      for (int cost : spell->metaSpellLevel[level].Costs) costs.push_back(CheckValueZero(cost));
    infoModuls[1]->SetsInfo(costs);
  }
}

void AttuneSpellsWindow::RedrawFull() {
  auto character = PlayerEntity::CurrentCharacter;
  if (!character) return;
  auto& spells = *EntityObjectsSystem::Current();
  for (int k = 0; k < static_cast<int>(attunedSpells.size()); ++k) {
    auto* slot = attunedSpells[k].Get();
    if (!slot) continue;
    // Each slot is first reset to empty, so one whose spell was removed loses its icon and its
    // press; filled slots get theirs back below.
    slot->SetSprite("", "");
    slot->CantPress(true);
    slot->spellAttunedHere = false;
    slot->callBackObject = k;
    // A slot beyond the character's list counts as empty, the same as a stored -1.
    int id = k < static_cast<int>(character->AttunedSpells.size()) ? character->AttunedSpells[k] : -1;
    if (id == -1) continue;
    if (auto spell = spells.GetMetaSpell(id)) slot->SetSprite(spell->IconName, spell->IconAtlas);
    slot->callBackObject = id;
    slot->CantPress(false);
    slot->spellAttunedHere = true;
  }
  // As many rows as learned spells: the spare ones wait in the pool.
  int wanted = static_cast<int>(character->CharacterSpells.size());
  engine::Object* gridObject = spellGrid ? &spellGrid->GetObject() : &GetObject();
  while (static_cast<int>(avaliableSpellButtons.size()) < wanted) {
    SpellsButton* row = TakePooledButton(poolASpells, rowTemplate, gridObject);
    // With no row to be had the list stays shorter than the learned spells, and the fill loop
    // below runs over the rows that exist.
    if (!row) break;
    row->Pressed += engine::Action<int>(this, &AttuneSpellsWindow::ShowSpellInfoAvaliable);
    avaliableSpellButtons.emplace_back(row);
  }
  while (static_cast<int>(avaliableSpellButtons.size()) > wanted) {
    // Any row may go, because the loop below assigns the spells to the remaining rows by position.
    auto row = avaliableSpellButtons.front();
    avaliableSpellButtons.erase(avaliableSpellButtons.begin());
    if (row) PoolButton(poolASpells, *row, &GetObject());
  }
  // There are never more rows than learned spells at this point, so i is a valid index into
  // CharacterSpells.
  for (int i = 0; i < static_cast<int>(avaliableSpellButtons.size()); ++i) {
    auto* row = avaliableSpellButtons[i].Get();
    auto spell = row ? spells.GetMetaSpell(character->CharacterSpells[i]) : nullptr;
    if (!spell) continue;
    int id = character->CharacterSpells[i];
    row->SetSimilar(IsAttuned(id), IsAttuned(id) ? Localised("attlinked") : "");
    int level = LevelOf(*character, static_cast<int>(spell->MetaID));
    row->callBackObject = id;
    row->SetSprite(spell->IconName, spell->IconAtlas);
    row->SetText(SpellText(*spell, level));
    row->CantPress(false);
    row->SetScrollView(uIScrollView.Get());
  }
  if (spellGrid) spellGrid->Reposition();
  if (uIPanel) uIPanel->GetObject().SetActive(false);
  wantFixPanel = true;
  // Each redraw sends the list back to its start, also the one that follows a change of the
  // attuned spells.
  if (springPanel) {
    springPanel->target = kListStart;
    springPanel->SetEnabled(true);
  }
}
