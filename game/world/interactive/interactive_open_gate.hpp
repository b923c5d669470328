#pragma once
#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

namespace engine {
class Animation;
class Light;
}  // namespace engine
class MainCharacterEntity;

/// A progress gate: using it plays a short, skippable camera cinematic of the gate opening; the gate then stays
/// open and the world's progress value goes up. The host's use is sent to the guests of a shared world.
///
/// Authored fields: those of the protocol, "gateAnimation", "cameraAnimation", "cameraParent", "fullTime",
/// "upProgressFor", "gatePAn", "gateStat", "qvInd", "qvIndProg".
class InteractiveOpenGate : public InteractiveInGameObject {
 public:
  engine::Ref<engine::Animation> gateAnimation;
  engine::Ref<engine::Animation> cameraAnimation;
  engine::Ref<engine::Object> cameraParent;
  /// Seconds of the cinematic.
  float fullTime = 3;
  engine::Routine playRoutine;
  /// The progress value saved once the gate has opened.
  std::int32_t upProgressFor = 0;
  /// Shown while the gate is closed, and once it is open.
  engine::Ref<engine::Object> gatePAn;
  engine::Ref<engine::Object> gateStat;
  /// The quest of the use condition (0: none) and its task from which the gate can be used.
  std::int32_t qvInd = 0;
  std::int32_t qvIndProg = 0;

  void Fields(engine::FieldVisitor& v) override;
  bool Valid() override;
  bool CheckGlobalDisabled() override;
  void BeginExecuteInteractive() override;

  /// Starts the opening; also run on a guest when the host's gate event arrives.
  void Activate();
  /// The closed (false) or open (true) look.
  void SegmentOpened(bool op);
  void PrepareToShow();
  void Skip();
  void OnPrepared();
  void ProgressUp();
  void MoveAfterOut();

 private:
  engine::Routine Cinematic();
  static MainCharacterEntity* Main();
};

/// The shrine keeper: rest, teleport and blessings in the shrine menu; its lamp burns while someone stands near.
///
/// Authored fields: those of the protocol, "key", "pointLight".
class InteractiveGateKeeper : public InteractiveInGameObject {
 public:
  /// The shrine's teleport-point key, also its checkpoint key.
  std::int32_t key = -199451;
  engine::Ref<engine::Light> pointLight;
  /// This keeper has the shrine menu open.
  bool windShowed = false;

  void Fields(engine::FieldVisitor& v) override;
  bool CheckGlobalDisabled() override;
  void SomeDo(HumanoidWrapper* characterWrapper) override;
  void Out() override;
  void BeginExecuteInteractive() override;

 private:
  void OpenMenu();
  void Lamp(bool on);
};

/// A keeper whose shrine menu sends the player on; walking away leaves the menu open.
///
/// Authored fields: those of the protocol, "key".
class InteractiveDetermineForwardGK : public InteractiveInGameObject {
 public:
  std::int32_t key = -199451;

  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
};

/// The siege keeper: the siege registration.
///
/// Authored fields: those of the protocol, "key".
class InteractiveInstGK : public InteractiveInGameObject {
 public:
  std::int32_t key = -199451;

  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
};

/// The travel hub keeper: the world travel window; a character above level 23 learns the hub's checkpoint.
///
/// Authored fields: those of the protocol, "key".
class InteractiveNexusGK : public InteractiveInGameObject {
 public:
  static constexpr int kHubCheckpoint = 31;
  static constexpr int kHubLevel = 23;
  static constexpr int kGiftQuest = 27;

  std::int32_t key = -199451;

  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
  /// Quest 27 for a character without completed quests, or whose completed quests are all above 2 and not 27.
  void CheckAndGiveZeroqv();
};

/// True while an online game's room operation is under way, so keepers of travel stand aside.
bool KeepersBusyOnline();
