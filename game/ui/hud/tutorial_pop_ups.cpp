/*
 * Runs two step-by-step tutorials: one beside a live character sheet, one about the fight
 * controls. Both count their steps in currentTutorialPass, which a fresh opening sets to -1;
 * Continue raises it, and PassTutorial hides the slides and then shows the one for that pass or
 * ends the tutorial. Pass 0 takes control of the character away and the last pass gives it back.
 * The sheet listens to the level and experience events between Open and Close and redraws its
 * numbers through Refresh and DrawParams.
 */
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/app/app_helper.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/char_characteristics.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/tick_value_slider.hpp"
#include "game/ui/windows/stats_pop_up.hpp"

TARNMAIN_COMPONENT(CharacteristicsTutorialPopUp);
TARNMAIN_COMPONENT(FightTutorialPopUp);
TARNMAIN_UI_OPERATION(CharacteristicsTutorialPopUp, Continue);
TARNMAIN_UI_OPERATION(FightTutorialPopUp, Continue);

namespace {

/// The endurance attribute, whose value picks the stamina maximum, and the highest value the table covers.
constexpr int kEndurance = static_cast<int>(CharacteristicNames::END);
constexpr int kHighestAttribute = 99;

/// The attributes the three bars stand for: health, spirit and endurance.
constexpr int kTrackedAttributes[] = {3, 5, 4};

/// While locked the player's input neither moves nor acts the character.
void LockCharacter(bool locked) {
  // Without a current main character there is nothing to lock, and the call does nothing.
  if (auto* main = MainCharacterEntity::Current) main->cantControll = locked;
}

// An index that matches no slide, such as -1, hides them all. An empty reference is skipped but
// keeps its place in the numbering.
void ShowOnly(std::vector<engine::Ref<engine::Object>>& slides, int shown) {
  for (int i = 0; i < static_cast<int>(slides.size()); ++i)
    if (slides[i]) slides[i]->SetActive(i == shown);
}

}  // namespace

void CharacteristicsTutorialPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("slides", slides);
  v("levelLabel", levelLabel);
  v("explabels", explabels);
  v("sliderEXP", sliderEXP);
  v("uilabelRates", uilabelRates);
  v("uilabelCharacteristics", uilabelCharacteristics);
  v("tickElemSliders", tickElemSliders);
}

UIWindow* CharacteristicsTutorialPopUp::Open() {
  for (auto& bar : tickElemSliders)
    if (bar) bar->Subscribe();
  using Op = PlayerEntityOperator;
  // Each handler is removed before it is added, so a second Open without a Close between leaves
  // one subscription and not two.
  for (auto* changed : {&Op::LevelChanged, &Op::ExpChanged}) {
    *changed -= engine::Action<>(this, &CharacteristicsTutorialPopUp::ProgressChanged);
    *changed += engine::Action<>(this, &CharacteristicsTutorialPopUp::ProgressChanged);
  }
  Refresh();
  // The pass stands before the first slide, so the first Continue reaches pass 0. Because Open
  // resets it, PrimaryPass has to be called after Open.
  currentTutorialPass = -1;
  return UIWindow::Open();
}

UIWindow* CharacteristicsTutorialPopUp::Close() {
  for (auto& bar : tickElemSliders)
    if (bar) bar->UnSubscribe();
  using Op = PlayerEntityOperator;
  for (auto* changed : {&Op::LevelChanged, &Op::ExpChanged})
    *changed -= engine::Action<>(this, &CharacteristicsTutorialPopUp::ProgressChanged);
  return UIWindow::Close();
}

void CharacteristicsTutorialPopUp::LateUpdate() {
  for (auto& bar : tickElemSliders)
    if (bar) bar->LUpdate();
}

void CharacteristicsTutorialPopUp::DrawProgress() {
  if (levelLabel) levelLabel->SetText(std::to_string(PlayerEntityOperator::MainLvL()));
  if (explabels) explabels->SetText(PlayerEntityOperator::getCExp);
  if (sliderEXP) sliderEXP->SetValueWithoutNotify(PlayerEntityOperator::percentExp);
}

void CharacteristicsTutorialPopUp::ProgressChanged() {
  Refresh();
  DrawProgress();
}

// Fetches the characteristics again and tells the bars which attribute to follow before DrawParams
// redraws them: bars 0, 1 and 2 get attributes 3, 5 and 4. Bars beyond the third are left alone.
void CharacteristicsTutorialPopUp::Refresh() {
  charCharacteristics = PlayerEntityOperator::GetCharacteristics();
  for (int i = 0; i < static_cast<int>(tickElemSliders.size()) && i < 3; ++i)
    if (tickElemSliders[i]) tickElemSliders[i]->TrackCharacteristicIndex = kTrackedAttributes[i];
  DrawParams();
}

// Works everything out anew on each call. Without characteristics nothing is drawn; without a
// calculator the attributes and bars are still drawn, with health and spirit maxima of 0, while
// the ratings keep their last text.
void CharacteristicsTutorialPopUp::DrawParams() {
  if (!charCharacteristics) return;
  auto& cc = *charCharacteristics;
  auto values = cc.GetAllParameters();
  // Stops at the shorter of the two lists, so a template with fewer labels shows only the first
  // values.
  for (std::size_t i = 0; i < values.size() && i < uilabelCharacteristics.size(); ++i)
    if (uilabelCharacteristics[i]) uilabelCharacteristics[i]->SetText(std::to_string(values[i]));
  auto calculator = PlayerEntity::CharacterCalcr;
  auto* main = MainCharacterEntity::Current;
  auto* statuses = main ? main->StatusComponent.get() : nullptr;
  int armour = PlayerEntityOperator::GetArmorType();

  // The maxima count the statuses that raise them; stamina comes from the endurance table.
  int maxima[3] = {0, 0, 0};
  if (calculator) {
    maxima[0] = calculator->GetHPValue() + (statuses ? statuses->CollectHP_boost(armour) : 0);
    maxima[1] = calculator->GetMPValue() + (statuses ? statuses->CollectMP_boost(armour) : 0);
  }
  auto& parameters = CharacterStaticInfo::CharacterParameters;
  if (parameters.size() > kEndurance) {
    auto& stamina = parameters[kEndurance].ResultValues;
    // The attribute is the index into the table: an endurance of 120 is read at 99. If the table
    // ends before that index, the maximum stays 0.
    int at = std::clamp(cc.GetParameterPrimaryValue(kEndurance), 0, kHighestAttribute);
    if (at < static_cast<int>(stamina.size())) maxima[2] = stamina[at];
  }
  for (int i = 0; i < static_cast<int>(tickElemSliders.size()) && i < 3; ++i)
    if (auto* bar = tickElemSliders[i].Get()) {
      bar->SetMax(maxima[i]);
      bar->Redraw();
    }
  if (!calculator) return;

  auto& equiped = PlayerEntity::GetEquipedItems();
  auto character = PlayerEntity::CurrentCharacter;
  int weaponSlot = character ? character->CWSlot : -1;
  // A slot outside the equipped list, or the -1 used when there is no character, gives an empty
  // weapon, and the base attack rate is then shown.
  ItemRef weapon = weaponSlot >= 0 && weaponSlot < static_cast<int>(equiped.size()) ? equiped[weaponSlot] : nullptr;
  std::vector<std::int32_t> rates;
  if (weapon && weapon->MetaItem) {
    bool phys = CharacterStaticInfo::CheckScaleTypePhys(weapon->MetaItem->EnchantType);
    rates = calculator->CalculateAttackRateFromWeapon(cc, weapon->MetaItem->GetStats(weapon->State), phys);
  } else {
    rates = calculator->GetBaseAttackRate();
  }
  // Forces exactly two entries, padding with 0, so that reading rates[0] and rates[1] below is
  // valid whatever length came back.
  rates.resize(2, 0);
  int weaponType = PlayerEntityOperator::GetWeaponType();
  // These plain rates are what the labels show when there is no status component to adjust them.
  int ratings[2] = {rates[0], rates[1]};
  if (statuses) {
    ratings[0] = statuses->CollectPAR(rates[0], calculator->GetRunePowerPhys(), weaponType, armour);
    ratings[1] = statuses->CollectMAR(rates[1], calculator->GetRunePowerMage(), weaponType, armour);
  }
  for (int i = 0; i < static_cast<int>(uilabelRates.size()) && i < 2; ++i)
    if (uilabelRates[i]) uilabelRates[i]->SetText(std::to_string(ratings[i]));
}

void CharacteristicsTutorialPopUp::Continue() {
  ++currentTutorialPass;
  PassTutorial();
}

// Jumps straight to a pass without running the earlier ones. PrimaryPass(2) shows the second slide
// without locking the character or opening the stats window, which belong to passes 0 and 1.
void CharacteristicsTutorialPopUp::PrimaryPass(int pass) {
  currentTutorialPass = pass;
  PassTutorial();
}

void CharacteristicsTutorialPopUp::PassTutorial() {
  ShowOnly(slides, -1);
  switch (currentTutorialPass) {
    case 0:
      LockCharacter(true);
      DrawProgress();
      ShowOnly(slides, 0);
      break;
    case 1:
      UISingleton::Current()->ShowPopUp<StatsPopUp>();
      // Pass 1 has no slide of its own. The counter is written after ShowPopUp returns, so the
      // tutorial goes on at 2 whatever that call did to it.
      currentTutorialPass = 2;
      PassTutorial();
      break;
    case 2:
    case 3:
    // Passes 2, 3 and 4 show slides 1, 2 and 3, because pass 1 used up a number without a slide.
    case 4: ShowOnly(slides, currentTutorialPass - 1); break;
    case 5:
      LockCharacter(false);
      Close();
      break;
    default: break;
  }
}

void FightTutorialPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("slides", slides);
  v("textLabel", textLabel);
}

UIWindow* FightTutorialPopUp::Open() {
  // The early return keeps the pass and the Completed handlers of a tutorial that is already
  // running.
  if (opened && GetObject().ActiveSelf()) return this;
  AppHelper::Current()->SendEvent("Beginner/FightTutorialShow/+");
  currentTutorialPass = -1;
  // Handlers of an earlier showing are dropped here, so whoever wants to hear of the end must
  // subscribe after Open.
  Completed.Clear();
  return UIWindow::Open();
}

void FightTutorialPopUp::Continue() {
  ++currentTutorialPass;
  PassTutorial();
}

void FightTutorialPopUp::PassTutorial() {
  ShowOnly(slides, -1);
  // Slide and text of each step before the last.
  static constexpr struct {
    int slide;
    const char* key;
  } kSteps[] = {{0, "ftut1"}, {0, "ftut2"}, {1, "ftut3"}, {2, "ftut4"}};
  // The table covers passes 0 to 3. The first two share slide 0 and differ only in their text.
  if (currentTutorialPass >= 0 && currentTutorialPass < static_cast<int>(std::size(kSteps))) {
    if (currentTutorialPass == 0) LockCharacter(true);
    const auto& step = kSteps[currentTutorialPass];
    ShowOnly(slides, step.slide);
    if (textLabel) textLabel->SetKey(step.key);
    return;
  }
  // Only pass 4, one past the table, ends the tutorial; another value leaves the slides hidden and
  // does nothing more.
  if (currentTutorialPass != static_cast<int>(std::size(kSteps))) return;
  LockCharacter(false);
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>()) hud->EnableFightPad(true);
  // The handlers run from a copy, so one that changes Completed does not disturb the list being
  // called.
  auto completed = Completed;
  completed();
  Close();
}
