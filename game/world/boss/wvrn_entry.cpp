/*
 * Runs a boss encounter as a chain of routines and callbacks. Prewarm creates the creatures and
 * sets the dissolve to 0, then BeginFightAct thickens the fog and opens the talk. Closing the
 * talk, or Net_Begin on a guest, leads to BeginDragon and the waking routine. The boss's Defeated
 * callback starts Completed, which passes through MoveAfterOut to the fight's ProgressUp. ShutDown
 * gives the scene its own fog back and removes the boss.
 */
#include "game/world/boss/wvrn_entry.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/render/material.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/boss/global_fog_master.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"

namespace {
/// Teams of the encounter's creatures.
constexpr int kSpiritTeam = 0, kWyvernTeam = 1;
/// How fast the fog thickens during the talk and thins after it: this share of the way per second.
constexpr float kThickenRate = 0.5f, kThinRate = 3;
/// The dissolve grows by this share of the fixed step per frame.
constexpr float kDissolveRate = 0.5f;
/// Seconds of the wake: before the spirits go, and before the wyvern's line.
constexpr float kSpiritsFade = 1.5f, kWyvernLine = 6.8f;
/// Seconds of the closing fog fade and of the noise's own fade.
constexpr float kFogThin = 2.45f, kNoiserFade = 2;

bool Guest() { return PhotonManager::WeAreJoined; }

MainCharacterEntity* Main() {
  return dynamic_cast<MainCharacterEntity*>(
      EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()));
}

DialoguePopUp* Dialogue() { return UISingleton::Current()->ShowPopUp<DialoguePopUp>(); }
}  // namespace

void WvrnEntry::Fields(engine::FieldVisitor& v) {
  v("spiritKeyDS", spiritKeyDS);
  v("spiritKeyLR", spiritKeyLR);
  v("posDs", posDs);
  v("rotDS", rotDS);
  v("posLR", posLR);
  v("rotLR", rotLR);
  v("wvrnKey", wvrnKey);
  v("brotWvrn", brotWvrn);
  v("Noiser", Noiser);
  v("talkers", talkers);
  v("texts", texts);
  v("ptalker", ptalker);
  v("ptext", ptext);
  v("ftalker", ftalker);
  v("ftext", ftext);
  v("finalPosPl", finalPosPl);
  fog.Fields(v);
}

void WvrnEntry::Prewarm(InteractiveBossFight* fight) {
  auto* registry = EntityManager::Current();
  ds.Reset(
      registry->CreateNPC<ControllableCharacter>(spiritKeyDS, kSpiritTeam, false, false, posDs, rotDS, false, true));
  lr.Reset(
      registry->CreateNPC<ControllableCharacter>(spiritKeyLR, kSpiritTeam, false, false, posLR, rotLR, false, true));
  auto* wyvern = registry->CreateNPC<AIEntity>(wvrnKey, kWyvernTeam, true, true, kWyvernPosition, rotLR, false, true);
  wvrn.Reset(wyvern);
  // Clears what an earlier attempt left, so the dissolve starts from 0 and the list holds no
  // materials of a former body.
  currentState = 0;
  collectedMats.clear();
  if (wyvern) {
    // The brain is off while the spirits talk; BeginDragonIE turns it on.
    wyvern->Brain(false);
    if (wyvern->MovementComponent) {
      wyvern->MovementComponent->ForceSetPosition(kWyvernPosition);
      wyvern->MovementComponent->ForceSetEulerAngles(brotWvrn);
    }
    engine::Object* body = nullptr;
    if (wyvern->SkinComponent)
      if (auto* animator = wyvern->SkinComponent->GetAnimator()) body = &animator->GetObject();
    if (body)
      for (auto* mesh : body->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        for (const auto& material : mesh->SharedMaterials())
          if (material) collectedMats.push_back(material);
  }
  // Arms FadeIn, whose loop runs only while this is set and clears it when done, so each attempt
  // has to set it again.
  enableFadeway = true;
  SetDissolve(0);
  BaseBFEntry::Prewarm(fight);
  // Only the first call takes values, so a retry cannot mistake a half-thickened fog for the
  // scene's own.
  fog.CaptureStock();
}

void WvrnEntry::SetDissolve(float value) {
  for (const auto& material : collectedMats) material->SetFloat(kDissolve, value);
}

void WvrnEntry::BeginFightAct() { StartRoutine(RoutineFadeIn()); }

engine::Routine WvrnEntry::RoutineFadeIn() {
  if (auto* noise = Noiser.Get()) noise->SetActive(true);
  // Set before the first blend, so a forced ShutDown during the talk knows there is fog to
  // restore.
  fog.changed = true;
  float timer = fog.dealationFadeIN;
  fog.FromStock();
  // On a guest, closing the talk triggers nothing; its wyvern waits for the host's word through
  // Net_Begin.
  if (auto* dialogue = Dialogue())
    dialogue->SetTextPull(talkers, texts,
                          Guest() ? engine::Action<>() : engine::Action<>(this, &WvrnEntry::BeginDragon));
  // The loop is timed and does not stop when the talk closes. With the default 14.65 seconds and a
  // rate of 0.5, under 0.1 percent of the gap to the target remains at the end.
  while (timer > 0) {
    fog.BlendToFinal(engine::Time::DeltaTime() * kThickenRate);
    timer -= engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
}

void WvrnEntry::BeginDragon() {
  // A guest arrives here because of this event, so it must not send it again.
  if (!Guest())
    if (auto* main = Main(); main && interactiveBossFight)
      main->SyncEvent(interactiveBossFight->ControllerIndex, GlobalFogMasterInstance::kFogEntry);
  StartRoutine(BeginDragonIE());
}

engine::Routine WvrnEntry::BeginDragonIE() {
  if (auto* spirit = ds.Get()) spirit->FadeOut();
  if (auto* spirit = lr.Get()) spirit->FadeOut();
  if (auto* wyvern = wvrn.Get()) {
    wyvern->ExecuteRessurection(true);
    wyvern->Defeated += engine::Action<>(this, &WvrnEntry::Completed);
    wyvern->AddHateVal(PlayerEntity::MainCharacterGUID(), 1);
    // Only the host or a lone player turns the brain on; a guest's wyvern does not get its own
    // decisions from here.
    if (!Guest()) wyvern->Brain(true);
  }
  co_await engine::Seconds(kSpiritsFade);
  auto* registry = EntityManager::Current();
  registry->StartRoutine(FadeIn(engine::Ref<WvrnEntry>(this)));
  // The spirits are removed after the 1.5-second wait, not at FadeOut, so that their fade has time
  // to show.
  registry->RemoveControlledEntity(spiritKeyDS);
  registry->RemoveControlledEntity(spiritKeyLR);
  // Counted from the wake, the line comes after 1.5 + 6.8 = 8.3 seconds.
  co_await engine::Seconds(kWyvernLine);
  if (auto* dialogue = Dialogue()) dialogue->SetTextOneShot(ptalker, ptext);
}

engine::Routine WvrnEntry::FadeIn(engine::Ref<WvrnEntry> entry) {
  // The reference is tested again every frame, because the encounter may be destroyed while the
  // registry still runs this routine.
  while (entry && entry->enableFadeway) {
    if (entry->currentState <= 1) {
      // With a fixed step of 0.02, each frame adds 0.01, so about 100 frames bring the wyvern
      // fully into view.
      entry->currentState += engine::Time::FixedStep() * kDissolveRate;
      entry->SetDissolve(entry->currentState);
    } else {
      // The last step may overshoot 1, so the exact end value is written before the materials are
      // let go.
      entry->SetDissolve(1);
      entry->collectedMats.clear();
      entry->currentState = 0;
      entry->enableFadeway = false;
    }
    co_await engine::NextFrame();
  }
}

// Takes control from the player for the fade to black; MoveAfterOut gives it back once the player
// has been moved.
void WvrnEntry::Completed() {
  if (auto* main = Main()) {
    if (main->InfoComponent) main->InfoComponent->Dodge = false;
    main->cantControll = true;
  }
  if (auto* fade = UISingleton::Current()->ShowPopUp<LoadingFade>())
    fade->OnLoadIn(engine::Action<>(this, &WvrnEntry::MoveAfterOut));
}

void WvrnEntry::MoveAfterOut() {
  if (auto* main = Main()) {
    if (main->MovementComponent) {
      main->MovementComponent->ForceSetPosition(finalPosPl);
      // Clears leftover movement input, so the player does not walk off from the new spot.
      main->MovementComponent->SetMovementDeltas(0, 0);
    }
    main->cantControll = false;
  }
  auto* fade = UISingleton::Current()->ShowPopUp<LoadingFade>();
  if (!fade) return;
  // Victory is reported last, after the fade back and the HUD's return. The closing line is not
  // shown on a guest.
  fade->OnLoadOut(engine::Action<>([this] {
                    if (auto* hud = UISingleton::Current()->ShowWindow<GamePlayWindow>()) hud->ShowCompas();
                    if (!Guest())
                      if (auto* dialogue = Dialogue()) dialogue->SetTextOneShot(ftalker, ftext);
                    if (auto* fight = interactiveBossFight.Get()) fight->ProgressUp();
                  }).TiedTo(*this),
                  false);
}

void WvrnEntry::ShutDown(bool force) {
  auto* registry = EntityManager::Current();
  // Only a forced call with changed fog restores it at once. Every other case takes the gradual
  // route, which works on a copy of the fog and so does not need this component to stay alive.
  if (force && fog.changed) {
    fog.ApplyStock();
    fog.changed = false;
  } else {
    registry->StartRoutine(FadeOut(std::make_shared<SceneFogFade>(fog), engine::Ref<engine::Object>(Noiser.Get()),
                                   engine::Ref<WvrnEntry>(this)));
  }
  registry->RemoveControlledEntity(wvrnKey);
  BaseBFEntry::ShutDown(force);
}

engine::Routine WvrnEntry::FadeOut(std::shared_ptr<SceneFogFade> state, engine::Ref<engine::Object> noiser,
                                   engine::Ref<WvrnEntry> entry) {
  float timer = kFogThin;
  // The body runs at least once. At a rate of 3 over 2.45 seconds the blend leaves a tiny
  // remainder, which ApplyStock then removes.
  do {
    state->BlendToStock(engine::Time::DeltaTime() * kThinRate);
    timer -= engine::Time::DeltaTime();
    co_await engine::NextFrame();
  } while (timer > 0);
  state->ApplyStock();
  if (auto* noise = noiser.Get())
    if (auto* animator = noise->GetComponent<engine::Animator>()) animator->SetTrigger("fade");
  // Hiding the object right after the trigger would cut its fade short.
  co_await engine::Seconds(kNoiserFade);
  if (auto* noise = noiser.Get()) noise->SetActive(false);
  state->changed = false;
  // The blending was done on the copy, so a surviving encounter needs the results written back, or
  // it would still count its fog as changed.
  if (auto* self = entry.Get()) {
    self->fog.currentSceneColor = state->currentSceneColor;
    self->fog.currentSceneDensity = state->currentSceneDensity;
    self->fog.changed = false;
  }
}

TARNMAIN_COMPONENT(WvrnEntry);
