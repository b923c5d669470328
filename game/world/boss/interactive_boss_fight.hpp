#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
}  // namespace engine
class AIEntity;
class BaseBFEntry;
class MainCharacterEntity;

/// A fog gate with its boss fight. Using it fades to black, places the player in the arena with the way back
/// blocked, creates the boss, resets the camera and fades in to the fight. Beating the boss records it with the
/// character, opens the arena and removes the fog for good. In a shared world the host's use pulls every guest into
/// the same sequence, and the host's room is hidden from the room list until the boss falls.
///
/// Authored fields: those of the protocol, "Ppos", "Prot", "Bpos", "Brot", "EndPointBoss", "bossKey", "blockExit",
/// "ppat", "trigCollider", "parent", "bfEntryEnable", "baseBFEntry", "qvInd", "reqQvEnabled", "qvIndProg",
/// "shownot", "ketnot", "startPlayAfterBegin", "soundKey", "bfSFx".
class InteractiveBossFight : public InteractiveInGameObject {
 public:
  engine::Vec3 Ppos{0};
  engine::Vec3 Prot{0};
  engine::Vec3 Bpos{0};
  engine::Vec3 Brot{0};
  /// Where the boss stands when the fight begins.
  engine::Vec3 EndPointBoss{0};
  /// The boss's NPC key; empty: the fog makes no boss.
  std::string bossKey;
  /// [0] raised when the player is placed, [1] when the fight begins; victory lowers both.
  std::vector<engine::Ref<engine::Object>> blockExit;
  std::vector<engine::Ref<engine::ParticleSystem>> ppat;
  engine::Ref<engine::Collider> trigCollider;
  /// The fog wall.
  engine::Ref<engine::Object> parent;
  bool bfEntryEnable = false;
  engine::Ref<BaseBFEntry> baseBFEntry;
  /// The quest condition: a quest (0: none), whether its task must equal `qvIndProg`, the task.
  std::int32_t qvInd = 0;
  bool reqQvEnabled = false;
  std::int32_t qvIndProg = 0;
  /// The victory banner.
  bool shownot = false;
  std::string ketnot;
  /// The fight's music.
  bool startPlayAfterBegin = false;
  std::string soundKey = "boss";
  engine::Ref<engine::AudioSource> bfSFx;

  engine::Ref<AIEntity> BOSSENTITY;
  engine::Routine waitRoutine;
  /// The player has been placed.
  bool prepared = false;
  /// Attempts since the last victory.
  std::int32_t counterBK = 0;

  BaseBFEntry* getBaseBFEntry() const;

  void Fields(engine::FieldVisitor& v) override;
  bool Valid() override;
  void BeginExecuteInteractive() override;
  bool CheckGlobalDisabled() override;

  /// Starts the sequence on this client.
  void Activate();
  /// Raises (true) or clears (false) the fog.
  void SegmentOpen(bool v);
  void StartBF(MainCharacterEntity* ce);
  void PrepareToShow();
  /// Creates the boss and waits for the fight; a guest runs it on the host's word.
  void EventAndEntityReady();
  void PrepareBs();
  engine::Routine WaitPrepareRoutine();
  void StartFight();
  void MoveAfterOut();
  /// Victory.
  void ProgressUp();
  /// Aborts the fight: its music, its entry script, the player's boss-fight state and the boss's brain.
  void CancelBF();
  void StartMusicBFPlay();
  void StopMusicBFPlay();

 private:
  static MainCharacterEntity* Main();
  void ShowBlock(int index, bool shown);
};
