// The end of a stay: death and the return, the required kills, visits of other players' worlds, and loot.
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/arena_result_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/boss/global_fog_master.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"

namespace {
/// The camera rig sits this far above a character placed by a visit.
constexpr float kCameraLift = 1;
/// Seconds the loading screen stays after the return from a visit.
constexpr float kReturnScreenTime = 3;
constexpr float kCompletedDelay = 3, kCanceledDelay = 1;

// Does nothing while there is no rig. A point at height 2 puts the rig at height 3.
void PlaceCameraAbove(engine::Vec3 point) {
  if (auto* rig = CameraProccesor::Current()->CameraTransform.Get())
    rig->SetPosition(point + engine::Vec3(0, kCameraLift, 0));
}

void ShowLoadingScreen() {
  auto* loading = UISingleton::Current()->ShowPopUp<ArenaResultWindow>();
  if (!loading) return;
  loading->ScreenLoaded += [] { GameJudge::BeginExecution(); };
  loading->LoadScreen();
}
}  // namespace

// Death and the return.

void GameJudge::DeathMainE() {
  // The penalty is taken by the world the character died in, so it must come before anything
  // selects another world.
  if (currentWorld != kPenaltyFreeWorld) PlayerEntityOperator::DeathPenalty();
  auto* photon = PhotonManager::Current();
  if (photon && PhotonManager::Connected) {
    // While connected, the rest waits for the disconnect to finish and then runs from its
    // callback; otherwise it runs at once.
    photon->Disconnect([] { AfterDeath(); });
    return;
  }
  AfterDeath();
}

void GameJudge::AfterDeath() {
  // The stay moves on only in the callback, after the status -1 (alive) has been sent, so that the
  // next build does not start before the answer.
  PlayerEntityOperator::SendDead(-1, [] {
    if (InOpenWorld) {
      ResetMainCheckPointAfterDead();
      return;
    }
    SelectWorld(kFallbackWorld);
    AppHelper::Current()->AddNextState(GameStates::GamePlayState, true);
  });
}

// Required kills.

void GameJudge::Final() {
  // With three required kills the count goes 2, 1, 0, and the third one starts the delayed return.
  // The handle is kept so that the end of the stay can stop the wait.
  if (--countofkills > 0) return;
  routineMolodec.Stop();
  routineMolodec = AppHelper::Current()->StartRoutine(Molodec());
}

engine::Routine GameJudge::Molodec() {
  co_await engine::Seconds(kRequiredKillsDelay);
  SelectWorld(kFallbackWorld);
  AppHelper::Current()->AddNextState(GameStates::GamePlayState, true);
}

// Visits.

void GameJudge::NetPrepare() {
  auto* registry = EntityManager::Current();
  registry->StreamersForViewerSetted = false;
  registry->FlushStreamers();
  // Saved before the visit moves the character, because AfterTarget puts it back at this spot.
  lastPosition = registry->GetCharacterEntityPosition(PlayerEntity::MainCharacterGUID());
  routineInvade.Stop();
  routineInvade = registry->StartRoutine(Invading());
  // Forgets a fight from the player's own world, so the end of the visit cancels only one begun
  // during it.
  LastBFFog = nullptr;
}

engine::Routine GameJudge::Invading() {
  auto* ui = UISingleton::Current();
  if (auto* hud = ui->ShowPopUp<GamePlayWindow>()) hud->Close();
  ShowLoadingScreen();
  float budget = kInvadeBudget;
  co_await engine::NextFrame();
  while (!PhotonManager::WeAreInGame) {
    // The wait is measured in frame time: each frame takes its length off the ten seconds, and the
    // visit is given up when nothing is left.
    budget -= engine::Time::DeltaTime();
    if (budget <= 0) {
      // The return runs under `routineAfterTarget`, a handle of its own, so stopping the invading
      // routine next does not stop it.
      TargetCanceled();
      NetCorrupted();
      co_return;
    }
    co_await engine::NextFrame();
  }
  if (auto* main = MainCharacter()) main->SetSide(EntityManager::PlayerTeam);
  auto* registry = EntityManager::Current();
  std::string host = PhotonManager::HostGUID();
  // The host is looked up again at each test, since its entity may appear only some frames after
  // the room is in play.
  auto hostSynced = [registry, host] {
    auto* entity = registry->GetCharacterEntity(host);
    return entity && entity->InfoComponent->Sync();
  };
  co_await engine::Until(hostSynced);
  auto hostPosition = [registry, host] {
    auto* entity = registry->GetCharacterEntity(host);
    auto* stream = entity ? entity->StreamComponent.Get() : nullptr;
    return stream ? stream->streamVector : kNoStreamPosition;
  };
  // Until the first position arrives the stream holds the placeholder, and a missing entity or
  // stream reports the same value. Without this wait the join point would be chosen by its
  // distance to the placeholder.
  auto hostUnplaced = [hostPosition] { return hostPosition() == kNoStreamPosition; };
  co_await engine::While(hostUnplaced);
  engine::Vec3 at = hostPosition();
  // The search starts from the origin, which is also the result when the world lists no points.
  // With the host at x = 10 and points at x = 4 and x = 12, the squared distances are 100, 36 and
  // 4, so x = 12 wins. On a tie the earlier one stays.
  engine::Vec3 join{0};
  for (const engine::Vec3& point : worldBuild.pointsForPlayerJoin)
    if (engine::SqrMagnitude(point - at) < engine::SqrMagnitude(join - at)) join = point;
  if (auto* main = MainCharacter()) main->MovementComponent->ForceSetPosition(join);
  // The rig is moved while the camera is off, a physics step after the character was placed, and
  // the camera comes back on a frame and a physics step later, when both are at the new point.
  CameraProccesor::Current()->Disable();
  co_await engine::NextPhysicsStep();
  PlaceCameraAbove(join);
  co_await engine::NextFrame();
  co_await engine::NextPhysicsStep();
  CameraProccesor::Current()->Enable();
  ui->HideWindow<ArenaResultWindow>();
  if (auto* hud = ui->ShowPopUp<GamePlayWindow>()) {
    hud->EnableChat(true);
    hud->OnPopHideAll();
    hud->ClearLabels();
    hud->InGame = false;
    ui->HideAll();
    hud->Open();
  }
}

void GameJudge::NetCorrupted() { routineInvade.Stop(); }

void GameJudge::EndVisit(float delay, const char* line) {
  // The ends of a visit are the developer's lines: a player's log keeps to what the player sees happen.
  engine::Log::Debug("{}", line);
  // A newer end replaces one still in progress, so two returns never run side by side. A missing
  // or dead character starts none, as death has its own way back.
  routineAfterTarget.Stop();
  auto* main = MainCharacter();
  if (!main || main->dead) return;
  routineAfterTarget = EntityManager::Current()->StartRoutine(AfterTarget(delay));
}

void GameJudge::TargetCompleted() { EndVisit(kCompletedDelay, "######### Target Completed!"); }
void GameJudge::TargetCanceled() { EndVisit(kCanceledDelay, "######### target canceled!"); }

engine::Routine GameJudge::AfterTarget(float timedelay) {
  engine::Log::Debug("#8 AfterTarget");
  auto* registry = EntityManager::Current();
  registry->SleepAllMobs();
  NetFindBlocked = true;
  // Each way out of the routine calls this to lift the block; when it is stopped from outside at
  // the end of a stay, StopStayRoutines does so instead.
  auto finish = [] {
    engine::Log::Debug("#8 -AfterTarget");
    NetFindBlocked = false;
  };
  if (auto* main = MainCharacter(); !main || main->dead) {
    finish();
    co_return;
  }
  co_await engine::Seconds(timedelay);
  // The reference is read after the delay, so a fight that ended meanwhile is not touched. The
  // fogs are prepared again only in a world that has them.
  if (auto* fight = LastBFFog.Get()) {
    fight->CancelBF();
    LastBFFog = nullptr;
    if (supportGlobalFog() && gfm) GlobalFogMasterInstance::PrepareFogs();
  }
  if (PhotonManager::Connected) {
    if (auto* photon = PhotonManager::Current()) photon->Disconnect(nullptr);
    // The character goes home only once the connection is really closed, not merely when closing
    // was asked for.
    co_await engine::Until([] { return !PhotonManager::Connected; });
  }
  ShowLoadingScreen();
  EntityManager::PlayerTeam = 0;
  if (auto* main = MainCharacter()) {
    main->MovementComponent->ForceSetPosition(lastPosition);
    main->SetSide(0);
  }
  CameraProccesor::Current()->Disable();
  co_await engine::NextPhysicsStep();
  PlaceCameraAbove(lastPosition);
  co_await engine::NextFrame();
  co_await engine::NextPhysicsStep();
  CameraProccesor::Current()->Enable();
  registry->RePoolCashed();
  co_await engine::Seconds(kReturnScreenTime);
  auto* ui = UISingleton::Current();
  ui->HideWindow<ArenaResultWindow>();
  if (auto* hud = ui->ShowPopUp<GamePlayWindow>()) {
    hud->ClearLabels();
    hud->InGame = false;
    ui->HideAll();
    hud->EnableChat(false);
    hud->Open();
  }
  finish();
}

// Loot.

std::optional<std::vector<ItemRef>> GameJudge::GetLootFromInfo(const std::vector<float>& dropChances,
                                                               const std::vector<bool>& lootGroup,
                                                               const std::vector<std::uint32_t>& dropIds,
                                                               const std::vector<std::int32_t>& dropCounts) {
  // The four lists are read side by side, so the shortest sets the length: sizes 5, 5, 4 and 5
  // give four entries, and the rest is ignored.
  std::size_t n = std::min({dropChances.size(), lootGroup.size(), dropIds.size(), dropCounts.size()});
  std::vector<std::size_t> group;
  for (std::size_t i = 0; i < n; ++i)
    if (lootGroup[i]) group.push_back(i);
  // Chances are percentages: an entry with 25 drops on a roll of at most 0.25.
  auto drops = [&dropChances](std::size_t i) { return engine::Random::Value() <= dropChances[i] / 100; };
  std::vector<std::size_t> dropped;
  if (!group.empty()) {
    // One entry is picked from the group with equal weight and must then pass its own chance, so
    // the group may give nothing. Two entries with chance 50 drop a quarter of the time each, and
    // in the other half neither does.
    std::size_t pick = group[engine::Random::Range(0, static_cast<int>(group.size()))];
    if (drops(pick)) dropped.push_back(pick);
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!lootGroup[i] && drops(i)) dropped.push_back(i);
  // An empty result is reported as none, so a returned list holds at least one item, the group's
  // pick first and the others in table order.
  if (dropped.empty()) return std::nullopt;
  std::vector<ItemRef> loot;
  for (std::size_t i : dropped) {
    auto item = std::make_shared<ItemContainer>(dropIds[i]);
    item->Count = dropCounts[i];
    loot.push_back(item);
  }
  return loot;
}
