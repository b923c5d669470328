// Entering a room: the join sequence of host and guest, the player's carrier, players coming and going, leaving.
#include <algorithm>
#include "engine/core/log.hpp"

#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/boss/global_fog_master.hpp"

namespace rooms = services::rooms;

namespace {
constexpr const char* kPlayerCarrier = "syncCube";
// Must equal the owners' side number used by the matchmaking code.
constexpr int kOwners = 0;
}  // namespace

void PhotonManager::OnRoomCreated() { WeAreJoined = false; }

void PhotonManager::OnRoomJoined() {
  countPlayers = client_->PlayerCount();
  // Mode requests are refused until JoinRoutine clears this flag at its end.
  inProcces = true;
  FindPlayers = false;
  WeAreJoined = !client_->IsMasterClient();
  // A join sequence begun for an earlier room must not go on beside the new one.
  syncRoutine.Stop();
  syncRoutine = StartRoutine(JoinRoutine());
  PlayerEntityOperator::IsNet = true;
}

engine::Routine PhotonManager::JoinRoutine() {
  co_await engine::Seconds(static_cast<float>(client_->PingMs() / 1000));
  auto* registry = EntityManager::Current();
  // The host waits for nobody's data and is done once its carrier is asked for. WeAreInGame is not
  // set here but in OnPlayerEntered, when the first visitor arrives.
  if (!WeAreJoined) {
    registry->PrepareAllSync();
    InstSyncObject();
    AddToSide(PlayerEntity::MainCharacterGUID(), kOwners);
    inProcces = false;
    co_return;
  }
  co_await engine::Until([this] { return client_->ViewCount() > 0; });
  registry->net_averageCountOfSync = static_cast<int>(client_->ViewCount());
  // Reset before the data is requested below; a reset after the request could wipe out the answer,
  // and the wait on this flag would not end.
  registry->netMobPushed = false;
  co_await engine::Until([] { return WeAreInRoom(); });
  InstSyncObject();
  // Captures stay trivial: the compiler destroys a captured text of an awaited expression twice.
  co_await engine::Until([registry] {
    auto* main = registry->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
    return main && main->InfoComponent->sync;
  });
  registry->CasheMobs();
  if (auto* main = registry->GetCharacterEntity(PlayerEntity::MainCharacterGUID()); main && main->StreamComponent)
    main->StreamComponent->GetDataByJoin();
  co_await engine::Until([registry] { return registry->netMobPushed; });
  registry->StreamersForViewerSetted = false;
  registry->ReadyForSetup();
  // OnRoomLeft puts HostProgress back to kNoProgress, so a higher value means that progress has
  // arrived for this visit.
  co_await engine::Until([] { return HostProgress >= kNoProgress + 1; });
  PlayerEntityOperator::IsJoined = true;
  if (GameJudge::supportGlobalFog()) GlobalFogMasterInstance::PrepareFogs();
  WeAreInGame = true;
  inProcces = false;
}

void PhotonManager::InstSyncObject() {
  // An older CreateRoutune must not hand over a previous carrier after the new one exists.
  createRoutine.Stop();
  if (!WeAreInRoom()) return Disconnect(nullptr);
  auto* stream = InstantiateCarrier(kPlayerCarrier);
  if (!stream) return Disconnect(nullptr);
  createRoutine = StartRoutine(CreateRoutune(stream));
}

engine::Routine PhotonManager::CreateRoutune(engine::Ref<StreamComponent> stream) {
  for (;;) {
    // The carrier can disappear between two frames, so it is fetched again on each pass and the
    // routine ends quietly when it is gone.
    auto* endpoint = stream.Get();
    if (!endpoint) co_return;
    if (endpoint->IsMine()) {
      EntityManager::Current()->SetStreamComponentForMainCharacter(endpoint);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

void PhotonManager::OnPlayerEntered(const rooms::Player&) {
  WeAreInGame = true;
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>()) hud->EnableChat(true);
  ++countPlayers;
}

void PhotonManager::OnPlayerLeft(const rooms::Player&) { --countPlayers; }

void PhotonManager::OnRoomLeft() {
  // InvadeRoutine sets this flag before it leaves a room to join another. Going on would call
  // CancelFindInvade, which stops that very routine before its join, and would take the game
  // offline.
  if (doNotCorruptNet) return;
  countPlayers = 1;
  FindPlayers = false;
  inProcces = false;
  CancelFindInvade();
  // Otherwise a half-finished join could still set IsJoined and WeAreInGame after the room is
  // gone.
  syncRoutine.Stop();
  PlayerEntityOperator::IsJoined = false;
  PlayerEntityOperator::IsNet = false;
  HostProgress = kNoProgress;
  GameToOffline();
}

void PhotonManager::CheckTargetCompleted() {
  auto* manager = Current();
  if (!manager || !WeAreInRoom() || !manager->hostGUID || manager->hostGUID->empty()) return;
  const auto& sentinel = teamSentinel;
  // While the host's identifier is among teamSentinel the visit goes on. Once it is missing, a
  // visitor gets TargetCompleted, whereas the host's own client only resets its state.
  if (std::find(sentinel.begin(), sentinel.end(), *manager->hostGUID) != sentinel.end()) return;
  if (WeAreJoined) GameJudge::TargetCompleted();
  WeAreInGame = false;
  manager->countPlayers = 0;
}
