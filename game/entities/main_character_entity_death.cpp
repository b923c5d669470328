// The local player's death, revival, teleport and the spell-effect hooks that reach its account.
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"

namespace {
/// Saved death states.
constexpr int kAlive = -1, kDied = 0, kFellOut = 1;
}  // namespace

void MainCharacterEntity::EntityDeath(const std::string& sender) {
  if (dead) return;
  ControllableCharacter::EntityDeath(sender);
}

void MainCharacterEntity::ExecuteEntityDeath(const std::string& sender) {
  if (dead) return;
  if (InfoComponent->TargetLocked) CameraProccesor::Current()->TryTargetLock();
  cantControll = true;
  if (PhotonManager::WeAreInGame && !PhotonManager::teamInvaders.empty()) PlayerEntityOperator::MinusMMpts();
  engine::Ref<MainCharacterEntity> self(this);
  PlayerEntityOperator::SendDead(kDied, [self] {
    AppHelper::Current()->DeferredInvoke([self] {
      if (auto* live = self.Get()) StartOnRegistry(live->DeathRoutine(false));
    });
  });
  ControllableCharacter::ExecuteEntityDeath(sender);
}

void MainCharacterEntity::ForceDead() {
  if (dead) return;
  // The delay has a slot of its own: an action begun within it must not cancel the death.
  if (deathZoneRoutine.IsRunning()) return;
  engine::Ref<MainCharacterEntity> self(this);
  deathZoneRoutine = StartOnRegistry(DeadFalling([self] {
    if (auto* live = self.Get()) live->DeadByFall();
  }));
}

void MainCharacterEntity::DeadByFall() {
  if (SkinComponent) CameraProccesor::Current()->DeathCamera(SkinComponent->GetTransformWrapper());
  engine::Ref<MainCharacterEntity> self(this);
  PlayerEntityOperator::SendDead(kFellOut, [self] {
    AppHelper::Current()->DeferredInvoke([self] {
      if (auto* live = self.Get()) StartOnRegistry(live->DeathRoutine(false));
    });
  });
}

void MainCharacterEntity::DeadBy(int num) {
  if (num != 0)
    ForceDead();
  else
    EntityDeath("-");
}

engine::Routine MainCharacterEntity::DeathRoutine(bool) {
  cantControll = true;
  dead = true;
  engine::Ref<DeathWindow> window(UISingleton::Current()->ShowWindow<DeathWindow>());
  co_await engine::NextFrame();
  if (InfoComponent->Sync()) {
    engine::Ref<MainCharacterEntity> self(this);
    if (auto* photon = PhotonManager::Current()) {
      photon->Disconnect([self, window] {
        if (auto* live = self.Get()) live->ShowWndw(window.Get());
      });
      co_return;
    }
  }
  ShowWndw(window.Get());
}

void MainCharacterEntity::ShowWndw(DeathWindow* window) {
  if (!window) return;
  window->ShowButtonReturn(engine::Action<>([] { GameJudge::DeathMainE(); }));
  window->ShowRessWindow(false);
}

void MainCharacterEntity::ExecuteRessurection(bool immediately) {
  if (!immediately) {
    PlayerEntityOperator::SendDead(kAlive, [] {
      AppHelper::Current()->DeferredInvoke([] {
        if (auto* window = UISingleton::Current()->GetWindow<DeathWindow>()) window->Close();
      });
    });
    if (MovementComponent) PlayerEntityOperator::SendPosition(MovementComponent->CurrentPosition());
    PlayerEntityOperator::SendHealth(100);
  }
  cantControll = false;
  UISingleton::Current()->ShowWindow<GamePlayWindow>();
  if (SkinComponent) CameraProccesor::Current()->SetTargetForFollow(SkinComponent->GetTransformWrapper(), false);
  ControllableCharacter::ExecuteRessurection(immediately);
}

void MainCharacterEntity::AddRessurect() {
  auto* window = UISingleton::Current()->ShowWindow<DeathWindow>();
  if (!window) return;
  engine::Ref<MainCharacterEntity> self(this);
  window->ShowButtonRessurect(engine::Action<>([self] {
    if (auto* live = self.Get()) live->ExecuteRessurection(false);
  }));
}

void MainCharacterEntity::DropLockTarget() {
  if (InfoComponent->TargetLocked) CameraProccesor::Current()->TryTargetLock();
}

void MainCharacterEntity::Teleport() { secondaryPlayerRoutine = StartOnRegistry(TeleportDelay()); }

engine::Routine MainCharacterEntity::TeleportDelay() {
  engine::Routine action = InfoComponent->RoutineCurrentEvent;
  if (action.IsRunning())
    co_await action;
  else
    co_await engine::NextFrame();
  GameJudge::ResetMainCheckPointAfterDead();
}

void MainCharacterEntity::DecreaseExp(int percentage) { PlayerEntityOperator::DecreaseExp(percentage); }

void MainCharacterEntity::BoostEnergy(int amount) { PlayerEntityOperator::AddEnergy(amount, false); }

int MainCharacterEntity::GetFaithMult(int healValue) {
  return PlayerEntity::CharacterCalcr ? PlayerEntity::CharacterCalcr->GetFaithHealBoost(healValue) : 0;
}

void MainCharacterEntity::BeginInvade() { engine::Unbuilt("MainCharacterEntity::BeginInvade"); }
void MainCharacterEntity::BeginBlueGuard() { engine::Unbuilt("MainCharacterEntity::BeginBlueGuard"); }
void MainCharacterEntity::BeginSearchWorldAlly() { engine::Unbuilt("MainCharacterEntity::BeginSearchWorldAlly"); }
void MainCharacterEntity::BeginSearchWorldInvader() { engine::Unbuilt("MainCharacterEntity::BeginSearchWorldInvader"); }
