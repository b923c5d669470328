#include "game/app/app_helper.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

std::vector<int> AppHelper::ScreenXSizes;
std::vector<int> AppHelper::ScreenYSizes;
engine::Routine AppHelper::settingsRoutine;

void AppHelper::DeferredInvoke(engine::Action<> action) {
  std::lock_guard guard(deferralLock_);
  disabled = false;
  if (action.Empty()) return;
  if (defferedAct.Empty()) {
    defferedAct = std::move(action);
    return;
  }
  if (std::find(savedAction.begin(), savedAction.end(), action) != savedAction.end()) return;
  savedAction.push_back(std::move(action));
}

void AppHelper::AddNextState(GameStates nextState, bool nwm) {
  std::lock_guard guard(deferralLock_);
  nextGameState = nextState;
  _nwm = nwm;
  disabled = false;
}

void AppHelper::RestartCurrentState() {
  std::lock_guard guard(deferralLock_);
  nextGameState = currentGameState;
  _nwm = true;
  disabled = false;
}

void AppHelper::LateUpdate() {
  if (RunDeferredActions()) CarryOutStateRequest();
}

bool AppHelper::RunDeferredActions() {
  engine::Action<> first;
  std::vector<engine::Action<>> rest;
  {
    std::lock_guard guard(deferralLock_);
    if (disabled) return false;
    first = std::move(defferedAct);
    defferedAct = nullptr;
    rest.swap(savedAction);
    if (!first.Empty() || !rest.empty()) disabled = true;
  }
  first();
  for (auto& action : rest) action();
  return true;
}

void AppHelper::CarryOutStateRequest() {
  {
    std::lock_guard guard(deferralLock_);
    if (nextGameState == currentGameState && !_nwm) return;
  }
  engine::Unbuilt("AppHelper::CarryOutStateRequest");
}

void AppHelper::ChangeLocalization(bool, int) { engine::Unbuilt("AppHelper::ChangeLocalization"); }
void AppHelper::ApplyApplicationSettings() { engine::Unbuilt("AppHelper::ApplyApplicationSettings"); }
void AppHelper::ChangeScreenResolution(int) { engine::Unbuilt("AppHelper::ChangeScreenResolution"); }
void AppHelper::CheckVersion(engine::Action<bool>) { engine::Unbuilt("AppHelper::CheckVersion"); }
void AppHelper::Start() { engine::Unbuilt("AppHelper::Start"); }

TARNMAIN_COMPONENT(AppHelper);
