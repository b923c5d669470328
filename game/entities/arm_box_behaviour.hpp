#pragma once
#include <string>
#include <vector>

#include "game/entities/effect_object.hpp"

namespace engine {
class WeaponTrail;
}

/// The hand hit box of an arm spell, on the right hand, the left hand or both: during the spell's attack segments
/// it hits each enemy once, through its trigger and through sweeps between the points of its hand trail, and shows
/// the trail for the segment's time.
class ArmBoxBehaviour : public EffectObject {
 public:
  static constexpr int kRightHand = 0, kLeftHand = 1, kBothHands = 2;
  /// The segment's box selection: this box, the second hand's, both.
  static constexpr int kThisBox = 0, kSecondBox = 1, kBothBoxes = 2;

  /// Called once per character hit; dropped when the box is switched off.
  engine::Event<EntityWrapper*> OnCollisedWrapper;
  int hand = kRightHand;
  /// The left-hand box of a pair.
  engine::Ref<ArmBoxBehaviour> secondHand;
  /// Switching this box's collider switches its second hand's too.
  bool masterARMB = false;
  engine::Ref<engine::Collider> HitboxCollider;
  engine::Vec3 handLocalPosition{0};
  engine::Quat quatRotation{1, 0, 0, 0};
  engine::Ref<engine::WeaponTrail> trail;
  /// Seconds added to the trail's shown time.
  float extraTime = 0.5f;
  int FriendlyTeam = -1;
  /// The layer mask of the sweeps; templates give the hit boxes' layer 16 as 65536.
  std::int32_t hitBoxLayer = 16;
  bool castEnabled = false;
  engine::Vec3 previosUPPointCast{0};
  std::vector<std::string> cashedGuids;

  void BindPos();
  void SetTeam(int team);
  void SetTime(float v);
  void InitTrails();
  void Resub() { cashedGuids.clear(); }
  void EnableCollider(bool act);
  /// Opens or closes a segment for the boxes selected.
  void EnableCollider(bool act, int wpBOX);
  bool CheckIfCollisMine(const engine::Collider& col) const { return IsIgnored(col); }
  void HitGUID(EntityWrapper& wrapper);
  /// One sweep from `from` toward `to`.
  void CastHandle(const engine::Vec3& from, const engine::Vec3& to);

  void Disable() override;
  void Enable() override;
  void FixedMove() override;
  void Init() override {}

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& col) override;
  void OnDisable() override;

 private:
  /// This box and, for a pair, its second hand.
  template <class F>
  void ForHands(F&& work);
  void OpenSegment(bool act);
};
