#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/world/worlds_data.hpp"

namespace engine {
class Object;
}
class GlobalFogMaster;
class InteractiveBossFight;
class MapGridPlacer;

/// The flow of a stay in a world: the choice of the world, the stored position, the creation and placement of the
/// main character, the world around it, teleports and the return to the last checkpoint; then death and respawn,
/// the return to world 1 after a world's required kills, visits of other players' worlds, and the loot roll.
/// All state is process-wide and main-thread only.
class GameJudge {
 public:
  /// The spell every character knows: the return to the last checkpoint.
  static constexpr int returnSpellID = 36;
  /// The item whose possession marks the tutorial as passed.
  static constexpr std::uint32_t checkIDItemForTutor = 20440;
  /// The world a player is sent to when a stay ends outside an open world.
  static constexpr int kFallbackWorld = 1;
  /// The world in which death costs neither experience nor gold.
  static constexpr int kPenaltyFreeWorld = 8;
  /// Seconds after the last required kill before the player is sent to the fallback world.
  static constexpr float kRequiredKillsDelay = 16;
  /// Seconds a visitor waits for the room to be in play.
  static constexpr float kInvadeBudget = 10;
  /// The position a stream holds before its first position arrives.
  static constexpr engine::Vec3 kNoStreamPosition{0, -999, 0};

  /// The world of the current stay: its index in the world catalog.
  static inline int currentWorld = 0;
  /// The catalog record of the current world.
  static inline WorldBuild worldBuild;
  /// The world saves map progress (an open world); copied at every build.
  static inline bool InOpenWorld = false;
  /// Where the main character is placed at the next build.
  static inline engine::Vec3 resPosition{0};
  /// Euler angles of the main character at the build; nothing assigns them.
  static inline engine::Vec3 rotation{0};
  /// Euler angles of the camera at the build.
  static inline engine::Vec3 camEuler{0};
  /// Death status used at the build: -1 alive, 0 slain, 1 died by falling.
  static inline int _deadStatus = -1;
  static inline engine::Action<> _ready;
  /// The localized name of the last teleport point; none before the first teleport.
  static inline std::optional<std::string> ShowNameLoc;
  static inline bool MainAfterTelerort = false;
  /// Actions run once at the end of the next world preparation, then cleared.
  static inline engine::Event<> AfterTPAction;
  /// This scene's optional world objects; none when absent.
  static inline engine::Ref<MapGridPlacer> mpg;
  static inline engine::Ref<engine::Object> sfxA;
  static inline engine::Ref<engine::Object> authCheckPoints;
  static inline engine::Ref<GlobalFogMaster> gfm;
  static inline engine::Ref<engine::Object> activedPassTutorialSpaggetti;
  /// Required kills of the current stay still outstanding.
  static inline int countofkills = 0;
  /// A scratch value carried across a teleport (the siege level band).
  static inline int TempInt = 0;

  /// The main character's position in its own world when a visit began.
  static inline engine::Vec3 lastPosition{0};
  static inline engine::Routine routineInvade;
  static inline engine::Routine routineAfterTarget;
  /// The boss fight fog activated last.
  static inline engine::Ref<InteractiveBossFight> LastBFFog;
  /// True while a visit ends; the main character's online commands do nothing meanwhile.
  static inline bool NetFindBlocked = false;

  static bool supportGlobalFog() { return worldBuild.fogEnabled; }

  // The stay.
  /// Makes that world current; a number the catalog lacks selects world 0.
  static void SelectWorld(int indexWorld);
  /// Reads a position text ("-0_41?1_29?-11_62") into `resPosition`; a malformed text leaves it unchanged.
  static void InsertPosition(const std::string& pos);
  /// Builds and places the main character, then calls `ready`.
  static void BuildMainEntity(engine::Action<> ready);
  /// The minimal-height rule: false (and a checkpoint reset) for a position below the world floor.
  static bool StepTwo(int deadStatus);
  static void FinalPass();
  static void PlaceIntObj();
  static void PrepareMainForGame();
  static void PrepareMainEntity();
  static void PlaceTutor();
  static void CreateEntry();
  /// Moves the stay to the teleport point of that key (the first point when none has it) and restarts play.
  static void CurrentTeleport(int i, bool saveCheckPoint);
  static void ResetMainCheckPointAfterDead();
  /// Applies the world's sky and fog for the chosen render level; a sky named by itself is materials/<name>.json.
  static void ConfigSceneSettings();
  /// Tears down the per-stay services before a state's data phase.
  static void DisableGameGlobal();
  static void Prepare();

  // Death, required kills, visits and loot.
  static void DeathMainE();
  static void AfterDeath();
  static void Final();
  static engine::Routine Molodec();
  static void NetPrepare();
  static engine::Routine Invading();
  static void NetCorrupted();
  static void TargetCompleted();
  static void TargetCanceled();
  static engine::Routine AfterTarget(float timedelay);
  /// Rolls a loot table: one of the pick-one group, then every other entry by its chance. None when nothing drops.
  static std::optional<std::vector<ItemRef>> GetLootFromInfo(const std::vector<float>& dropChances,
                                                             const std::vector<bool>& lootGroup,
                                                             const std::vector<std::uint32_t>& dropIds,
                                                             const std::vector<std::int32_t>& dropCounts);
  /// Attached to the loading screen's loaded event; does nothing.
  static void BeginExecution() {}

 private:
  /// Ends what a stay left running: the required-kills return and the health and mana restore.
  static void StopStayRoutines();
  static engine::Routine RestoreVitals();
  static void EndVisit(float delay, const char* line);

  /// The main character while it is registered; none otherwise.
  static class MainCharacterEntity* MainCharacter();

  static inline engine::Routine routineMolodec;
  static inline engine::Routine routineRestore;
  /// Counts the stays; an answer that arrives for an earlier stay does nothing.
  static inline int stayNumber_ = 0;
};
