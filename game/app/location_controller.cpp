/*
 * Brings the scene of a game state into place and then reports the phase as ready. Each state
 * method picks a scene name, from the shared pool or from the current world, and hands a routine
 * to `StartLoad`, which keeps one routine running at a time. The routine goes through `LoadScene`,
 * which decides by `latestScene` whether to load or only to wait, and then calls the callback it
 * was given. The saved upload settings outlive a stopped routine, so the next one to finish
 * restores them.
 */
#include "game/app/location_controller.hpp"

#include "engine/core/log.hpp"
#include "engine/render/quality.hpp"
#include "engine/scene/scene.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/world/worlds_data.hpp"

namespace {
constexpr int kUploadTimeSlice = 2;
constexpr int kUploadBufferSize = 4;
// Places in the catalog's `sharedScenePool`; the order of that pool must match these numbers.
constexpr int kDisconnectScene = 0, kEntryScene = 1, kLobbyScene = 2;
}  // namespace

std::string LocationController::SharedScene(int index) {
  auto worlds = AppHelper::WorldsData();
  if (!worlds || index >= static_cast<int>(worlds->sharedScenePool.size())) {
    engine::Log::Error("The world catalog has no shared scene {}", index);
    return {};
  }
  return worlds->sharedScenePool[index];
}

void LocationController::StartLoad(engine::Routine routine) {
  // A participant serves one phase at a time: a load still under way belongs to a phase that was given up.
  running_.Stop();
  running_ = StartRoutine(std::move(routine));
}

void LocationController::EnterGameState() { StartLoad(LoadSceneShared(SharedScene(kEntryScene), ready)); }
void LocationController::LoginState() { StartLoad(LoadSceneShared(SharedScene(kEntryScene), ready)); }
void LocationController::CharacterCreationState() { StartLoad(LoadSceneShared(SharedScene(kLobbyScene), ready)); }
void LocationController::LobbyState() { StartLoad(LoadSceneShared(SharedScene(kLobbyScene), ready)); }
void LocationController::DisconnectState() { StartLoad(LoadSceneShared(SharedScene(kDisconnectScene), ready)); }

void LocationController::GamePlayState() {
  std::string scene;
  auto worlds = AppHelper::WorldsData();
  if (const WorldBuild* world = worlds ? worlds->GetWorld(GameJudge::currentWorld) : nullptr) {
    scene = world->MasterScene;
  } else {
    engine::Log::Error("The world catalog has no world {}", GameJudge::currentWorld);
  }
  // With an unknown world the name stays empty: `LoadScene` then loads nothing, and the phase
  // still reports ready.
  StartLoad(LoadGamePlayScene(scene, ready));
}

// Name and callback are taken by value because a coroutine outlives the call that started it;
// references could dangle after the first wait.
engine::Routine LocationController::LoadSceneShared(std::string name, engine::Action<> onReady) {
  co_await LoadScene(name);
  onReady();
}

engine::Routine LocationController::LoadGamePlayScene(std::string name, engine::Action<> onReady) {
  co_await LoadScene(name);
  onReady();
}

engine::Routine LocationController::LoadScene(std::string name) {
  RememberUploadSettings();
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (!name.empty() && name != latestScene) {
    // Set before the wait, so that a second request for the same scene, made while it loads, waits
    // for that load instead of starting another.
    latestScene = name;
    auto load = engine::Scenes::Load(name);
    co_await engine::WaitFor(load);
    if (load->Failed()) {
      // Forgotten, so that the next request loads it again instead of reporting a scene that is not there.
      latestScene.clear();
      engine::Log::Error("The scene \"{}\" could not be loaded: {}", name, load->Error());
    }
    co_await engine::NextFrame();
  } else {
    // A load that an abandoned phase started may still be under way; the scene is in place only once it is done.
    co_await engine::Until([] { return !engine::Scenes::Loading(); });
    co_await engine::NextFrame();
  }
  RestoreUploadSettings();
  co_await engine::NextFrame();
}

void LocationController::RememberUploadSettings() {
  using engine::Quality;
  // A routine stopped halfway never reaches the restore, and the engine then still holds 2 and 4.
  // Saving again at that point would make these the values to restore, so the first saved set is
  // kept.
  if (!saved_) {
    saved_ = UploadSettings{Quality::AsyncUploadTimeSlice(), Quality::AsyncUploadBufferSize(),
                            Quality::AsyncUploadPersistentBuffer()};
  }
  Quality::SetAsyncUploadTimeSlice(kUploadTimeSlice);
  Quality::SetAsyncUploadBufferSize(kUploadBufferSize);
  Quality::SetAsyncUploadPersistentBuffer(true);
}

void LocationController::RestoreUploadSettings() {
  if (!saved_) return;
  engine::Quality::SetAsyncUploadTimeSlice(saved_->timeSlice);
  engine::Quality::SetAsyncUploadBufferSize(saved_->bufferSize);
  engine::Quality::SetAsyncUploadPersistentBuffer(saved_->persistent);
  saved_.reset();
}

TARNMAIN_COMPONENT(LocationController);
