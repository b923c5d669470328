#pragma once
#include <string>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/entities/character_entity.hpp"

namespace engine {
class Object;
}

/// Another player's character in a shared room. Its owner's client simulates it; this copy follows the owner's
/// stream (pose, axes, controller shape), replays the actions the owner announces, forwards to the owner what local
/// code does to it (damage, mana burn, statuses, lock-on), shows a health label, switches itself off when far from
/// the local player, and keeps the room manager's side lists.
class NetCharacterEntity : public CharacterEntity {
 public:
  /// Squared distance below which the copy moves smoothly to its streamed position; at or above it jumps there.
  float tpDist = 4;
  /// The local player's appearance transform, which activation distances are measured from.
  engine::Ref<engine::Object> mainPlayerTransform;
  /// Switched off: only the position follows the stream.
  bool disabled = true;
  /// Squared distances: a switched-off copy switches on below `enableDistance`, a switched-on one off above
  /// `disableDistance`.
  float enableDistance = 9000;
  float disableDistance = 10000;
  float directForward = 0, directSide = 0;
  bool drawHp = false;
  bool ikDisabled = false;
  /// Seconds since the last try to show the health label, and between tries.
  float timer = 0;
  float tickTimer = 0.2f;
  engine::Vec3 lerpedPos{0};
  engine::Vec3 mainPL{0};
  /// Inverse kinematics is off beyond this squared distance to the local player and on again below it.
  float ikdisabledsqr = 35;

  NetCharacterEntity();

  void Net_SetStreamComponent(::StreamComponent* stream) override;
  void Net_OneSideDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 point,
                         bool critical) override;
  void Offline_Prepare() override;
  void AddStackStatusSh(std::shared_ptr<MetaSpell> spell, int segment, int level, const std::string& sender) override;
  void ExecutePhysic() override;
  void ExecuteUpdate(float deltaTime) override;
  void SetSide(int team) override;
  void SetWeapon(std::uint32_t id, int state, bool ignoreAnimator) override;
  /// The owner announced the death; `sender` killed it.
  void ExecuteEntityDeath(const std::string& sender) override;
  void ExecuteAttack(int attackNum) override;
  /// Shows the hit and takes one display point: the owner applies the real damage and reports the health.
  void GettedDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 closedPoint,
                    bool critical) override;
  void Destroy() override;
  void DropLockTarget() override;
  void ManaBurn(int amount) override;

  /// The appearance learns its owner's GUID.
  void PrepareNet(const std::string& guid);
  /// Asks the owner for its side and defence and shows the health label.
  void CallSetSide();
  void DrawHp(bool draw);
  void FullActive(bool enable);
  /// Inverse kinematics on near the local player, off far from it.
  void IkPush();
  engine::Routine Net_AttackRoutine(HitInfo hit);

 private:
  float SqrDistanceToMain() const;
  void AnnounceStatus(const char* key) const;
};
