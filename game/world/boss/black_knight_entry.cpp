/*
 * Stages the arrival of a second knight and ties the fight's victory to its defeat. Prewarm
 * records the stock fog and creates the knight faded out with its brain off; BeginShow then starts
 * a coroutine that blends the fog, waits for the probe to come into view, fires lightning and
 * revives the knight at its end point. Its defeat runs Completed, which calls the fog's
 * ProgressUp. ShutDown brings the stock fog back and removes a knight that is still alive. Prewarm
 * has to come first, since the later steps use what it captured and created.
 */
#include "game/world/boss/black_knight_entry.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/records/player_data.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"

namespace {
/// How fast the scene fog follows its target: this share of the way per second.
constexpr float kFogRate = 3;
/// The strike that greets the second knight, and its delay.
constexpr int kArrivalStrike = 1;
constexpr float kArrivalStrikeDelay = 0.2f;

void Play(engine::Ref<engine::ParticleSystem>& particles) {
  if (auto* system = particles.Get()) system->Play(true);
}
void StopEmitting(engine::Ref<engine::ParticleSystem>& particles) {
  if (auto* system = particles.Get()) system->StopEmitting(true);
}
}  // namespace

void BlackKnightEntry::Fields(engine::FieldVisitor& v) {
  v("keyBK", keyBK);
  v("EndPointBoss", EndPointBoss);
  v("Brot", Brot);
  v("particleBegin", particleBegin);
  v("particleStorm", particleStorm);
  v("lightingShocks", lightingShocks);
  v("asLight", asLight);
  v("psLighting", psLighting);
  v("lightTiming", lightTiming);
  v("verbalChecker", verbalChecker);
  fog.Fields(v);
}

void BlackKnightEntry::Prewarm(InteractiveBossFight* fight) {
  // Taken before any blending, because FromStock, BlendToStock and ApplyStock rely on these
  // values.
  fog.CaptureStock();
  // The origin is only a parking place; RoutineFadeIn moves the knight to EndPointBoss when it
  // enters.
  auto* knight = EntityManager::Current()->CreateMob(keyBK, engine::Vec3(0), Brot);
  BOSSENTITY.Reset(knight);
  if (knight) {
    knight->FadeOut();
    knight->Brain(false);
  }
  BaseBFEntry::Prewarm(fight);
}

void BlackKnightEntry::BeginFightAct() {
  if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>()) dialogue->SetTextOneShot("temp", "talk1");
}

void BlackKnightEntry::HitLightOn(const engine::Vec3& targetPoint) {
  if (!lightingShocks.empty())
    if (auto* strike = lightingShocks[0].Get()) strike->SetPosition(targetPoint);
  StartRoutine(Lighting(0, 0));
}

engine::Routine BlackKnightEntry::Lighting(int ind, float viewdelay) {
  // A negative index turns into a huge unsigned value and fails every size check below. The lists
  // may differ in length: with two sounds but one strike object, index 1 plays its sound and shows
  // no object.
  auto index = static_cast<std::size_t>(ind);
  if (index < asLight.size())
    if (auto* sound = asLight[index].Get()) {
      sound->SetVolume(PlayerEntity::LocalConfig ? PlayerEntity::LocalConfig->sfxVolume : 1.0f);
      sound->Play();
    }
  // The delay holds back only the visible part; the sound has already started.
  if (viewdelay > 0) co_await engine::Seconds(viewdelay);
  engine::Object* strike = index < lightingShocks.size() ? lightingShocks[index].Get() : nullptr;
  if (strike) strike->SetActive(true);
  if (index < psLighting.size()) Play(psLighting[index]);
  co_await engine::Seconds(lightTiming);
  if (strike) strike->SetActive(false);
}

void BlackKnightEntry::BeginShow() { StartRoutine(RoutineFadeIn()); }

engine::Routine BlackKnightEntry::RoutineFadeIn() {
  // Set before the first blend, so a forced ShutDown in the middle of the fade knows there is
  // something to restore.
  fog.changed = true;
  float timer = fog.dealationFadeIN;
  fog.FromStock();
  Play(particleBegin);
  while (timer > 0) {
    // Scaling by the frame time keeps the pace independent of the frame rate: a frame of 0.02 s
    // passes a step of 0.06.
    fog.BlendToFinal(engine::Time::DeltaTime() * kFogRate);
    timer -= engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  // A missing probe counts as not visible, so without verbalChecker the show stays here and the
  // knight does not enter.
  co_await engine::Until([this] {
    auto* probe = verbalChecker.Get();
    return probe && probe->IsVisible();
  });
  StopEmitting(particleBegin);
  Play(particleStorm);
  StartRoutine(Lighting(kArrivalStrike, kArrivalStrikeDelay));
  // With the default 0.6 s the knight appears while the flash is still lit, because that strike
  // started 0.2 s late and goes out at about 0.8 s.
  co_await engine::Seconds(lightTiming);
  auto* knight = BOSSENTITY.Get();
  // The waits above can outlast the knight, which ShutDown may have removed meanwhile.
  if (!knight) co_return;
  knight->Defeated += engine::Action<>(this, &BlackKnightEntry::Completed);
  knight->ExecuteRessurection(true);
  if (knight->MovementComponent) {
    knight->MovementComponent->ForceSetPosition(EndPointBoss);
    knight->MovementComponent->ForceSetEulerAngles(Brot);
  }
  knight->AddHateVal(PlayerEntity::MainCharacterGUID(), 1);
  ++counterBK;
  AppHelper::Current()->SendEvent("Beginner/BK_Spawned/" + std::to_string(counterBK));
}

void BlackKnightEntry::Completed() {
  // ProgressUp cancels the fight, and that calls ShutDown(false) on this entry while it is active,
  // so the fog is already fading back when the quest is added.
  if (auto* fight = interactiveBossFight.Get()) fight->ProgressUp();
  if (auto* quests = QuestSystem::Current()) quests->AddNewQuest(kQuestAfter, 0);
  // Reported before the reset: a victory on the third appearance sends "Beginner/BK_Finish/3".
  AppHelper::Current()->SendEvent("Beginner/BK_Finish/" + std::to_string(counterBK));
  counterBK = 0;
  if (auto* banner = UISingleton::Current()->GetWindow<EventPopUp>()) {
    // The earlier handler is copied and called first, so whatever was attached to the banner's
    // closing still happens before the HUD hint.
    auto before = banner->ClosedEvp;
    banner->ClosedEvp = engine::Action<>([before] {
      before();
      auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
      if (!hud || !hud->opened) return;
      hud->ShowHorLegends();
      AppHelper::Current()->SendEvent("Beginner/ShowCompasLegends/+");
    });
  }
}

void BlackKnightEntry::ShutDown(bool force) {
  // Force snaps a changed fog back at once; in the other cases the return is blended over several
  // frames.
  if (force && fog.changed) {
    fog.ApplyStock();
    fog.changed = false;
  } else {
    StartRoutine(FadeOut());
  }
  StopEmitting(particleBegin);
  StopEmitting(particleStorm);
  // The second knight goes with the fight unless it lies dead already, which its own death handling takes care of.
  if (auto* knight = BOSSENTITY.Get(); knight && !knight->dead)
    EntityManager::Current()->RemoveControlledEntity(KnightGuid());
  BaseBFEntry::ShutDown(force);
}

engine::Routine BlackKnightEntry::FadeOut() {
  float timer = fog.dealationFadeIN;
  Play(particleBegin);
  while (timer > 0) {
    fog.BlendToStock(engine::Time::DeltaTime() * kFogRate);
    timer -= engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  // Blending may stop short of its goal, so the exact stock values are applied at the end. The
  // flag is cleared only then, which lets a forced ShutDown still cut the fade short.
  fog.ApplyStock();
  fog.changed = false;
}

TARNMAIN_COMPONENT(BlackKnightEntry);
