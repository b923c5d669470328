/*
 * Shows the character sheet and lets the player spend free points on a copy of the character's
 * attributes. Refresh takes that copy and the point count from the player's state, StatChanged
 * edits them press by press, and ApplyLevelTrade hands them to PlayerEntityOperator::SetNewStats.
 * DrawParams works out the numbers with a temporary calculator bound to the copy and adds what the
 * body's statuses contribute. Between Open and Close, stat, weapon and status events lead back to
 * Refresh, which replaces the copy and so discards presses not yet applied.
 */
#include "game/ui/windows/stats_pop_up.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/char_characteristics.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/plus_minus_buttons.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/windows/tick_value_slider.hpp"

TARNMAIN_COMPONENT(StatsPopUp);
TARNMAIN_UI_OPERATION(StatsPopUp, SClose);
TARNMAIN_UI_OPERATION(StatsPopUp, ShowWarnEn);
TARNMAIN_UI_OPERATION(StatsPopUp, CallTutCharWindw);

namespace {

// The order is a contract: these values index CharacterParameters and the attribute getters, and
// the plus/minus pairs and attribute labels use the same numbers. The authored lists must follow
// it, so entry 3 of each belongs to HEA.
enum Attribute { STR, AGI, INT, HEA, END, SPR, RES, FAI };

/// The main character's statuses, looked up each time: the body may have gone, or be a new one since.
StatusComponent* Statuses() {
  auto* entity = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  // Null covers both a missing body and a body without the component; callers then draw the values
  // with no status share.
  return entity && entity->StatusComponent ? entity->StatusComponent.get() : nullptr;
}

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

// Each string is an authored name and has to stay even if its member is renamed. The working copy,
// the point counts and the in-game flag are runtime state and are left out.
void StatsPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("applyButton", applyButton);
  v("plusMinusButtons", plusMinusButtons);
  v("tickElemSliders", tickElemSliders);
  v("uilabelCharacteristics", uilabelCharacteristics);
  v("uilabelRates", uilabelRates);
  v("uiLevelLabel", uiLevelLabel);
  v("uiNickNameLabel", uiNickNameLabel);
  v("freePointsLabel", freePointsLabel);
  v("expFieldLabel", expFieldLabel);
  v("spFieldLabel", spFieldLabel);
  v("class_FieldLabel", class_FieldLabel);
  v("pvp_FieldLabel", pvp_FieldLabel);
  v("en_FieldLabel", en_FieldLabel);
  v("c_en_FieldLabel", c_en_FieldLabel);
  v("mx_en_FieldLabel", mx_en_FieldLabel);
  v("en_Prog", en_Prog);
  v("showInfoButtons", showInfoButtons);
}

// Precision counts significant digits, not decimals: 12.3456 reads "12.35" and 5.0 reads "5". From
// 10000 up the format turns to an exponent, so 12346 reads "1.235e+04".
std::string StatsPopUp::FourDigits(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
  return text;
}

void StatsPopUp::InitWindow() {
  for (auto& pair : plusMinusButtons)
    if (pair) pair->Initialize();
  if (applyButton) {
    // Cleared before adding, so running InitWindow again still leaves one handler and one press
    // applies once.
    applyButton->Pressed.Clear();
    applyButton->Pressed += engine::Action<int>(this, &StatsPopUp::ApplyLevelTrade);
  }
  UIWindow::InitWindow();
}

void StatsPopUp::Subscribe(bool on) {
  // Removed first: the HUD and the tutorial may open the sheet while it is open, and one press must spend one point.
  PlayerEntityOperator::StatsUpdated -= engine::Action<>(this, &StatsPopUp::Refresh);
  PlayerEntityOperator::WeaponsChanged -= engine::Action<>(this, &StatsPopUp::Refresh);
  if (on) {
    PlayerEntityOperator::StatsUpdated += engine::Action<>(this, &StatsPopUp::Refresh);
    PlayerEntityOperator::WeaponsChanged += engine::Action<>(this, &StatsPopUp::Refresh);
  }
  if (auto* statuses = Statuses()) {
    statuses->TickStatusShift -= engine::Action<>(this, &StatsPopUp::Refresh);
    if (on) statuses->TickStatusShift += engine::Action<>(this, &StatsPopUp::Refresh);
  }
  // Changed holds one assigned handler instead of a list, so assigning replaces the earlier one
  // and null detaches it.
  for (auto& pair : plusMinusButtons)
    if (pair) pair->Changed = on ? engine::Action<int, int>(this, &StatsPopUp::StatChanged) : nullptr;
  for (auto& bar : tickElemSliders) {
    if (!bar) continue;
    bar->UnSubscribe();
    if (on) bar->Subscribe();
  }
}

UIWindow* StatsPopUp::Open() {
  for (auto& info : showInfoButtons)
    if (info) info->Draw(false);
  UISingleton::PlaySound("popup");
  Subscribe(true);
  // Makes up for events missed while the sheet was closed, since nothing was subscribed then.
  Refresh();
  // The class number becomes a text key, so 3 looks up "cl_3". Class and victories are written
  // here and not in Refresh, so a change while the sheet is open shows at the next Open.
  SetText(class_FieldLabel, engine::Widgets::Text("cl_" + std::to_string(PlayerEntityOperator::PredictMasterClass)));
  SetText(pvp_FieldLabel, std::to_string(PlayerEntityOperator::currentPvp()));
  return UIWindow::Open();
}

// The edited copy stays in its member after closing; it is the next Refresh that overwrites it.
UIWindow* StatsPopUp::Close() {
  Subscribe(false);
  return UIWindow::Close();
}

void StatsPopUp::SClose(int) { Close(); }

void StatsPopUp::LateUpdate() {
  for (auto& bar : tickElemSliders)
    if (bar) bar->LUpdate();
}

// The test for a change matters because Refresh replaces the working copy: setting the same value
// again must not throw away presses. A closed sheet needs no redraw, as Open refreshes anyway.
void StatsPopUp::SetInGame(bool value) {
  bool changed = ingame != value;
  ingame = value;
  if (changed && opened) Refresh();
}

// Reads the freePoints member, so Refresh has to load it from the character before asking.
bool StatsPopUp::CanSpend() const { return freePoints > 0 && !InGame(); }

void StatsPopUp::Refresh() {
  auto character = PlayerEntity::CurrentCharacter;
  auto characteristics = PlayerEntityOperator::GetCharacteristics();
  // Leaves before touching anything, so without a character the sheet keeps what it last showed.
  if (!character || !characteristics) return;
  // A new object rather than a shared pointer to the character's own, so that presses change
  // nothing outside the sheet.
  charCharacteristics = std::make_shared<CharCharacteristics>(*characteristics);
  freePoints = character->FreePoints;
  SetText(freePointsLabel, std::to_string(freePoints));
  for (int i = 0; i < static_cast<int>(plusMinusButtons.size()); ++i) {
    auto* pair = plusMinusButtons[i].Get();
    if (!pair) continue;
    pair->Prepare(i);
    // The cap is tested on the allocated value: at 99 the plus is blocked even with points left,
    // at 98 one more press is possible. CantPlus comes after Prepare so that the restriction is
    // the last word.
    if (!CanSpend() || charCharacteristics->GetBaseParameterPrimaryValue(i) >= kAttributeCap) pair->CantPlus();
  }
  DrawProgress();
  if (applyButton) applyButton->SetEnable(false);
  DrawParams();
}

// Reads the player's state and not the working copy, which is why a press redraws DrawParams
// alone.
void StatsPopUp::DrawProgress() {
  auto character = PlayerEntity::CurrentCharacter;
  SetText(uiNickNameLabel, character ? character->Name : std::string());
  SetText(expFieldLabel, PlayerEntityOperator::getCExp);
  SetText(spFieldLabel, std::to_string(PlayerEntityOperator::currentSP()));
  auto* statuses = Statuses();
  // The multiplier is turned into percent and the status boost is added to it, not multiplied: a
  // rate of 2 with a boost of 50 reads 250%. The cast comes first so that the product is formed in
  // 64 bits.
  std::int64_t rate = static_cast<std::int64_t>(PlayerEntityOperator::CollectRate()) * 100 +
                      (statuses ? statuses->CollectExpBoost(100) : 0);
  SetText(en_FieldLabel, engine::Widgets::Text("en_title") + " " + std::to_string(rate) + "%");
  int energy = PlayerEntityOperator::currentEnergy();
  SetText(c_en_FieldLabel, std::to_string(energy));
  // The cast avoids integer division: 2500 energy gives 0.25, where whole numbers would give 0 for
  // anything below the maximum.
  if (en_Prog) en_Prog->SetValueWithoutNotify(static_cast<float>(energy) / kMaxEnergy);
  SetText(mx_en_FieldLabel, std::to_string(kMaxEnergy));
}

void StatsPopUp::DrawParams() {
  auto base = PlayerEntity::CharacterCalcr;
  if (!base || !charCharacteristics) return;
  // The formulas read the calculator's own attributes: a copy bound to the working copy answers for it.
  CharacterCalculator calc(*base);
  // Rebinding happens on the local copy, so the player's own calculator stays bound to the real
  // attributes.
  calc.SetCharacteristics(charCharacteristics);
  // Binding starts the equipment's additions and the balance afresh; the sheet keeps those of what is worn.
  calc.baseBalance = base->baseBalance;
  calc.additiveHp = base->additiveHp;
  calc.additiveMp = base->additiveMp;
  calc.additivePAR = base->additivePAR, calc.additiveMAR = base->additiveMAR;
  calc.additivePD = base->additivePD, calc.additiveMD = base->additiveMD;
  auto& cc = *charCharacteristics;
  // Two readings of one attribute. The current value feeds the labels, health, mana, stamina and
  // critical hits; the allocated one feeds the defences and resistances. Mixing them up compiles
  // but shows wrong numbers.
  auto current = [&](int i) { return cc.GetParameterPrimaryValue(i); };
  auto allocated = [&](int i) { return cc.GetBaseParameterPrimaryValue(i); };

  SetText(uiLevelLabel, std::to_string(cc.Level));
  for (int i = 0; i < static_cast<int>(uilabelCharacteristics.size()); ++i)
    SetText(uilabelCharacteristics[i], std::to_string(current(i)));

  auto* st = Statuses();
  int weaponType = PlayerEntityOperator::GetWeaponType(), armourType = PlayerEntityOperator::GetArmorType();
  // Ordered as the bars are: health, mana, stamina. The formula's result loses its fraction before
  // the sums, so an addition of 50, a base of 120.7 and a boost of 10 give 180.
  int maxima[3] = {
      calc.additiveHp + static_cast<int>(calc.HealthBaseValue(cc.Level, current(HEA))) +
          (st ? st->CollectHP_boost(armourType) : 0),
      calc.additiveMp + static_cast<int>(calc.ManaBaseValue(cc.Level, current(SPR))) +
          (st ? st->CollectMP_boost(armourType) : 0),
      0,
  };
  auto& parameters = CharacterStaticInfo::CharacterParameters;
  if (parameters.size() > END) {
    auto& stamina = parameters[END].ResultValues;
    // Stamina comes from a table, not a formula. A current value of 105 is clamped to 99 and reads
    // entry 99; if the table is shorter than that, the maximum stays 0.
    int at = std::clamp(current(END), 0, kAttributeCap);
    if (at < static_cast<int>(stamina.size())) maxima[2] = stamina[at];
  }
  for (int i = 0; i < static_cast<int>(tickElemSliders.size()) && i < 3; ++i)
    if (auto* bar = tickElemSliders[i].Get()) {
      bar->SetMax(maxima[i]);
      bar->Redraw();
    }

  auto& equiped = PlayerEntity::GetEquipedItems();
  auto character = PlayerEntity::CurrentCharacter;
  int weaponSlot = character ? character->CWSlot : 10;
  // A slot number outside the equipment list counts as no weapon, and the base attack rate is used
  // below.
  ItemRef weapon = weaponSlot >= 0 && weaponSlot < static_cast<int>(equiped.size()) ? equiped[weaponSlot] : nullptr;
  std::vector<std::int32_t> rates;
  int runePhys = 0, runeMage = 0;
  if (weapon && weapon->MetaItem) {
    bool phys = CharacterStaticInfo::CheckScaleTypePhys(weapon->MetaItem->EnchantType);
    rates = calc.CalculateAttackRateFromWeapon(cc, weapon->MetaItem->GetStats(weapon->State), phys);
    // The sphere is looked at inside the weapon branch, so without a weapon both rune powers stay
    // 0.
    if (auto& sphere = equiped[static_cast<int>(ItemSlotType::ScaleSphere)]; sphere && sphere->MetaItem) {
      auto stats = sphere->MetaItem->GetStats(sphere->State);
      runePhys = calc.GetRunePowerNPar(cc, stats, phys, true);
      runeMage = calc.GetRunePowerNPar(cc, stats, phys, false);
    }
  } else {
    rates = calc.GetBaseAttackRate();
  }
  // Both entries are read below; a shorter result is filled with zeros.
  rates.resize(2, 0);
  // Without a body in the world the sheet shows the values before any status.
  int pd = calc.CalcGetPD(allocated(RES)), md = calc.CalcGetMD(allocated(SPR), allocated(RES), allocated(FAI));
  // The order must match the authored rate labels: attack and defence list physical first, the
  // critical values magical first. Watch the arguments too: the attack, critical chance and
  // critical power calls take weapon type then armour type, the two defence calls the reverse, and
  // both are ints, so the compiler accepts a swap. Without statuses the attack values are held at
  // 1 or more.
  std::string values[11] = {
      std::to_string(st ? st->CollectPAR(rates[0], runePhys, weaponType, armourType)
                        : std::max(1, rates[0] + runePhys)),
      std::to_string(st ? st->CollectMAR(rates[1], runeMage, weaponType, armourType)
                        : std::max(1, rates[1] + runeMage)),
      std::to_string(st ? st->CollectPD(pd, armourType, weaponType) : pd),
      std::to_string(st ? st->CollectMD(md, armourType, weaponType) : md),
      std::to_string(calc.GetBalanceValue()),
      FourDigits(calc.McritCValue(current(SPR)) +
                 (st ? st->CollectMagicalCritChance_Percent(weaponType, armourType) : 0)),
      FourDigits(calc.PcritCValue(current(AGI)) +
                 (st ? st->CollectPhysicalCritChance_Percent(weaponType, armourType) : 0)),
      FourDigits(static_cast<float>(calc.McritDValue() +
                                    (st ? st->CollectMagicalCritPower_Percent(weaponType, armourType) : 0))),
      FourDigits(calc.PcritDValue(current(AGI)) +
                 (st ? st->CollectPhysicalCritPower_Percent(weaponType, armourType) : 0)),
      FourDigits(calc.GetMentalRessist(allocated(FAI)) + (st ? st->CollectMentalResistance_Val() : 0)),
      FourDigits(calc.GetStunRessist(allocated(END)) + (st ? st->CollectStunResistance_Val() : 0)),
  };
  for (int i = 0; i < static_cast<int>(uilabelRates.size()) && i < 11; ++i) SetText(uilabelRates[i], values[i]);
}

void StatsPopUp::SetPlusButtons() {
  for (auto& pair : plusMinusButtons) {
    if (!pair) continue;
    if (freePoints <= 0) {
      pair->CantPlus();
      continue;
    }
    // The same limit as in Refresh, written as above 98. Pairs are revisited after each press
    // because a minus can take freePoints from 0 to 1 and so reopen the others.
    if (charCharacteristics->GetBaseParameterPrimaryValue(pair->indexStat) > kAttributeCap - 1)
      pair->CantPlus();
    else
      pair->CanFull();
  }
}

// One signed step drives everything: +1 takes free points from 3 to 2, -1 brings them back to 3.
// The copy is changed before DrawParams and SetPlusButtons, since both read it.
void StatsPopUp::StatChanged(int index, int val) {
  if (!charCharacteristics) return;
  allCountVal += val;
  if (applyButton) {
    // Two pluses and a minus from zero leave a sum of 1 and the button on; another minus brings 0
    // and turns it off.
    applyButton->SetEnable(allCountVal > 0);
    applyButton->SetText(engine::Widgets::Text("confirm"));
    applyButton->CantPress(false);
  }
  freePoints -= val;
  charCharacteristics->AddAllParams(index, val);
  DrawParams();
  SetPlusButtons();
  SetText(freePointsLabel, std::to_string(freePoints));
}

void StatsPopUp::ApplyLevelTrade(int) {
  if (!charCharacteristics) return;
  if (applyButton) {
    applyButton->SetText(engine::Widgets::Text("appchar"));
    // Blocks a second apply of the same points; the next press in StatChanged lifts it.
    applyButton->CantPress(true);
  }
  for (auto& pair : plusMinusButtons)
    if (pair) pair->ClearMinus();
  allCountVal = 0;
  PlayerEntityOperator::SetNewStats(*charCharacteristics, freePoints, nullptr);
  // The character's own count replaces the working one, whatever SetNewStats made of the request.
  if (auto character = PlayerEntity::CurrentCharacter) freePoints = character->FreePoints;
  SetText(freePointsLabel, std::to_string(freePoints));
}

void StatsPopUp::ShowWarnEn() {
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>())
    warning->Show(engine::Widgets::Text("en_warn"));
}

void StatsPopUp::CallTutCharWindw() {
  if (auto* tutorial = UISingleton::Current()->ShowPopUp<CharacteristicsTutorialPopUp>()) tutorial->PrimaryPass(2);
}
