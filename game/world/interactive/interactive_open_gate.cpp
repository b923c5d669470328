/*
 * Opens progress gates with a cinematic and runs the keepers that open the shrine, siege and
 * travel windows. For a gate, Activate locks the character and fades in, PrepareToShow moves the
 * camera and plays the clips, Cinematic or Skip ends the show, and OnPrepared restores control and
 * sets the open look before ProgressUp records the result. The stages are chained through
 * callbacks of the fade and one routine, so each must hand over to the next. A keeper tests the
 * online state, opens its window, fills in its key or Guid and hides its prompt.
 */
#include "game/world/interactive/interactive_open_gate.hpp"

#include <algorithm>

#include "engine/animation/animation.hpp"
#include "engine/render/light.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/online/arena_registration_window.hpp"
#include "game/ui/hud/online/siege_registration_window.hpp"

namespace {
using Op = PlayerEntityOperator;

LoadingFade* Fade() { return UISingleton::Current()->ShowPopUp<LoadingFade>(); }

void StopAnimation(engine::Ref<engine::Animation>& animation) {
  if (auto* player = animation.Get()) player->Stop();
}
}  // namespace

// The gate.

void InteractiveOpenGate::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("gateAnimation", gateAnimation);
  v("cameraAnimation", cameraAnimation);
  v("cameraParent", cameraParent);
  v("fullTime", fullTime);
  v("upProgressFor", upProgressFor);
  v("gatePAn", gatePAn);
  v("gateStat", gateStat);
  v("qvInd", qvInd);
  v("qvIndProg", qvIndProg);
}

bool InteractiveOpenGate::Valid() {
  if (qvInd == 0) return true;
  const auto& active = Op::GetActiveQuests();
  auto at = std::find(active.begin(), active.end(), qvInd);
  // A quest holds the gate back only while it is active; one absent from the list lets the gate be
  // used.
  if (at == active.end()) return true;
  const auto& progress = Op::GetActiveQuestsProgress();
  auto index = static_cast<std::size_t>(at - active.begin());
  // The two lists run in parallel: with active {8, 12}, progress {4, 2}, qvInd 12 and qvIndProg 3,
  // index 1 gives 2, so no prompt is offered. A missing progress entry also refuses.
  return index < progress.size() && progress[index] >= qvIndProg;
}

bool InteractiveOpenGate::CheckGlobalDisabled() { return PhotonManager::inProcces || PhotonManager::WeAreJoined; }

void InteractiveOpenGate::BeginExecuteInteractive() {
  // Asked again at the press, since the player may have joined a room after the prompt went up.
  if (CheckGlobalDisabled()) return;
  Activate();
  InteractiveInGameObject::BeginExecuteInteractive();
}

MainCharacterEntity* InteractiveOpenGate::Main() {
  return dynamic_cast<MainCharacterEntity*>(
      EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()));
}

void InteractiveOpenGate::Activate() {
  AppHelper::Current()->SendEvent("CharacterProgression/OpenGate/" + std::to_string(GlobalIndex));
  SegmentOpened(false);
  if (auto* main = Main()) {
    // A joined guest runs this as a replay of the host's event, so it must not send the event on.
    if (!PhotonManager::WeAreJoined) main->SyncEvent(GlobalIndex, "gate");
    // Dodge and cantControll stay set until OnPrepared clears them, so both endings of the
    // cinematic have to reach it.
    if (main->InfoComponent) main->InfoComponent->Dodge = true;
    if (main->MovementComponent) main->MovementComponent->SetMovementDeltas(0, 0);
    main->cantControll = true;
  }
  UISingleton::Current()->HideWindow<GamePlayWindow>();
  if (auto* fade = Fade()) fade->OnLoadIn(engine::Action<>(this, &InteractiveOpenGate::PrepareToShow));
}

void InteractiveOpenGate::SegmentOpened(bool op) {
  if (auto* closed = gatePAn.Get()) closed->SetActive(!op);
  if (auto* open = gateStat.Get()) open->SetActive(op);
  // The object carrying this component goes inactive once the gate is open, so it offers no
  // further prompt.
  GetObject().SetActive(!op);
}

void InteractiveOpenGate::PrepareToShow() {
  auto* camera = CameraProccesor::Current();
  auto* mount = cameraParent.Get();
  if (auto* cam = camera->camTransform.Get(); cam && mount) {
    cam->SetParent(mount);
    cam->SetPositionAndRotation(mount->Position(), mount->Rotation());
  }
  if (auto* player = cameraAnimation.Get()) player->Play();
  if (auto* player = gateAnimation.Get()) player->Play();
  auto* fade = Fade();
  if (!fade) return;
  fade->SubscribeSkip(engine::Action<>(this, &InteractiveOpenGate::Skip));
  fade->OnLoadOut(engine::Action<>(this, &InteractiveOpenGate::MoveAfterOut), true);
}

// Kept so that Skip can stop it.
void InteractiveOpenGate::MoveAfterOut() { playRoutine = StartRoutine(Cinematic()); }

engine::Routine InteractiveOpenGate::Cinematic() {
  co_await engine::Seconds(fullTime);
  if (auto* fade = Fade()) fade->OnLoadIn(engine::Action<>(this, &InteractiveOpenGate::OnPrepared));
}

void InteractiveOpenGate::Skip() {
  CameraProccesor::Current()->SetMainDefault();
  // Stopped before the fade starts, so the timed ending does not ask for OnPrepared a second time.
  playRoutine.Stop();
  if (auto* fade = Fade()) fade->OnLoadIn(engine::Action<>(this, &InteractiveOpenGate::OnPrepared));
}

void InteractiveOpenGate::OnPrepared() {
  if (auto* main = Main()) {
    main->cantControll = false;
    if (main->InfoComponent) main->InfoComponent->Dodge = false;
  }
  StopAnimation(cameraAnimation);
  StopAnimation(gateAnimation);
  CameraProccesor::Current()->SetMainDefault();
  // A guest comes in through Activate directly, where BeginExecuteInteractive has not hidden the
  // prompt, so it is cleared once the HUD is back.
  if (auto* hud = UISingleton::Current()->ShowWindow<GamePlayWindow>()) ClearCurrent(hud);
  SegmentOpened(true);
  if (auto* fade = Fade()) fade->OnLoadOut(engine::Action<>(this, &InteractiveOpenGate::ProgressUp), false);
}

// The quest log is filled even when the progress value stays: at Progress 5, an upProgressFor of 3
// changes nothing and 7 raises it to 7.
void InteractiveOpenGate::ProgressUp() {
  if (auto* quests = QuestSystem::Current()) quests->CheckAndFillQuestLogByUseInteractive(Guid);
  // A guest replays its host's gates; the character's own progress only ever goes up.
  if (upProgressFor > Op::Progress) Op::SetProgress(upProgressFor);
}

// The keepers.

bool KeepersBusyOnline() { return Op::IsNet && PhotonManager::inProcces; }

void InteractiveGateKeeper::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("key", key);
  v("pointLight", pointLight);
}

// Unlike a gate, the shrine stays usable for a player who has joined a shared world.
bool InteractiveGateKeeper::CheckGlobalDisabled() { return PhotonManager::inProcces; }

void InteractiveGateKeeper::Lamp(bool on) {
  if (auto* lamp = pointLight.Get()) lamp->SetEnabled(on);
}

void InteractiveGateKeeper::SomeDo(HumanoidWrapper*) { Lamp(true); }

void InteractiveGateKeeper::Out() {
  // InteractiveDetermineForwardGK opens the same window type, so it is closed here only if this
  // keeper opened it.
  if (windShowed) UISingleton::Current()->HideWindow<ArenaRegistrationWindow>();
  windShowed = false;
  Lamp(false);
}

void InteractiveGateKeeper::BeginExecuteInteractive() {
  if (CheckGlobalDisabled()) return;
  // Outside a game the menu opens at once; inside one the player confirms first, and the prompt is
  // hidden when OpenMenu runs.
  if (!PhotonManager::WeAreInGame) {
    OpenMenu();
    return;
  }
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>())
    warning->Show(world_prompt::Text("tpOrTR"), engine::Action<>(this, &InteractiveGateKeeper::OpenMenu));
}

void InteractiveGateKeeper::OpenMenu() {
  windShowed = true;
  if (auto* menu = UISingleton::Current()->ShowPopUp<ArenaRegistrationWindow>()) {
    menu->currentKEY = key;
    menu->guidTP = Guid;
  }
  // The qualified call runs the base step, which hides the prompt; calling the override here would
  // lead back to the menu.
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveDetermineForwardGK::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("key", key);
}

void InteractiveDetermineForwardGK::BeginExecuteInteractive() {
  if (PhotonManager::inProcces) return;
  if (auto* menu = UISingleton::Current()->ShowPopUp<ArenaRegistrationWindow>()) menu->currentKEY = key;
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveInstGK::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("key", key);
}

void InteractiveInstGK::BeginExecuteInteractive() {
  // Both flags must be set to refuse: with IsNet false the window opens even while inProcces is
  // true.
  if (KeepersBusyOnline()) return;
  if (auto* window = UISingleton::Current()->ShowPopUp<SiegeRegistrationWindow>()) window->guidTP = Guid;
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveNexusGK::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("key", key);
}

void InteractiveNexusGK::BeginExecuteInteractive() {
  if (KeepersBusyOnline()) return;
  if (auto* window = UISingleton::Current()->ShowPopUp<ShowGlobalTravel>()) window->guidTP = Guid;
  // Strictly above: level 23 gets nothing, level 24 gets checkpoint 31.
  if (Op::MainLvL() > kHubLevel) Op::CheckSendKcps(kHubCheckpoint);
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveNexusGK::CheckAndGiveZeroqv() {
  const auto& completed = Op::CompletedQuests();
  // {} and {5, 9} count as fresh; {1, 5} fails on the 1, and {5, 27} already holds the gift quest.
  bool fresh = completed.empty() || (std::all_of(completed.begin(), completed.end(), [](int id) { return id > 2; }) &&
                                     std::find(completed.begin(), completed.end(), kGiftQuest) == completed.end());
  if (!fresh) return;
  if (auto* quests = QuestSystem::Current()) quests->AddNewQuest(kGiftQuest, 0);
}

TARNMAIN_COMPONENT(InteractiveOpenGate);
TARNMAIN_COMPONENT(InteractiveGateKeeper);
TARNMAIN_COMPONENT(InteractiveDetermineForwardGK);
TARNMAIN_COMPONENT(InteractiveInstGK);
TARNMAIN_COMPONENT(InteractiveNexusGK);
