/*
 * Runs start-up as a chain of asset completions and then serves one after-frame step. `Start`
 * requests asset 0, and each of the first two successes requests what follows. `AssetCompleted`
 * counts every completion down in `checkSum`, and the last one leads to `LoadCompleted`, which
 * defers the making of the state machine. Deferrals and state requests only record their work
 * under `deferralLock_` and clear `disabled`; `LateUpdate` then runs the actions first and changes
 * the state second. The settings functions read the local config record and pass its values to the
 * engine.
 */
#include "game/app/app_helper.hpp"

#include <algorithm>

#include "engine/assets/data_assets.hpp"
#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/math.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/screen.hpp"
#include "engine/tween/tween.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/app/sh.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/cloud/fire_base_processor.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/appearance/hair_storage.hpp"
#include "game/data/appearance/special_storage.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/data/items/meta_item_storage.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/shop/packages_provider.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/data/world/ibox_provider.hpp"
#include "game/data/world/instance_reward_provider.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/data/world/npcb.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/loading_progress.hpp"
#include "game/ui/framework/ui_singleton.hpp"

// Both tables are indexed by resolution step and stay empty until `ConfigureProcess` fills them.
std::vector<int> AppHelper::ScreenXSizes;
std::vector<int> AppHelper::ScreenYSizes;
engine::Routine AppHelper::settingsRoutine;

namespace {
/// What the loading bar says when an asset of that index has come in.
const char* AssetName(int index) {
  static constexpr const char* kNames[] = {
      "texts",      "windows",     "Audio manager", "cashed object data", "scene data",
      "items data", "spells data", "npc data",      "npc layout data",    "character view data",
  };
  // Indexes 10 and up share one name, so asset 12 is reported as "game data".
  return index < 10 ? kNames[index] : "game data";
}
}  // namespace

// Deferred actions and state requests.

void AppHelper::DeferredInvoke(engine::Action<> action) {
  std::lock_guard guard(deferralLock_);
  // Even an empty action wakes the step, which then finds nothing to run and goes on to the state
  // request.
  disabled = false;
  if (action.Empty()) return;
  if (defferedAct.Empty()) {
    defferedAct = std::move(action);
    return;
  }
  // Only the list is searched, not the first slot: queuing the same action three times leaves one
  // in `defferedAct` and one in `savedAction`, so it runs twice.
  if (std::find(savedAction.begin(), savedAction.end(), action) != savedAction.end()) return;
  savedAction.push_back(std::move(action));
}

void AppHelper::AddNextState(GameStates nextState, bool nwm) {
  std::lock_guard guard(deferralLock_);
  nextGameState = nextState;
  // With `nwm` set, the request counts even when it names the current state. The flag is
  // overwritten with the state, so a later plain request also drops an earlier forced one.
  _nwm = nwm;
  disabled = false;
}

void AppHelper::RestartCurrentState() {
  std::lock_guard guard(deferralLock_);
  nextGameState = currentGameState;
  // The next state equals the current one here, so without the flag the step would take the
  // request for idle and skip it.
  _nwm = true;
  disabled = false;
}

void AppHelper::LateUpdate() {
  if (RunDeferredActions()) CarryOutStateRequest();
}

// Moves the queue out under the lock and runs it unlocked, because an action may call
// `DeferredInvoke` or `AddNextState`, which take the same non-recursive mutex. Whatever an action
// queues waits for the next step.
bool AppHelper::RunDeferredActions() {
  engine::Action<> first;
  std::vector<engine::Action<>> rest;
  {
    std::lock_guard guard(deferralLock_);
    if (disabled) return false;
    first = std::move(defferedAct);
    defferedAct = nullptr;
    rest.swap(savedAction);
    // Set before the actions run, so that an action that queues work or requests a state can clear
    // it again. With nothing to run the flag is left alone, and `CarryOutStateRequest` decides
    // whether to sleep.
    if (!first.Empty() || !rest.empty()) disabled = true;
  }
  first();
  for (auto& action : rest) action();
  return true;
}

void AppHelper::CarryOutStateRequest() {
  GameStates handed;
  {
    std::lock_guard guard(deferralLock_);
    bool idle = nextGameState == currentGameState && !_nwm;
    // Before the state machine exists a request waits for it.
    if (idle || !GameStateSwitcher::Instance()) {
      // Idle until the next request or deferral; an action queued meanwhile keeps the step awake.
      if (idle && defferedAct.Empty() && savedAction.empty()) disabled = true;
      return;
    }
    // The force flag and the sleep flag are settled before the change starts; cleared afterwards,
    // they would wipe out a request made during the change.
    _nwm = false;
    if (defferedAct.Empty() && savedAction.empty()) disabled = true;
    handed = nextGameState;
  }
  // A request made while the change is carried out stays in `nextGameState` for the next step.
  GameStateSwitcher::ChangeGameState(handed);
  std::lock_guard guard(deferralLock_);
  // Takes `handed`, not `nextGameState`, which may have moved on. If B is handed over and C is
  // requested meanwhile, current becomes B, next stays C, and the following step sees the
  // difference and hands over C.
  currentGameState = handed;
}

// Start-up.

void AppHelper::Start() {
  // A root made on demand, outside the loader scene, starts nothing.
  if (storageReferences.empty()) return;
  if (!inited) ConfigureProcess();
  // Counts the references actually named, not `kAssetCount`, so surplus references must complete
  // as well before the count reaches zero.
  checkSum = static_cast<int>(storageReferences.size());
  // With too few references some slots would never be requested and would stay empty, so nothing
  // is loaded at all.
  if (checkSum < kAssetCount) {
    engine::Log::Error("The application root names {} data assets; the game needs {}", checkSum, kAssetCount);
    return;
  }
  loading_ = true;
  RequestAsset(0);
}

void AppHelper::ConfigureProcess() {
  engine::Quality::SetBackgroundLoadingPriority(engine::Quality::ThreadPriority::BelowNormal);
  PlayerEntity::LoadPlayerLocalConfigs();
  ScreenXSizes = ResolutionSteps(engine::Screen::DisplayWidth());
  ScreenYSizes = ResolutionSteps(engine::Screen::DisplayHeight());
  // The account is the one this data folder holds, not one a root before this one read from another folder.
  PlayerEntity::AccData = nullptr;
  PlayerEntity::LoadPlayerLocalData();
  inited = true;
}

// Truncates each quotient, smallest step first. A height of 1080 gives 1080 / 2.2482436 = 480.37,
// so 480 at step 0, 768 at step 2 and the full 1080 at step 3. Width and height use the same
// divisors, which keeps the aspect ratio up to rounding.
std::vector<int> AppHelper::ResolutionSteps(int size) {
  std::vector<int> steps;
  for (float divisor : kScreenDivisors) steps.push_back(engine::TruncToInt(static_cast<float>(size) / divisor));
  return steps;
}

namespace {

template <class T>
std::shared_ptr<engine::AssetLoad<T>> LoadAsset(const std::string& key) {
  return engine::DataAssets::Load<T>(key);
}

// This specialization has to stand before `Request` first uses `LoadAsset` for this type.
template <>
std::shared_ptr<engine::AssetLoad<LocalizationStorage>> LoadAsset(const std::string& key) {
  // The text table's parts (a file for each area of the game) are read and merged on the loader's thread with the
  // table itself: on the main thread they were a tenth of the way to the login window.
  auto load = std::make_shared<engine::AssetLoad<LocalizationStorage>>();
  // The loader fills this record, and the load receives it only in the second callback. Parts are
  // merged only after the table itself was read successfully.
  auto record = std::make_shared<LocalizationStorage>();
  engine::DataAssets::Start(
      engine::DataAssets::PathOf(key), load,
      [record](std::string_view text, std::string_view file, engine::json::Report& report) {
        if (engine::json::Read(*record, text, file, report)) record->MergeParts();
      },
      [load, record] { load->SetResult(record); });
  return load;
}

}  // namespace

// Fills the slot before reporting completion, because `LanguageLoaded` uses `localization` at
// once. On failure the slot keeps its old value and the error text goes on instead. The callback
// holds a plain `this` and a reference to one of its members, so it is tied to this root's life.
template <class T>
void AppHelper::Request(int index, std::shared_ptr<T>& slot) {
  auto load = LoadAsset<T>(storageReferences[index]);
  engine::Action<> completed([this, index, load, &slot] {
    if (!load->Failed()) slot = load->Result();
    AssetCompleted(index, load->Failed() ? load->Error() : std::string());
  });
  completed.TiedTo(*this);
  load->OnCompleted(completed);
}

// The case number binds a position in `storageReferences` to the type it is read as; swapping two
// keys in the scene would read each file as the other's type.
void AppHelper::RequestAsset(int index) {
  switch (index) {
    case 0: return Request(index, localization);
    case 1: return Request(index, uICollector);
    case 2: return Request(index, audioContainer);
    case 3: return Request(index, subjectEntityStorage);
    case 4: return Request(index, worldData);
    case 5: return Request(index, metaItemStorage);
    case 6: return Request(index, spellsStorage);
    case 7: return Request(index, nPCConstructor);
    case 8: return Request(index, nPCB);
    case 9: return Request(index, characterViewData);
    case 10: return Request(index, characterBalance);
    case 11: return Request(index, characterInfoAttack);
    case 12: return Request(index, specialStorage);
    case 13: return Request(index, hrStorage);
    case 14: return Request(index, questProvider);
    case 15: return Request(index, dialogueProvider);
    case 16: return Request(index, iboxProvider);
    case 17: return Request(index, packagesProvider);
    case 18: return Request(index, irProvider);
    default: {
      // A reference past the known assets has no type to load as; it completes, as every request does, later.
      engine::Action<> completed([this, index] { AssetCompleted(index, {}); });
      completed.TiedTo(*this);
      engine::MainThread::Post([completed] { completed(); });
    }
  }
}

void AppHelper::AssetCompleted(int index, const std::string& error) {
  // The bar is first shown by `WindowsLoaded`, so completions 0 and 1 have no window to write to.
  auto* progress = index >= 2 ? UISingleton::Current()->GetWindow<LoadingProgress>() : nullptr;
  if (!error.empty()) {
    // The game cannot run without its content: the asset is named and start-up goes no further.
    failed_ = true;
    engine::Log::Error("The data asset {} ({}, \"{}\") could not be loaded: {}", index, AssetName(index),
                       storageReferences[index], error);
    if (progress) progress->Push(std::string("failed - ") + AssetName(index));
  } else if (index == 0) {
    LanguageLoaded();
  } else if (index == 1) {
    WindowsLoaded();
  } else if (index >= kAssetCount) {
    engine::Log::Debug("Undefined type - {}", index);
  } else {
    if (index == 2) {
      AudioManager::Current()->Init();
      AudioManager::Current()->PlayB("Brave");
    }
    if (progress) progress->Push(std::string("loaded - ") + AssetName(index));
  }
  // With 19 references, asset 0 leaves 18, asset 1 leaves 17 and the last one 0. A failure counts
  // down too, but `failed_` keeps any later completion from finishing start-up. If asset 0 or 1
  // fails, the chain ends there, as only their success requests more.
  if (--checkSum > 0 || failed_) return;
  loading_ = false;
  engine::Log::Info("All Ready!");
  UISingleton::Current()->HideWindow<LoadingProgress>();
  LoadCompleted();
}

// Tries the stored index, then the system language, then 0. With five languages a stored 7 is out
// of range, so detection decides, and a result outside 0 to 4 ends at 0. `ChangeLocalization`
// saves the outcome, so the next start finds it stored. The window list is requested last, once
// the text table is built.
void AppHelper::LanguageLoaded() {
  int languages = static_cast<int>(localization->languages.size());
  auto valid = [languages](int index) { return index >= 0 && index < languages; };
  int lang = engine::Settings::HasKey(SH::ApplicationString::Language)
                 ? engine::Settings::GetInt(SH::ApplicationString::Language)
                 : -1;
  if (!valid(lang)) lang = LocalizationStorage::DetectSysLang();
  if (!valid(lang)) lang = 0;
  ChangeLocalization(false, lang);
  RequestAsset(1);
}

void AppHelper::OnDestroy() {
  if (madeMachine_) GameStateSwitcher::End();
}

void AppHelper::WindowsLoaded() {
  if (auto* root = engine::UIRoot::Main()) root->SetEventsEnabled(true);
  UISingleton::Current()->INIT();
  // The bar must exist before the remaining requests go out, since their completions look it up.
  // Two assets are already in, so 19 references make 17 lines.
  if (auto* progress = UISingleton::Current()->ShowPopUp<LoadingProgress>())
    progress->Init(static_cast<int>(storageReferences.size()) - 2);
  for (int index = 2; index < static_cast<int>(storageReferences.size()); ++index) RequestAsset(index);
}

void AppHelper::LoadCompleted() {
  CharacterStaticInfo::Init();
  EntityObjectsSystem::Current()->Init();
  engine::Tweens::SetDefaults(engine::Ease::Linear, true);
  // The machine is made in the after-frame step, not inside an asset's completion. Its callback
  // needs no `nwm`: `currentGameState` starts as `DisconnectState`, so `EnterGameState` already
  // differs.
  engine::Action<> createMachine([this] {
    madeMachine_ = true;
    GameStateSwitcher::Init([this] { AddNextState(GameStates::EnterGameState, false); });
  });
  createMachine.TiedTo(*this);
  DeferredInvoke(createMachine);
}

// Language, versions and settings.

void AppHelper::ChangeLocalization(bool callact, int lang) {
  engine::Settings::SetInt(SH::ApplicationString::Language, lang);
  engine::Settings::Save();
  // The table is rebuilt before the event is raised, because handlers such as
  // `LocalizationCaller::RedrawLanguage` read it. `lang` is stored unchecked, so callers pass a
  // valid index.
  if (localization) localization->GenerateLib(lang);
  if (callact) localizationChanged.Raise();
}

// The answer goes through `DeferredInvoke`, so `Checked` runs in the after-frame step whichever
// thread the reply comes on. The match is exact: 2404 and 2353 fit, while 2400 between them does
// not.
void AppHelper::CheckVersion(engine::Action<bool> Checked) {
  FireBaseProcessor::Current()->CheckVersion([Checked](int version) {
    AppHelper::Current()->DeferredInvoke([Checked, version] { Checked(version == Version || version == SupVersion); });
  });
}

void AppHelper::GoOffline() {
  {
    std::lock_guard guard(deferralLock_);
    // Puts the after-frame step to sleep; actions already queued stay queued until the next
    // deferral or state request wakes it.
    disabled = true;
  }
  engine::Screen::SetKeepAwake(true);
}

void AppHelper::GOOnline() { GoOffline(); }

int AppHelper::ResolutionStep() {
  int step = PlayerEntity::LocalConfig ? PlayerEntity::LocalConfig->Resolution : kDefaultResolution;
  return step >= 0 && step < 4 ? step : kDefaultResolution;
}

int AppHelper::TextureLimitFor(int resolution, int memoryMegabytes) {
  int low = memoryMegabytes < 2201 ? 1 : 0;
  // Step 0 gives 3 and step 3 gives 0, but below 2201 megabytes the result is at least 1: step 3
  // gives 1 with 2200 and 0 with 4096.
  return std::clamp(3 - resolution, low, 3);
}

// Does nothing while the size tables are empty. Only the upper bound is checked; `ResolutionStep`
// supplies a step from 0 to 3.
void AppHelper::SetScreenStep(int step) {
  if (step >= static_cast<int>(ScreenXSizes.size()) || step >= static_cast<int>(ScreenYSizes.size())) return;
  engine::Screen::SetResolution(ScreenXSizes[step], ScreenYSizes[step], true);
}

// The argument is ignored; the step comes from the stored config.
void AppHelper::ChangeScreenResolution(int) { SetScreenStep(ResolutionStep()); }

void AppHelper::ApplyApplicationSettings() {
  if (!PlayerEntity::LocalConfig) PlayerEntity::LoadPlayerLocalConfigs();
  const PlayerData& config = *PlayerEntity::LocalConfig;
  engine::Quality::SetTargetFrameRate(config.CountMaxFps);
  engine::Quality::SetSkinWeights(config.BlendWeight);
  // Values 0 and 1 are both raised to 1.25, while 2 passes unchanged.
  engine::Quality::SetLodBias(std::max(1.25f, static_cast<float>(config.PostProccesing)));
  engine::Quality::SetTextureLimit(TextureLimitFor(ResolutionStep(), engine::Screen::SystemMemoryMegabytes()));
  // An earlier routine may still be waiting for its frames, so it is stopped before the new one
  // takes its place.
  if (!settingsRoutine.Empty()) {
    settingsRoutine.Stop();
    SetScreenStep(ResolutionStep());
  }
  settingsRoutine = Current()->StartRoutine(RoutineSettings());
}

engine::Routine AppHelper::RoutineSettings() {
  SetScreenStep(ResolutionStep());
  // The camera and input configs are applied again only after four frame ends have passed since
  // the resolution call.
  for (int frame = 0; frame < 4; ++frame) co_await engine::EndOfFrame();
  CameraProccesor::Current()->ReApplyConfig();
  InputWrapper::Current()->LoadConfig();
}

TARNMAIN_COMPONENT(AppHelper);
