/*
 * Runs the death screen from arming its choices to running one of them. Open starts four fades,
 * calls HideAll and writes the penalty text; the Show methods then bind actions to the buttons. A
 * press goes through an ActUse method to Use, which sets LOCKED and runs the armed action, and
 * LOCKED holds until the next Open. Open and Close both drop the armed actions, so a choice has to
 * be armed after Open. InitWindow has to run before Open, because it hooks the buttons and obtains
 * the key the fades use.
 */
#include "game/ui/hud/death_window.hpp"

#include <cstdio>

#include "engine/audio/audio_source.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"

TARNMAIN_COMPONENT(DeathWindow);
TARNMAIN_UI_OPERATION(DeathWindow, CancelRess);

namespace {

/// Seconds of the window's, the captions' and the background's fades.
constexpr float kFadeSeconds = 3;
constexpr float kBackgroundSeconds = 7;

/// A number as the text shows it: 20 as "20", 2.5 as "2.5".
std::string Short(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Replaces every occurrence, not just the first. The search resumes behind the inserted text, so a
// replacement that contains the marker is not expanded again. The marker must not be empty.
void ReplaceFirstAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

void DeathWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("labelsDeath", labelsDeath);
  v("widgetAlpha", widgetAlpha);
  v("Sound", Sound);
  v("SoundKey", SoundKey);
  v("buttonReturn", buttonReturn);
  v("buttonRessurect", buttonRessurect);
  v("buttonRessurectFree", buttonRessurectFree);
  v("ressWindow", ressWindow);
  v("RessVar", RessVar);
  v("ddesc", ddesc);
  v("doublePos", doublePos);
  v("singlePos", singlePos);
  v("fullBG", fullBG);
}

void DeathWindow::ShowButton(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->GetObject().SetActive(shown);
}

void DeathWindow::InitWindow() {
  if (buttonReturn) buttonReturn->clicked += engine::Action<>(this, &DeathWindow::ActUseReturn);
  if (buttonRessurect) buttonRessurect->clicked += engine::Action<>(this, &DeathWindow::ActUseRessurect);
  if (buttonRessurectFree) buttonRessurectFree->clicked += engine::Action<>(this, &DeathWindow::ActUseRessurectFree);
  ShowButton(buttonReturn, false);
  ShowButton(buttonRessurect, false);
  ShowButton(buttonRessurectFree, false);
  // Base of four consecutive animation keys: Open uses this value and the next three, one for each
  // fade.
  hshCode = UISingleton::NewHashCode();
  if (widgetAlpha) widgetAlpha->SetAlpha(0);
  UIWindow::InitWindow();
}

UIWindow* DeathWindow::Open() {
  LOCKED = false;
  // Only the armed actions are dropped; lastReturn_ keeps its value, and CancelRess depends on
  // that.
  actUseReturn = actUseRessurect = actUseRessurectFree = nullptr;
  if (ressWindow) ressWindow->SetActive(false);
  if (fullBG) fullBG->SetAlpha(0);
  auto* windows = UISingleton::Current();
  windows->AnimateAlfa(engine::Action<float>(this, &DeathWindow::AnimateWidget), kFadeSeconds, hshCode);
  windows->AnimateAlfa(engine::Action<float>(this, &DeathWindow::ShowLabelFirst), kFadeSeconds, hshCode + 1);
  windows->AnimateAlfa(engine::Action<float>(this, &DeathWindow::ShowLabelSecond), kFadeSeconds, hshCode + 2);
  windows->AnimateAlfa(engine::Action<float>(this, &DeathWindow::ShowFullBg), kBackgroundSeconds, hshCode + 3);
  if (RessVar) RessVar->SetActive(false);
  windows->HideAll();
  UISingleton::PlaySound(SoundKey, Sound.Get());
  if (ddesc) {
    auto table = AppHelper::Localization();
    // Without a localization table the key itself becomes the text.
    auto text = [&table](const char* key) { return table ? table->Text(key) : std::string(key); };
    ddesc->SetText(PenaltyText(text("tip1death"), text("deathnopen"), PlayerEntityOperator::GetExpPenaltyProcent(),
                               PlayerEntityOperator::GetGoldPenaltyProcent()));
  }
  return UIWindow::Open();
}

std::string DeathWindow::PenaltyText(const std::string& tip, const std::string& noPenalty, float expPercent,
                                     float goldPercent) {
  std::string text = tip;
  // With 10 and 2.5, "& exp, * gold" becomes "10% exp, 2.5% gold". The note below depends on the
  // experience share alone, so a gold penalty with no experience penalty still gets it.
  ReplaceFirstAll(text, "&", Short(expPercent) + "%");
  ReplaceFirstAll(text, "*", Short(goldPercent) + "%");
  if (expPercent == 0) text += noPenalty;
  return text;
}

UIWindow* DeathWindow::Close() {
  if (RessVar) RessVar->SetActive(false);
  if (ressWindow) ressWindow->SetActive(false);
  actUseReturn = actUseRessurect = actUseRessurectFree = nullptr;
  ShowButton(buttonReturn, false);
  ShowButton(buttonRessurect, false);
  ShowButton(buttonRessurectFree, false);
  if (widgetAlpha) widgetAlpha->SetAlpha(0);
  if (fullBG) fullBG->SetAlpha(0);
  return UIWindow::Close();
}

void DeathWindow::ShowButtonReturn(engine::Action<> p) {
  // The parameter is a copy, which lets CancelRess pass lastReturn_ itself although the next line
  // assigns to that member.
  actUseReturn = p;
  lastReturn_ = std::move(p);
  ShowButton(buttonReturn, true);
}

void DeathWindow::ShowRessWindow(bool onlyReturn) {
  if (buttonReturn) buttonReturn->GetObject().SetLocalPosition(onlyReturn ? doublePos : singlePos);
  if (RessVar) RessVar->SetActive(true);
}

void DeathWindow::ShowButtonRessurect(engine::Action<> p) {
  if (RessVar) RessVar->SetActive(false);
  if (ressWindow) ressWindow->SetActive(true);
  actUseRessurect = std::move(p);
  ShowButton(buttonRessurect, true);
}

void DeathWindow::ShowButtonRessurectFree(engine::Action<> p) {
  actUseRessurectFree = std::move(p);
  ShowButton(buttonRessurectFree, true);
}

void DeathWindow::CancelRess() {
  if (ressWindow) ressWindow->SetActive(false);
  // The offer reopened the window, which dropped the return choice: without it a dead player had no way on.
  if (!LOCKED && lastReturn_.IsLive()) {
    ShowButtonReturn(lastReturn_);
    ShowRessWindow(false);
  }
}

void DeathWindow::Use(engine::Action<>& action) {
  // An action that is not live returns before LOCKED is set, so a press on an unarmed button does
  // not block the other choices.
  if (LOCKED || !action.IsLive()) return;
  LOCKED = true;
  // The action runs from a local copy after the members are cleared, so it may close or reopen
  // this window, which resets those members, without destroying what is running. Clearing
  // lastReturn_ stops CancelRess from offering a return already spent.
  auto taken = action;
  action = nullptr;
  lastReturn_ = nullptr;
  taken();
}

void DeathWindow::ActUseReturn() { Use(actUseReturn); }
void DeathWindow::ActUseRessurect() { Use(actUseRessurect); }
void DeathWindow::ActUseRessurectFree() { Use(actUseRessurectFree); }

void DeathWindow::AnimateWidget(float t) {
  if (widgetAlpha) widgetAlpha->SetAlpha(t);
}

void DeathWindow::ShowLabelFirst(float t) {
  if (labelsDeath.empty() || !labelsDeath[0]) return;
  labelsDeath[0]->SetAlpha(t);
  labelsDeath[0]->SetSpacingX(kFirstSpacing * t);
}

void DeathWindow::ShowLabelSecond(float t) {
  if (labelsDeath.size() < 2 || !labelsDeath[1]) return;
  // This caption fades out while the first fades in: at t = 0.5 both have alpha 0.5, with spacing
  // 35 here and 20 there.
  labelsDeath[1]->SetAlpha(1 - t);
  labelsDeath[1]->SetSpacingX(kSecondSpacing * t);
}

void DeathWindow::ShowFullBg(float t) {
  if (fullBG) fullBG->SetAlpha(t);
}
