#include "game/ui/hud/tutorial_pop_ups.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "game/data/stats/char_characteristics.hpp"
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

/// The attributes the three bars stand for: health, spirit and endurance.
constexpr int kTrackedAttributes[] = {3, 5, 4};

/// While locked the player's input neither moves nor acts the character.
void LockCharacter(bool locked) {
  (void)locked;
  engine::Unbuilt("CharacteristicsTutorialPopUp::LockCharacter");
}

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
  Refresh();
  currentTutorialPass = -1;
  return UIWindow::Open();
}

UIWindow* CharacteristicsTutorialPopUp::Close() {
  for (auto& bar : tickElemSliders)
    if (bar) bar->UnSubscribe();
  return UIWindow::Close();
}

void CharacteristicsTutorialPopUp::LateUpdate() {
  for (auto& bar : tickElemSliders)
    if (bar) bar->LUpdate();
}

void CharacteristicsTutorialPopUp::Refresh() {
  charCharacteristics = PlayerEntityOperator::GetCharacteristics();
  for (int i = 0; i < static_cast<int>(tickElemSliders.size()) && i < 3; ++i)
    if (tickElemSliders[i]) tickElemSliders[i]->TrackCharacteristicIndex = kTrackedAttributes[i];
  DrawParams();
}

void CharacteristicsTutorialPopUp::DrawParams() {
  if (!charCharacteristics) return;
  auto values = charCharacteristics->GetAllParameters();
  for (std::size_t i = 0; i < values.size() && i < uilabelCharacteristics.size(); ++i)
    if (uilabelCharacteristics[i]) uilabelCharacteristics[i]->SetText(std::to_string(values[i]));
  for (auto& bar : tickElemSliders)
    if (bar) bar->Redraw();
  // The maxima and the attack ratings count the character's statuses and armour.
  engine::Unbuilt("CharacteristicsTutorialPopUp::DrawParams");
}

void CharacteristicsTutorialPopUp::Continue() {
  ++currentTutorialPass;
  PassTutorial();
}

void CharacteristicsTutorialPopUp::PrimaryPass(int pass) {
  currentTutorialPass = pass;
  PassTutorial();
}

void CharacteristicsTutorialPopUp::PassTutorial() {
  ShowOnly(slides, -1);
  switch (currentTutorialPass) {
    case 0:
      LockCharacter(true);
      if (levelLabel) levelLabel->SetText(std::to_string(PlayerEntityOperator::MainLvL()));
      if (explabels) explabels->SetText(PlayerEntityOperator::getCExp);
      if (sliderEXP) sliderEXP->SetValueWithoutNotify(PlayerEntityOperator::percentExp);
      ShowOnly(slides, 0);
      break;
    case 1:
      UISingleton::Current()->ShowPopUp<StatsPopUp>();
      currentTutorialPass = 2;
      PassTutorial();
      break;
    case 2:
    case 3:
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
  if (opened && GetObject().ActiveSelf()) return this;
  currentTutorialPass = -1;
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
  if (currentTutorialPass >= 0 && currentTutorialPass < static_cast<int>(std::size(kSteps))) {
    if (currentTutorialPass == 0) LockCharacter(true);
    const auto& step = kSteps[currentTutorialPass];
    ShowOnly(slides, step.slide);
    if (textLabel) textLabel->SetKey(step.key);
    return;
  }
  if (currentTutorialPass != static_cast<int>(std::size(kSteps))) return;
  LockCharacter(false);
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>()) hud->EnableFightPad(true);
  auto completed = Completed;
  completed();
  Close();
}
