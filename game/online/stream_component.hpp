#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "services/rooms/net_value.hpp"

namespace services::rooms {
struct RpcCall;
enum class RpcTarget : std::uint8_t;
}  // namespace services::rooms
class CharacterEntity;

/// What an endpoint needs of its network view: ownership, the room's players, sending and destroying. The room
/// manager gives every carrier one over the room client; tests give their own.
class NetViewLink {
 public:
  using PlayerRef = services::rooms::PlayerRef;
  virtual ~NetViewLink() = default;
  virtual std::int32_t ViewId() const = 0;
  /// The local client owns the view.
  virtual bool IsMine() const = 0;
  virtual PlayerRef Owner() const = 0;
  virtual PlayerRef Local() const = 0;
  virtual PlayerRef Master() const = 0;
  /// A player's nickname (its main character's GUID); empty for nobody.
  virtual std::string Nickname(PlayerRef player) const = 0;
  virtual int PingMs() const = 0;
  /// Sends a call on the view; false when it cannot go out.
  virtual bool Send(const std::string& name, services::rooms::RpcTarget target, services::rooms::NetValues args,
                    PlayerRef one) = 0;
  virtual void RequestOwnership() = 0;
  /// Destroys the carrier: everywhere when owned here, else only here.
  virtual void Destroy() = 0;
};

/// One entity's network endpoint on its carrier object ("syncCube" for a player, "syncCubeMOB" for a mob). The
/// client that owns the view simulates the entity and streams its pose; every other client follows it. Each remote
/// call is one operation below that sends on one side and applies on the other: a call to others is sent when the
/// view is owned here and applied on a follower; a call to the owner is sent from a follower and applied at the
/// owner. Calls that arrive are checked against their table entry first: a malformed or forged one is dropped and
/// logged.
class StreamComponent : public engine::Component {
 public:
  using PlayerRef = services::rooms::PlayerRef;
  /// "no target" in lock-on calls.
  static constexpr const char* kNoTarget = "noTm";

  // Authored: set in the player carrier's template, clear in the mob carrier's.
  bool wantMessage = false;

  /// The entity this endpoint serves; unset until known.
  std::optional<std::string> cashedGUID;
  /// Mob endpoints: the nickname of the client that simulates the mob elsewhere; "" once a takeover was granted
  /// here; unset on the mob's creator.
  std::optional<std::string> cashedOwnerID;
  /// Runs with `cashedOwnerID` when a mob endpoint is destroyed.
  engine::Event<std::string> OnDestroyed;
  engine::Quat streamRotation{0, 0, 0, 0};
  /// The last position received from the entity's owner; (0, -999, 0) until the first arrives.
  engine::Vec3 streamVector{0, -999, 0};
  float getLastVertical = 0;
  float getLastHorizontal = 0;
  /// x: the controller's centre height; y: its height.
  engine::Vec2 getColliderHeight{0, 0};
  /// Follower: the mob endpoint is registered with its entity. Owner: a follower confirmed that.
  bool Created = false;
  /// The completion of a takeover this client asked for.
  engine::Action<> transfered;
  std::string latestLockGUID = kNoTarget;
  /// Set when a reward was confirmed to the owner.
  bool RewardSetted = false;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

  /// Connects the endpoint to its view; the room manager does it before the carrier's first frame.
  void SetLink(std::shared_ptr<NetViewLink> link);
  NetViewLink* Link() const { return link_.get(); }

  /// The entity is simulated here.
  bool IsMine() const;
  /// The view's owner is the room's master client.
  bool IsHost() const;
  engine::Vec3 getLastPosition() const { return streamVector; }
  engine::Quat getLastRotation() const { return streamRotation; }
  /// The GUID calls apply to; "" while unset.
  const std::string& Guid() const;

  // The pose.
  void SetTransformValues(engine::Vec3 position, engine::Quat rotation);
  void SetAnimatorAxis(float vertical, float horizontal);
  void SetColliderHeight(engine::Vec2 shape);
  /// The owner's turn to write the pose: position, rotation, both axes, the controller shape.
  void WriteStream(services::rooms::NetValues& out) const;
  /// A pose from the owner; reading stops at the first value of another kind or that is not finite.
  void ReadStream(services::rooms::StreamReader& reader);

  /// Checks a call that arrived on the view and applies it; a bad one is dropped and logged.
  void Receive(const services::rooms::RpcCall& call);
  /// The carrier: destroyed everywhere when owned here, else only here.
  void Destroy();

  // Ownership of mobs.
  void TransferOwnerForMine(engine::Action<> done);
  void OwnershipTransferred(PlayerRef previousOwner);
  void CanBeUsedAsMine();
  void SecondPassAfterGUID();

  // A. Attacks and moves.
  void ExecuteAttack(int attackNum);
  void ExecuteSprintAttack();
  void ExecuteDodgeAttack();
  void ExecuteParry();
  void ExecuteRoll(float forward, float side);
  void SendBlock(bool enabled);
  void WallBreak();
  void DisBalanced(float time, bool forward);
  void ExecuteBackStab();
  void AffectBackStabToOwner(engine::Vec3 position, engine::Quat rotation, int affectIndex);
  void AffectBackStab(engine::Vec3 position, engine::Quat rotation, int affectIndex);
  void ExecuteSealedSpell(int attackNum);
  // B. Spells, projectiles and effects.
  void CastSpell(int id, float castSpeed, int level);
  void RealiseSpell(int id, engine::Vec3 localPosition, engine::Quat localRotation, int syncIdentificator,
                    const std::string& targetGuid);
  void ArmRealiseSpell(int id, float segmentSyncTime);
  void PrepareNuke();
  void ShotNuke(engine::Vec3 start, engine::Vec3 forward, int syncId, const std::string& target);
  /// At the owner shows the hit effect on the target and tells the others to.
  void SetCollisionEffect(const std::string& target, int effect);
  void Effect_CustomBind(const std::string& master, int syncIdentificator, engine::Vec3 position, bool worldPos);
  void Effect_Final(const std::string& master, int syncIdentificator, engine::Vec3 position, const std::string& hit);
  void Effect_Disable(const std::string& master, int syncIdentificator);
  // C. Damage, hate and health.
  void SimpleDamage(const std::string& target, int damage, int disbalance, engine::Vec3 point, bool critical);
  void Damage(const std::string& target, int damage, int disbalance, int collEffectId, engine::Vec3 point,
              bool critical);
  void SimpleDamageAsOther(const std::string& sender, int damage, int disbalance, engine::Vec3 point, bool critical);
  void PureDamage(const std::string& sender, int damage);
  void AddHate(const std::string& sender, int value);
  void ManaBurn(int value);
  void ChangedCurrentPercentHp(float percent);
  /// At a replica sends the amounts to the entity's owner; at the owner applies them.
  void SendRestore(std::array<int, 3> values);
  // D. Statuses and defence.
  void SendAddStatusToHost(int metaID, int indexDefine, int level, const std::string& sender);
  void ShareCriticalView(int type, float time);
  void ShareRemove(int type);
  /// Publishes the entity's defence pair to the others.
  void SendDefence();
  void SetDefence(std::vector<std::int32_t> answer);
  void LoadDefence();
  void GetDefence(PlayerRef answer);
  // E. Equipment.
  void SetWear(int id, int state, bool setbonus);
  void SetWeapon(int id, int state, bool ignoreAnimator);
  void UnEquipWear(int slotIndex);
  void UnEquipWeapon();
  // F. Falls, death and resurrection.
  void SendFalling();
  void SendLanding();
  void HardLanding();
  void Death(const std::string& sender);
  void DeathByAffect();
  void Ressurection();
  void Resed();
  // G. Lock-on and turning.
  void SendLockTarget(const std::string& guid);
  void DropTarget();
  void RotateWhenMoving(float angleComparison);
  // H. Handshakes.
  void GetCharacterData(PlayerRef komy);
  void SetCharacterData(const std::string& guid, const std::string& wrapperData, std::vector<std::string> equiped,
                        std::vector<std::string> slotequipIndexes, int cwe, bool setbonus, const std::string& nickname);
  void SetGlobalProgress(int prog, std::vector<std::int32_t> bosses);
  void CallSetSide();
  void InsertSide(PlayerRef localPlayer);
  void SetSide(int team);
  void SetGUID(PlayerRef wantreciveve);
  void SetStreamerWithGuid(const std::string& guid);
  void CheckCreatedIfWanted();
  void GetStatsAI(PlayerRef wantreciveve);
  void SetState(int hp, float curRespTime, std::vector<std::string> agrList, std::vector<std::int32_t> damageList);
  void CanBeUsedFromOther(PlayerRef pl);
  void AnswerTransfer(bool result);
  void GetDataByJoin();
  void SetStatusMobs(PlayerRef komy, std::vector<bool> spawned, std::vector<bool> dead, std::vector<int> champions);
  // I. Chat and world events.
  /// Sends the text to every client of the room, this one included; each shows it in its HUD's chat after the
  /// sender's name.
  void SendChatMessage(const std::string& text);
  void GetChatMessage(const std::string& text);
  void SyncEvent(int globalIndex, const std::string& event);
  void SendReadyBF(int index);
  /// At the owner sends a layout spawn to the other clients; at the others creates the entry.
  void EnableFromTracking(int index, int tier);
  /// At the owner sends a layout despawn to the other clients; at the others removes the entity.
  void DisableFromTracking(const std::string& guid);
  // J. Accepted, sent by nothing.
  void ShareInvule(int metaID, int indexDefine, int level);
  void CriticalEnding(int type);
  void Restore(const std::string& ownerGUID, std::vector<std::int32_t> restore, int collEffectId);
  void SetReward(int lossgold);
  void RewardSettedCallback();

 private:
  /// Sends a call where its table entry says, or to `one` when it names a player (an answer); nothing when the view
  /// cannot send.
  void Send(const char* name, services::rooms::NetValues args = {}, PlayerRef one = {});
  /// The entity registered under `cashedGUID`; none when it is not.
  CharacterEntity* Entity() const;
  /// The local player, for requests that ask for an answer.
  PlayerRef LocalPlayer() const;
  void StartPlayer();
  void StartMob();

  std::shared_ptr<NetViewLink> link_;
  bool registeredForOwnership_ = false;
};
