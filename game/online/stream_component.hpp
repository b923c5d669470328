#pragma once
#include <array>
#include <string>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

/// One entity's network endpoint on its carrier object: ownership and one send-and-receive pair per replicated
/// action.
class StreamComponent : public engine::Component {
 public:
  /// The last position received from the entity's owner; (0, -999, 0) until the first arrives.
  engine::Vec3 streamVector{0, -999, 0};

  /// The entity is simulated here.
  bool IsMine() const;
  /// At the owner sends a layout spawn to the other clients; at the others creates the entry.
  void EnableFromTracking(int index, int tier);
  /// At the owner sends a layout despawn to the other clients; at the others removes the entity.
  void DisableFromTracking(const std::string& guid);
  /// At the owner shows the hit effect on the target and tells the others to.
  void SetCollisionEffect(const std::string& target, int effect);
  /// At a replica sends the amounts to the entity's owner; at the owner applies them.
  void SendRestore(std::array<int, 3> values);
  /// Tell the other clients about a synced effect of the entity: its far end was placed, it hit (the GUID of the
  /// character hit, or "_"), or it was switched off.
  void Effect_CustomBind(const std::string& guid, int syncIdentificator, engine::Vec3 position, bool worldPos);
  void Effect_Final(const std::string& guid, int syncIdentificator, engine::Vec3 position, const std::string& other);
  void Effect_Disable(const std::string& guid, int syncIdentificator);
  /// Sends the text to every client of the room, this one included; each shows it in its HUD's chat after the
  /// sender's name.
  void SendChatMessage(const std::string& text);

  // The sends of the replicated actions; each reaches the entity of the same GUID at the other clients.
  float getColliderHeight_x = 0;
  float getColliderHeight_y = 0;
  void SetTransformValues(engine::Vec3 position, engine::Quat rotation);
  void SetAnimatorAxis(float vert, float hor);
  void ExecuteAttack(int attackNum);
  void ExecuteSprintAttack();
  void ExecuteDodgeAttack();
  void ExecuteRoll(float forward, float side);
  void ExecuteParry();
  void SendBlock(bool enabled);
  void WallBreak();
  void ExecuteBackStab();
  void AffectBackStab(engine::Vec3 position, engine::Quat rotation, int affectIndex);
  void AffectBackStabToOwner(engine::Vec3 position, engine::Quat rotation, int affectIndex);
  void CastSpell(int id, float castSpeed, int level);
  void RealiseSpell(int id, engine::Vec3 position, engine::Quat rotation, int syncIdentificator,
                    const std::string& targetGuid);
  void ArmRealiseSpell(int id, float segmentSyncTime);
  void PrepareNuke();
  void ShotNuke(engine::Vec3 start, engine::Vec3 forward, int id, const std::string& target);
  void ShareCriticalView(int type, float time);
  void ShareRemove(int type);
  void SendAddStatusToHost(int metaId, int indexDefine, int level, const std::string& sender);
  void ManaBurn(int value);
  void SendDefence();
  void SimpleDamage(const std::string& target, int damage, int disBalance, engine::Vec3 point, bool critical);
  void Damage(const std::string& target, int damage, int disbalance, int collEffect, engine::Vec3 point, bool critical);
  void PureDamage(const std::string& sender, int damage);
  void ChangedCurrentPercentHp(float percent);
  void DisBalanced(float time, bool forward);
  void Death(const std::string& sender);
  void DeathByAffect();
  void Ressurection();
  void Resed();
  void SendFalling();
  void SendLanding();
  void HardLanding();
  void RotateWhenMoving(float angleComparison);
  void SendLockTarget(const std::string& guid);
  void SetWeapon(int id, int state, bool ignoreAnimator);
  void SetWear(int id, int state, bool setbonus);
  void UnEquipWeapon();
  void UnEquipWear(int slotIndex);
  void SyncEvent(int globalIndex, const std::string& value);
  /// From the room's master to the other clients: the boss of that fog is placed and the fight is about to begin.
  void SendReadyBF(int index);

  /// Set once a guest has bound its copy of the entity to this stream.
  bool Created = false;
};
