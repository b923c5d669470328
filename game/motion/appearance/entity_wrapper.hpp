#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/motion/appearance/simple_wrapper.hpp"

namespace engine {
class BoxCollider;
class CharacterController;
class Collider;
class SkinnedMeshRenderer;
}  // namespace engine

/// Relays the visibility of the skinned mesh it sits on; mobs sleep while their body is unseen.
class RenderMeshCaller : public engine::Component {
 public:
  engine::Action<bool> triggerView;

  bool CurrenVisible() const;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;
};

/// The scene-side body of a character: the attachment points (hands, spine, head), the colliders that matter to
/// combat (the controller, the hit colliders, the lock-on collider), the blood effects, the death sound, and two
/// trigger duties: death zones and, for mobs, an aggression box.
class EntityWrapper : public SimpleWrapper {
 public:
  /// The physics layer of death zones.
  static constexpr int kDeathZoneLayer = 10;
  /// The physics layer of character anchors.
  static constexpr int kAnchorLayer = 2;

  EntityWrapper();

  engine::Ref<engine::CharacterController> CharacterController;
  /// Aggression callback (the GUID of the body that came near, false).
  engine::Action<const std::string&, bool> triggerBySelfCol;
  engine::Ref<::RenderMeshCaller> RenderMeshCaller;
  engine::Ref<engine::BoxCollider> agrCollider;
  /// The model's own weapon (bare hands or claws), used when no weapon item is equipped.
  engine::Ref<SubjectEntity> WeaponByWrapper;
  engine::Ref<engine::Collider> LockCollider;
  /// Pool ids of the blood effects: 0 serves critical hits, 1 the others.
  std::vector<std::int32_t> bloodDamage;
  std::string AudioDeathClip;
  std::string ArticleSoundFootSfx;
  engine::Ref<engine::Object> headTransform;
  engine::Ref<engine::Object> L_Hand_Anchor;
  bool SupportAnimatorLayers = true;
  /// Carries the audio source used as the entity's hand audio.
  engine::Ref<engine::Object> R_Hand_Anchor;
  engine::Ref<engine::Object> SpineTransform;
  std::vector<engine::Ref<engine::Collider>> HitCollisions;
  /// Death-zone callbacks; the appearance component hands the entity's list over.
  engine::Event<> ForceDeadAction;
  bool SupportIK = true;
  bool NotCentrializeLockTarget = false;

  void SetOnRightHand(engine::Object* rHandObject);
  void SetOnLeftHand(engine::Object* lHandObject);
  void SetOnSpine(engine::Object* ob);
  void SetObjectOnHead(engine::Object* hairObject);
  engine::Object* GetHeadTransform() const { return headTransform.Get(); }
  engine::AudioSource* GetHandSource() const;
  void SetOwnerGUID(const std::string& guid) { OwnerGUID = guid; }
  /// Sizes the aggression box, made on first use and disabled until `EnableAgrCollider`.
  void SetRadiusAgr(float radius);
  void EnableAgrCollider(bool en);
  void FullActive(bool enable);

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& col) override;
};
