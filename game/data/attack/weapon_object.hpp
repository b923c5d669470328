#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/data/pool/subject_entity.hpp"

namespace engine {
class BoxCollider;
class Collider;
class MeshRenderer;
class Rigidbody;
class WeaponTrail;
}  // namespace engine

class WeaponObject;

/// Objects of a weapon chain, held in place: a swing picks some at each segment, and asks no memory for it.
class WeaponLinks {
 public:
  static constexpr std::size_t kMost = 4;
  void push_back(WeaponObject* link) {
    if (size_ < kMost) links_[size_++] = link;
  }
  WeaponObject* const* begin() const { return links_.data(); }
  WeaponObject* const* end() const { return links_.data() + size_; }
  std::size_t size() const { return size_; }
  WeaponObject* operator[](std::size_t i) const { return links_[i]; }

 private:
  std::array<WeaponObject*, kMost> links_{};
  std::size_t size_ = 0;
};

/// A pooled weapon: its trigger box and the sweep of its blade report each character hit once per hit segment of
/// a swing. A weapon may be a chain of up to four objects (dual weapons): this one and, while `useSecond` is set,
/// its `secondWeaponObject`, whose own second, and so on.
class WeaponObject : public SubjectEntity {
 public:
  /// The layer of characters' hit boxes.
  static constexpr int kHitBoxLayer = 16;
  /// Layers a blade never hits: the backstab targets and the ignored layer.
  static constexpr int kIgnoredLayerA = 2, kIgnoredLayerB = 17;
  /// Rim width of an enchanted and of a plain weapon.
  static constexpr float kEnchantRim = 8.04f, kPlainRim = 15;

  // Authored on the weapon's template.
  std::int32_t WeaponType = 0;
  engine::Ref<engine::BoxCollider> hitCollision;
  /// Two points along the blade; entry 1 leads, and its path is swept.
  std::vector<engine::Ref<engine::Object>> SchemePoints;
  std::int32_t hitBoxLayer = kHitBoxLayer;
  /// Pool id of the spark shown where the blade meets anything but a hit box.
  std::int32_t sparkLink = -1;
  bool useSecond = false;
  engine::Ref<WeaponObject> secondWeaponObject;
  /// Goes into the left hand.
  bool Inverse = false;
  /// Wielding it raises the shield arm.
  bool CustomMark = false;
  /// Above 0: a launcher, whose attacks shoot this pooled projectile.
  std::int32_t SubjectNukeID = 0;
  /// Local place and rotation in the hand; entry 1 for gender 0, entry 2 for gender 1.
  std::vector<engine::Vec3> posFGenderBind = std::vector<engine::Vec3>(3, engine::Vec3(0));
  std::vector<engine::Vec3> rotFGenderBind = std::vector<engine::Vec3>(3, engine::Vec3(0));
  engine::Ref<engine::MeshRenderer> EnchantEffect;
  engine::Ref<engine::Rigidbody> rgb;
  engine::Ref<engine::WeaponTrail> xWeaponTrail;

  // Per wielder.
  /// Characters of this team are never hit; -1 for none.
  int friendlyTeam = -1;
  /// The wielder's own hit boxes.
  std::vector<engine::Ref<engine::Collider>> ignored;
  /// Characters reported in the current segment: the first `cashedCount` of `cashedGuids`. Those after them are
  /// texts of earlier segments, kept so that the next reports reuse their room.
  std::vector<std::string> cashedGuids;
  std::size_t cashedCount = 0;
  /// The hit report: GUID, point, and false.
  engine::Action<std::string, engine::Vec3, bool> colliseed;
  bool castEnabled = false;
  engine::Vec3 previosUPPointCast{0};
  bool sparksUsed = false;
  /// Reactions to a swing stopped by a wall, which wielders subscribe to; the blade itself never raises it, since
  /// what its box meets need be no wall. Cleared when the weapon is disabled.
  engine::Event<> OnWallBreaked;

  /// Sets the hit report on every object of the chain.
  void CollisedWrapper(engine::Action<std::string, engine::Vec3, bool> report);
  void FriendlyTeam(int team);
  void SetIgnore(const std::vector<engine::Ref<engine::Collider>>& colliders);
  /// Switches hit detection on or off; off also switches the rest of the chain off.
  void EnableCollision(bool enable);
  /// Forgets the characters reported so far.
  void ClearBeginEnable() { cashedCount = 0; }
  /// The sweep of one physics step.
  void IUpdate(float tick);
  /// One ray of the sweep.
  void CastHandle(engine::Vec3 from, engine::Vec3 to);
  bool CheckIfCollisMine(const engine::Collider& collider) const;
  /// Reports a character once per segment.
  void HitGUID(const std::string& guid, engine::Vec3 point);
  /// Shows the trail: 0 this object, 1 the second only, any other value both.
  void ShowXTrail(float timeEnabled, int wBox);
  void ClearTrail();
  void SetEnchantValue(int state, engine::Color colour);
  void BindPos(int i);
  void Show(bool showing);
  /// The objects of the chain a hit segment's weapon box number selects.
  WeaponLinks SelectByBox(int weaponBoxNumber);
  /// The chain: this object and the seconds that follow while `useSecond` is set, four at most.
  WeaponLinks Chain();

  void Enable() override;
  void Disable() override;
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  WeaponObject* Second() const { return useSecond ? secondWeaponObject.Get() : nullptr; }
  /// The character of a hit box that this weapon may hit; none for a friend or a box of no character.
  class EntityWrapper* HittableOwner(const engine::Collider& collider) const;
};
