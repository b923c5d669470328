/*
 * Fades a black sprite in or out and tells the caller when the end is reached. Each fade starts
 * with Prepare, stores its callback and lets AnimateAlfa drive a setter: Hide, Open or HideX. The
 * setter spots the final alpha, stops the animation, runs the callback and then raises afterAct.
 * All fades of a window share one hashCode, so stopping by that key stops whichever is running.
 */
#include "game/ui/framework/loading_fade.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

namespace {

/// While the screen goes black for a state change nothing may hurt the main character.
void MakeMainCharacterUntouchable() {
  auto* character = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  if (character && character->InfoComponent) character->InfoComponent->Dodge = true;
}

}  // namespace

void LoadingFade::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("blackBg", blackBg);
  v("SkipButton", SkipButton);
}

void LoadingFade::InitWindow() {
  hashCode = UISingleton::NewHashCode();
  UIWindow::InitWindow();
}

void LoadingFade::Prepare(bool blocking, bool showSkip, float alpha) {
  // A fade that is still registered would otherwise be restarted in place of this one, and its caller would never
  // hear that this one ended.
  UISingleton::Current()->KillAnimationAlpha(hashCode);
  actCompleted = false;
  // Actions still waiting on an earlier fade are dropped here, so AfterAct has to be called after
  // the fade it belongs to has been started.
  afterAct.Clear();
  if (auto* black = blackBg.Get()) {
    if (auto* box = black->GetObject().GetComponent<engine::HitBox>()) box->SetEnabled(blocking);
    black->SetAlpha(alpha);
  }
  if (auto* button = SkipButton.Get()) button->SetEnable(showSkip);
}

void LoadingFade::Completed() {
  actCompleted = true;
  afterAct.Raise();
}

void LoadingFade::OnLoadIn(engine::Action<> hiden) {
  Prepare(true, false, 0);
  hided = std::move(hiden);
  // Without a start value the animation rises towards 1; OnLoadOut passes 1 as the start and gets
  // the falling one.
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &LoadingFade::Hide), kFadeSeconds, hashCode);
}

void LoadingFade::Hide(float alpha) {
  if (blackBg) blackBg->SetAlpha(alpha);
  // The end is recognised by an exact 1, so intermediate steps such as 0.98 only update the
  // sprite.
  if (alpha != 1) return;
  UISingleton::Current()->KillAnimationAlpha(hashCode);
  // Runs from a copy because Close, which the callback may call, empties the member. actCompleted
  // is still false at this point, so an AfterAct made inside the callback is queued and raised
  // below.
  auto callback = hided;
  callback();
  actCompleted = true;
  hided = nullptr;
  afterAct.Raise();
}

void LoadingFade::OnLoadOut(engine::Action<> open, bool canSkip) {
  Prepare(false, canSkip, 1);
  opened = std::move(open);
  using Setter = void (LoadingFade::*)(float);
  // Open is overloaded with the base window's Open, so the cast is needed to pick the setter that
  // takes an alpha.
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, static_cast<Setter>(&LoadingFade::Open)), 1.0f,
                                      kFadeSeconds, hashCode);
}

void LoadingFade::Open(float alpha) {
  if (blackBg) blackBg->SetAlpha(alpha);
  if (alpha != 0) return;
  UISingleton::Current()->KillAnimationAlpha(hashCode);
  auto callback = opened;
  callback();
  actCompleted = true;
  opened = nullptr;
  afterAct.Raise();
}

void LoadingFade::OnLoad(engine::Action<> hiden) {
  Prepare(true, false, 0);
  loaded = std::move(hiden);
  MakeMainCharacterUntouchable();
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &LoadingFade::HideX), kDisposeFadeSeconds, hashCode);
}

void LoadingFade::HideX(float alpha) {
  if (blackBg) blackBg->SetAlpha(alpha);
  // Unlike Hide, this accepts any alpha from 0.99 up: 0.992 already ends the fade. Stopping the
  // animation keeps the remaining steps from running the callback again.
  if (alpha < kDisposeBlack) return;
  UISingleton::Current()->KillAnimationAlpha(hashCode);
  auto callback = loaded;
  callback();
  Completed();
}

void LoadingFade::SubscribeSkip(engine::Action<> skep) { skip.Add(std::move(skep)); }

void LoadingFade::Skip() {
  if (blackBg) blackBg->SetAlpha(0);
  UISingleton::Current()->KillAnimationAlpha(hashCode);
  opened = nullptr;
  // Copied and cleared before raising, so an action that subscribes again while running is kept
  // for the next skip and not lost.
  auto actions = skip;
  skip.Clear();
  actions.Raise();
}

// Safe to call on either side of the end: a finished fade runs the action at once, a running one
// queues it.
void LoadingFade::AfterAct(engine::Action<> action) {
  if (actCompleted) {
    action();
    return;
  }
  afterAct.Add(std::move(action));
}

void LoadingFade::OpenSkip() { UIWindow::Open(); }

UIWindow* LoadingFade::Close() {
  if (auto* button = SkipButton.Get()) button->SetEnable(false);
  // Callbacks and skip actions that haven't run are dropped, so they don't carry over to the next
  // time the window is shown.
  hided = nullptr;
  opened = nullptr;
  skip.Clear();
  return UIWindow::Close();
}

TARNMAIN_COMPONENT(LoadingFade);
TARNMAIN_UI_OPERATION(LoadingFade, Skip);
