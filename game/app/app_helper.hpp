#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/routine.hpp"
#include "game/app/game_states.hpp"
#include "game/app/singleton.hpp"

class LocalizationStorage;
class UICollector;
class AudioContainer;
class SubjectEntityStorage;
class WorldsData;
class MetaItemStorage;
class SpellsStorage;
class NPCConstructor;
class NPCB;
class CharacterViewDataStorage;
class CharacterBalanceStorage;
class CharacterAttackInfoStorage;
class SpecialStorage;
class HairStorage;
class QuestProvider;
class DialogueProvider;
class IBoxProvider;
class PackagesProvider;
class InstanceRewardProvider;

/// The root of the running game: it configures the process, loads the nineteen data assets in their order, owns
/// them for the life of the process and hands them out, runs the actions handed to the main thread and carries out
/// requests to change the game state, once per frame in its after-frame step.
///
/// Start-up: asset 0 (the texts) picks the language; asset 1 (the window list) shows the loading bar; assets 2 to 18
/// are then requested together and each pushes a line to the bar. When the last has completed the log says
/// "All Ready!" and `LoadCompleted` runs; an asset that fails is named on the bar and in the log, and start-up stops
/// there.
class AppHelper : public Singleton<AppHelper> {
 public:
  /// The number of data assets, in load-index order.
  static constexpr int kAssetCount = 19;
  /// The resolution step used when the stored one is not a step.
  static constexpr int kDefaultResolution = 2;
  /// Divisors of the display size for the four resolution steps (1920/854, 1920/1136, 1920/1366 and 1).
  static constexpr float kScreenDivisors[4] = {2.2482436f, 1.6901408f, 1.4055637f, 1.0f};

  /// The client versions the cloud database may require.
  static constexpr int Version = 2404;
  static constexpr int SupVersion = 2353;
  static std::vector<int> ScreenXSizes;
  static std::vector<int> ScreenYSizes;
  static engine::Routine settingsRoutine;

  /// The data-asset keys (content/data/<key>.json), in load-index order.
  std::vector<std::string> storageReferences;
  int checkSum = 0;
  bool inited = false;

  std::shared_ptr<::LocalizationStorage> localization;
  std::shared_ptr<::UICollector> uICollector;
  std::shared_ptr<::AudioContainer> audioContainer;
  std::shared_ptr<::SubjectEntityStorage> subjectEntityStorage;
  std::shared_ptr<::WorldsData> worldData;
  std::shared_ptr<::MetaItemStorage> metaItemStorage;
  std::shared_ptr<::SpellsStorage> spellsStorage;
  std::shared_ptr<::NPCConstructor> nPCConstructor;
  std::shared_ptr<::NPCB> nPCB;
  std::shared_ptr<::CharacterViewDataStorage> characterViewData;
  std::shared_ptr<::CharacterBalanceStorage> characterBalance;
  std::shared_ptr<::CharacterAttackInfoStorage> characterInfoAttack;
  std::shared_ptr<::SpecialStorage> specialStorage;
  std::shared_ptr<::HairStorage> hrStorage;
  std::shared_ptr<::QuestProvider> questProvider;
  std::shared_ptr<::DialogueProvider> dialogueProvider;
  std::shared_ptr<::IBoxProvider> iboxProvider;
  std::shared_ptr<::PackagesProvider> packagesProvider;
  std::shared_ptr<::InstanceRewardProvider> irProvider;

  /// Raised after the language has changed; windows redraw their labels.
  engine::Event<> localizationChanged;

  // The loaded assets; empty before they have loaded.
  static std::shared_ptr<::LocalizationStorage> Localization() { return Current()->localization; }
  static std::shared_ptr<::UICollector> UICollector() { return Current()->uICollector; }
  static std::shared_ptr<::AudioContainer> AudioContainer() { return Current()->audioContainer; }
  static std::shared_ptr<::SubjectEntityStorage> SubjectEntityStorage() { return Current()->subjectEntityStorage; }
  static std::shared_ptr<::WorldsData> WorldsData() { return Current()->worldData; }
  static std::shared_ptr<::MetaItemStorage> MetaItemStorage() { return Current()->metaItemStorage; }
  static std::shared_ptr<::SpellsStorage> SpellsStorage() { return Current()->spellsStorage; }
  static std::shared_ptr<::NPCConstructor> NPCConstructor() { return Current()->nPCConstructor; }
  static std::shared_ptr<::NPCB> NPCB() { return Current()->nPCB; }
  static std::shared_ptr<::CharacterViewDataStorage> CharacterViewData() { return Current()->characterViewData; }
  static std::shared_ptr<::CharacterBalanceStorage> CharacterBalance() { return Current()->characterBalance; }
  static std::shared_ptr<::CharacterAttackInfoStorage> CharacterInfoAttack() { return Current()->characterInfoAttack; }
  static std::shared_ptr<::SpecialStorage> SpecialStorage() { return Current()->specialStorage; }
  static std::shared_ptr<::HairStorage> HairStorage() { return Current()->hrStorage; }
  static std::shared_ptr<::QuestProvider> QuestProvider() { return Current()->questProvider; }
  static std::shared_ptr<::DialogueProvider> DialogueProvider() { return Current()->dialogueProvider; }
  static std::shared_ptr<::IBoxProvider> IBoxProvider() { return Current()->iboxProvider; }
  static std::shared_ptr<::PackagesProvider> PackagesProvider() { return Current()->packagesProvider; }
  static std::shared_ptr<::InstanceRewardProvider> IRProvider() { return Current()->irProvider; }

  /// Queues the action for the main thread's next after-frame step; callable from any thread. An action equal to one
  /// already waiting in the list (the same operation of the same object) is not queued twice.
  void DeferredInvoke(engine::Action<> action);
  /// Requests a change of game state at the next after-frame step; a later request replaces an earlier one.
  void AddNextState(GameStates nextState, bool nwm = false);
  /// Requests that the current state be disposed and loaded again.
  void RestartCurrentState();
  /// Stores the language index, rebuilds the text table and, when `callact`, raises `localizationChanged`.
  void ChangeLocalization(bool callact, int lang);
  /// Applies the local settings record to the engine.
  static void ApplyApplicationSettings();
  static void ChangeScreenResolution(int sz);
  /// Asks the cloud database for the client version it requires; `Checked` receives whether this one fits.
  void CheckVersion(engine::Action<bool> Checked);
  /// The four resolution steps of a display of that size.
  static std::vector<int> ResolutionSteps(int size);
  /// The stored resolution step when it is one of the four, else the default step.
  static int ResolutionStep();
  /// The texture limit for a resolution step and the machine's memory in megabytes.
  static int TextureLimitFor(int resolution, int memoryMegabytes);
  /// The state handed to the state machine last.
  GameStates CurrentGameState() const { return currentGameState; }
  /// True from the start call to the last asset completion.
  bool Loading() const { return loading_; }

  // Unused hooks: going on- and offline keeps the screen awake; the analytics hooks send nothing.
  void GoOffline();
  void GOOnline();
  void SendEvent(const std::string&) {}
  void SendPool(const std::string&) {}
  void SendEventGameStage(const std::string&) {}
  void SendEventGameStage(const std::string&, int) {}

  void Fields(engine::FieldVisitor& v) override { v("storageReferences", storageReferences); }
  void Start() override;
  /// The game-state machine made by this root's start ends with it, so that a root made later starts afresh.
  void OnDestroy() override;
  /// The after-frame step: deferred actions, then a requested change of game state.
  void LateUpdate() override;

 private:
  /// This root's start made the game-state machine.
  bool madeMachine_ = false;
  /// Steps 1 and 2 of the after-frame step: runs what was deferred before it began; false while idle.
  bool RunDeferredActions();
  void CarryOutStateRequest();
  void ConfigureProcess();
  void RequestAsset(int index);
  template <class T>
  void Request(int index, std::shared_ptr<T>& slot);
  /// One completion of the storage chain; `error` is empty for an asset that loaded.
  void AssetCompleted(int index, const std::string& error);
  void LanguageLoaded();
  void WindowsLoaded();
  void LoadCompleted();
  static void SetScreenStep(int step);
  static engine::Routine RoutineSettings();

  bool loading_ = false;
  bool failed_ = false;

  std::mutex deferralLock_;
  engine::Action<> defferedAct;
  std::vector<engine::Action<>> savedAction;
  bool disabled = true;
  GameStates nextGameState = GameStates::EnterGameState;
  GameStates currentGameState = GameStates::DisconnectState;
  bool _nwm = false;
};
