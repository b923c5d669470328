#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {
class Animator;
class AudioSource;
class CharacterController;
class Collider;
class Object;
}  // namespace engine
class CharacterHairObject;
class CharacterSpecialObject;
class CharacterWrapperData;
class EntityWrapper;
class FootIK;
class HumanoidWrapper;
class RenderMeshCaller;
class SegmentBody;
class SkinWearObject;
class SubjectEntity;

/// The look of one character, built from pooled pieces: the body, one hair piece, up to two head specials, one worn
/// piece per wear slot, the body segments the worn pieces leave bare, and the weapon in hand. It applies an
/// appearance record to the body and writes every later edit back into that record, so the record always describes
/// what is shown. Entities and brains reach the body's parts through it.
class SkinComponent {
 public:
  /// Blend shapes a face may have at most; records naming others are read without them.
  static constexpr int kMaxBlendShapes = 64;
  /// The wear slots: `Armor` 0, `Legs` 1, `Helmet` 2, `Gloves` 3, `Cloak` 4, `Shield` 5.
  static constexpr int kLegsSlot = 1;
  static constexpr int kHelmetSlot = 2;
  static constexpr int kShieldSlot = 5;

  /// Takes a default humanoid body at once; the look is built later.
  SkinComponent();
  explicit SkinComponent(std::shared_ptr<CharacterWrapperData> characterWrapperData);
  /// Takes the body of a template and nothing else.
  explicit SkinComponent(int wrapperID);
  virtual ~SkinComponent() = default;

  engine::Ref<EntityWrapper> ENTITYWRAPPER;
  /// The entity's death operations, handed to the body's death-zone trigger.
  engine::Event<> DeadTrigger;
  bool Renderable = true;
  engine::Ref<SubjectEntity> CashedWeapon;
  std::shared_ptr<CharacterWrapperData> characterWrapperData;
  engine::Ref<CharacterHairObject> currentHr;
  engine::Ref<CharacterSpecialObject> firstSpecialHeadElement;
  int gender = 0;
  engine::Ref<CharacterSpecialObject> secondSpecialHeadElement;
  std::vector<engine::Ref<SkinWearObject>> wearObjects;
  std::vector<engine::Ref<SegmentBody>> segments;
  std::vector<int> dynamicIndxSb;
  bool PlayDeadSound = true;

  // Building and releasing the look.
  void ReSetWrapperData(std::shared_ptr<CharacterWrapperData> record);
  void ReInitWrapper();
  void SetWrapper(int wrapperID);
  void SetWrapperInfoOnly(std::shared_ptr<CharacterWrapperData> record);
  /// The same with a copy of an NPC template's record.
  void SetWrapperInfoOnly(const CharacterWrapperData& record);
  void ReturnUnusedPool();
  void ReturnInThePool() { ReturnUnusedPool(); }
  std::string SerializeCharacterWrapper() const;

  // Appearance edits.
  void SetSkinColor(float value);
  void SetEyeColor(const engine::Color& color);
  void SetEyeShadowColor(const engine::Color& color);
  void SetLipColor(const engine::Color& color);
  void SetEyeColorSaturate(float value);
  void SetEyeShadowColorSaturate(float value);
  void SetLipColorSaturate(float value);
  void SetHair(int hairObjectId);
  void SetHrColor(const engine::Color& color);
  void SetFirstSpecial(int id);
  void SetSecondSpecial(int id);
  void SetFirstSpecialColor(const engine::Color& color);
  void SetSecondSpecialColor(const engine::Color& color);
  void SetBlendShape(int index, float value);
  float GetBlendShapeValue(int index) const;

  // Wear and weapon.
  SkinWearObject* EquipWear(std::uint32_t wearID);
  SkinWearObject* SetWear(int subjId);
  void UnEquipWear(int slotNumber);
  void SetWearState(int i, int state);
  void ArmShield(bool canArm);
  void EnableHelmet(bool enable);
  void CustomMark(int slotIndex, bool enable);
  void DrawHR(bool enabled);
  void ShowHead(bool actived);
  void CollectInfoSegments();
  void ApplyBodySegments();
  SubjectEntity* SetWeapon(std::uint32_t weaponID);
  void UnEquipWeapon();
  void ChangeAnimationRuntimeController(int animatorIndex);
  void ChangeAnimationRuntimeController(const std::string& controller);

  // Body services.
  void SetSide(int team);
  void SetOnCharWrapperOwnerGUID(const std::string& guid);
  void DisableLockCollider(bool ally);
  void SetDeathCollision();
  void LookTarget(engine::Object* target);
  void ActiveIK(bool actived);
  void FullActive(bool enable);
  void SetRadiusAgr(float agrRange);
  void SetActiveAgrColliderPawn(bool enable);
  void SubscribePawn(engine::Action<const std::string&, bool> callback);
  bool CheckVisibility();
  int GetWrapperBloodDamage(int indexBloodDamage) const;
  int GetWrapperBloodCriticalDamage(int indexBloodDamage) const { return GetWrapperBloodDamage(indexBloodDamage); }
  void SetOnRightHand(engine::Object* transform);
  void SetOnLeftHand(engine::Object* transform);
  void SetOnHead(engine::Object* transform);
  void SetOnSpine(engine::Object* transform);

  // Read-only properties.
  EntityWrapper* GetWrapper() const { return ENTITYWRAPPER.Get(); }
  bool WrapperNullOrEmpty() const { return !ENTITYWRAPPER; }
  engine::Object* GetTransformWrapper() const;
  engine::Animator* GetAnimator() const;
  engine::CharacterController* GetCharacterController() const;
  engine::Object* GetHeadTransf() const;
  engine::AudioSource* GetHandSource() const;
  engine::AudioSource* GetWrapperSource() const;
  std::string GetDeathAudioKey() const;
  std::vector<engine::Ref<engine::Collider>> GetWrapperHitCollisions() const;
  engine::Collider* LockCollider() const;
  RenderMeshCaller* GetRenderCaller() const;
  SubjectEntity* GetCashedWeaponFromWrapper() const;
  bool SupportIK() const;
  bool LayersAvailable() const;
  bool NonCentralized() const;
  FootIK* FootIk() const;
  std::string GetWrapperGUID() const;
  int Team() const;
  int GetGender() const { return gender; }
  // The look shown, as the record holds it (a fresh record's values while none is held).
  float GetSkinColor() const;
  engine::Color GetHairColor() const;
  engine::Color GetEyeColor() const;
  engine::Color GetShadowEyeColor() const;
  engine::Color GetLipColor() const;
  engine::Color GetFirstSpecialColor() const;
  engine::Color GetSecondSpecialColor() const;
  int GetFirstSpecialId() const;
  int GetSecondSpecialId() const;
  const std::vector<float>& GetBlendShapes() const;

 private:
  const CharacterWrapperData& Record() const;
  HumanoidWrapper* Humanoid() const;
  /// Takes a body of that template from the pool and holds it.
  void TakeBody(int templateId);
  void EnableBody();
  void ApplyLook();
  void GiveBack(SubjectEntity* piece);
  void SetSpecial(engine::Ref<CharacterSpecialObject>& held, std::int32_t& storedId, const engine::Color& color,
                  int id);
  /// Shapes the hair and the head specials as the face is shaped.
  void FollowFace() const;
  int SafeSlot(int slot) const;
};
