// The local player's death, revival, teleport and the spell-effect hooks that reach its account.
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"

namespace {
/// Saved death states.
constexpr int kAlive = -1, kDied = 0, kFellOut = 1;
}  // namespace

// Returns early once DeathRoutine has set dead, so later death calls add nothing.
void MainCharacterEntity::EntityDeath(const std::string& sender) {
  if (dead) return;
  ControllableCharacter::EntityDeath(sender);
}

// Freezes control at once and reports the death, but shows no window here: DeathRoutine starts
// from SendDead's callback, put off once more through DeferredInvoke. The base class's part runs
// without waiting for that callback.
void MainCharacterEntity::ExecuteEntityDeath(const std::string& sender) {
  if (dead) return;
  if (InfoComponent->TargetLocked) CameraProccesor::Current()->TryTargetLock();
  cantControll = true;
  if (PhotonManager::WeAreInGame && !PhotonManager::teamInvaders.empty()) PlayerEntityOperator::MinusMMpts();
  // The callback may run after this entity is gone; Get is then null and no routine starts.
  engine::Ref<MainCharacterEntity> self(this);
  PlayerEntityOperator::SendDead(kDied, [self] {
    AppHelper::Current()->DeferredInvoke([self] {
      if (auto* live = self.Get()) StartOnRegistry(live->DeathRoutine(false));
    });
  });
  ControllableCharacter::ExecuteEntityDeath(sender);
}

// Hands DeadFalling a callback that runs DeadByFall. Repeated calls while that routine runs
// neither restart it nor queue a second death.
void MainCharacterEntity::ForceDead() {
  if (dead) return;
  // The delay has a slot of its own: an action begun within it must not cancel the death.
  if (deathZoneRoutine.IsRunning()) return;
  engine::Ref<MainCharacterEntity> self(this);
  deathZoneRoutine = StartOnRegistry(DeadFalling([self] {
    if (auto* live = self.Get()) live->DeadByFall();
  }));
}

// Reports kFellOut where ExecuteEntityDeath reports kDied, then joins the same path: SendDead's
// callback, DeferredInvoke, DeathRoutine. The camera is switched before the report, and only if
// there is a skin to give it.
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
  // Zero is an ordinary death with "-" in place of a sender; every other number takes the delayed
  // fall path.
  if (num != 0)
    ForceDead();
  else
    EntityDeath("-");
}

engine::Routine MainCharacterEntity::DeathRoutine(bool) {
  cantControll = true;
  // From here on EntityDeath, ExecuteEntityDeath and ForceDead return at their first check, so a
  // second blow cannot restart the sequence.
  dead = true;
  // Held through a reference because it is used again after the frame's wait and inside the
  // disconnect callback; ShowWndw accepts null if the window has gone by then.
  engine::Ref<DeathWindow> window(UISingleton::Current()->ShowWindow<DeathWindow>());
  co_await engine::NextFrame();
  // A synced player leaves the session first and gets the return button from the disconnect
  // callback. The co_return keeps the button from being set up a second time below; with no
  // PhotonManager the code falls through and shows it directly.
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

// With immediately false the revival is reported: state, position if there is a MovementComponent,
// and health 100. With true none of this is sent and the death window is not closed here. Both
// ways give back control, the game window and the follow camera before the base class runs.
void MainCharacterEntity::ExecuteRessurection(bool immediately) {
  if (!immediately) {
    // The window closes from the callback, which looks it up afresh because it may no longer exist
    // by then.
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
  // The button revives with immediately false, so the revival is reported and this window gets
  // closed.
  window->ShowButtonRessurect(engine::Action<>([self] {
    if (auto* live = self.Get()) live->ExecuteRessurection(false);
  }));
}

void MainCharacterEntity::DropLockTarget() {
  if (InfoComponent->TargetLocked) CameraProccesor::Current()->TryTargetLock();
}

// Kept in a slot apart from RoutineCurrentEvent, the action that TeleportDelay waits for.
void MainCharacterEntity::Teleport() { secondaryPlayerRoutine = StartOnRegistry(TeleportDelay()); }

engine::Routine MainCharacterEntity::TeleportDelay() {
  // The handle is copied, so the wait stays on the action that was current at the start. With no
  // action running, one frame passes before the reset.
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

// The online entry points share one flow; the table of each names what differs.

struct MainCharacterEntity::OnlineEntry {
  // Prefix of the LeaveHandly and StopSearch events. For kSearchAlly a stop is sent as
  // "SearchWorlds:StopSearch", while its start is sent as "BlueGuard:Find".
  const char* category;
  // Refuses the entry with a warning while OFFLINE is set.
  bool offlineTest;
  // Text key for the button of the stop-search prompt.
  const char* stopButton;
  /// After leaving another player's room the flow goes on to the search test.
  bool goOnAfterLeave;
  // Accepting the leave prompt also disconnects, besides calling TargetCanceled.
  bool disconnectOnLeave;
  void (PhotonManager::*request)();
  /// The category its request is reported under.
  const char* findCategory;
};

namespace {
using OnlineEntry = MainCharacterEntity::OnlineEntry;
constexpr OnlineEntry kInvade{"Invader", true, "continue", false, false, &PhotonManager::BeginInvade, "Invader"};
constexpr OnlineEntry kBlueGuard{"BlueGuard", true, "sysnetstop", true, false, &PhotonManager::BeginHelp, "BlueGuard"};
constexpr OnlineEntry kSearchAlly{"SearchWorlds", true, "sysnetstop", true, true, &PhotonManager::BeginSearchWorldsAlly,
                                  "BlueGuard"};
constexpr OnlineEntry kSearchInvader{
    "SearchWorlds", false, "sysnetstop", true, true, &PhotonManager::BeginSearchWorldsInvader, "BlueGuard"};

std::string Text(const char* key) {
  auto table = AppHelper::Localization();
  return table ? table->Text(key) : std::string(key);
}

// Returns as soon as the popup is up; accepted runs later, and only on a yes. Whatever it needs
// must be captured by value, as the callers do.
void Confirm(const char* key, const char* button, engine::Action<> accepted) {
  auto* window = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!window) return;
  window->Show(Text(key), engine::Action<bool>([accepted](bool yes) {
                 if (yes) accepted();
               }),
               Text(button));
}
}  // namespace

// Runs its tests in a fixed order: silent refusals, refusals with a warning, the leave prompt, the
// stop-search prompt, and last the request itself. Each test relies on the ones before it having
// let the call through.
void MainCharacterEntity::BeginOnline(const OnlineEntry& entry) {
  if ((!EntityManager::Current()->enabledTracking && !PhotonManager::WeAreInGame) || GameJudge::NetFindBlocked) return;
  auto config = PlayerEntity::LocalConfig;
  if ((entry.offlineTest && PlayerSaveHandler::OFFLINE) || InBossFight || (config && config->netPTPDisabled) ||
      !PhotonManager::CanMultyPlayer()) {
    Warn("sysnetcannotuse");
    return;
  }
  if (PhotonManager::inProcces) return;
  auto* app = AppHelper::Current();
  if (PhotonManager::WeAreInGame) {
    if (PhotonManager::WeAreJoined) {
      bool disconnect = entry.disconnectOnLeave;
      std::string category = entry.category;
      Confirm("sysnetleave", "continue", engine::Action<>([disconnect, category] {
                AppHelper::Current()->SendEventGameStage(category + ":LeaveHandly");
                GameJudge::TargetCanceled();
                if (disconnect)
                  if (auto* photon = PhotonManager::Current()) photon->Disconnect(nullptr);
              }));
      // kInvade stops here; the other three entries go on to the search test while the prompt is
      // still open.
      if (!entry.goOnAfterLeave) return;
    } else {
      Warn("sysinvcannotuse");
    }
  }
  if (PhotonManager::Connected && PhotonManager::FindPlayers) {
    std::string category = entry.category;
    Confirm("sysnetstopfind", entry.stopButton, engine::Action<>([category] {
              AppHelper::Current()->SendEventGameStage(category + ":StopSearch");
              if (auto* photon = PhotonManager::Current()) photon->Disconnect(nullptr);
            }));
    return;
  }
  // Reached in a session, joined or not, when no search is running: a new request is not started
  // on top of it.
  if (PhotonManager::WeAreInGame) return;
  app->SendEventGameStage(std::string(entry.findCategory) + ":Find");
  if (auto* photon = PhotonManager::Current()) (photon->*entry.request)();
}

void MainCharacterEntity::BeginInvade() { BeginOnline(kInvade); }
void MainCharacterEntity::BeginBlueGuard() { BeginOnline(kBlueGuard); }
void MainCharacterEntity::BeginSearchWorldAlly() { BeginOnline(kSearchAlly); }
void MainCharacterEntity::BeginSearchWorldInvader() { BeginOnline(kSearchInvader); }
