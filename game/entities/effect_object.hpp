#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/data/pool/subject_entity.hpp"

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
}  // namespace engine
class CharacterEntity;
class EntityWrapper;

/// Every visible or audible effect of combat: a pooled object that is placed or bound to a body part, enabled
/// (particles, sound, a life countdown), stepped each physics step by the entity registry, and returned to the pool
/// at the end of its life. Projectiles and hit volumes derive from it.
class EffectObject : public SubjectEntity {
 public:
  /// Called with the point of each hit.
  using OnCollisionSubmit = engine::Event<engine::Vec3>;
  /// Replaces a hit volume's own handling: the body hit and the point.
  using PrimaryHit = engine::Action<EntityWrapper*, engine::Vec3>;

  /// Seconds over which the effect's source fades in and out.
  static constexpr float kVolumeFade = 0.2f;

  /// The body part the release code binds the effect to: right hand, left hand, head, spine.
  bool OnHand = false;
  bool OnLeftHand = false;
  bool OnHead = false;
  bool OnBody = false;
  engine::Ref<engine::AudioSource> audioSource;
  std::string enableSoundKey;
  float enableSoundDelay = 0;
  float maxDifferenceRandomVolume = 1;
  engine::Ref<engine::ParticleSystem> pSystem;
  /// Seconds from `Enable` until the effect returns to the pool.
  float lifeTime = 1;
  /// Releasing the effect tells the caster's animator that the spell was released.
  bool wantBreakAnim = true;
  /// The releasing character's own hit colliders, never hit.
  std::vector<engine::Ref<engine::Collider>> ignored;
  /// True on the client that simulates the effect; the others follow its events.
  bool MASTER_BEHAVIOUR = true;
  int SyncIdentificator = 0;
  engine::Ref<CharacterEntity> masterEntity;
  bool callViewComponent = false;
  float cashedlifeTime = 0;
  bool moveOut = false;

  float GetLifeTime() const { return lifeTime; }
  void SetLifeTime(float value) { lifeTime = value; }
  void SetPosition(const engine::Vec3& position);
  void SetPosition(float x, float y, float z) { SetPosition(engine::Vec3(x, y, z)); }
  void SetRotation(const engine::Quat& lookRotation);
  /// Parents the effect and zeroes its local pose.
  void SetParent(engine::Object* transform);
  void SetZeroBind();
  void SetIgnore(std::vector<engine::Ref<engine::Collider>> colliders) { ignored = std::move(colliders); }
  /// Lists the effect among the effects its entity switches off when it dies or is destroyed.
  void SetMasterEntity(CharacterEntity* entity);
  void Set_MASTER_BEHAVIOUR(bool hostLogic) { MASTER_BEHAVIOUR = hostLogic; }
  void SetSoundKey(std::string key) { enableSoundKey = std::move(key); }
  /// Whether the collider is one of the releasing character's own.
  bool IsIgnored(const engine::Collider& collider) const;

  void Disable() override;
  void Enable() override;
  void FixedMove() override;
  virtual void CustomBind_Recieved(const engine::Vec3& /*pos*/, bool /*worldPos*/) {}
  virtual void Final_Recieved(const engine::Vec3& /*pos*/, const std::string& /*guid*/) {}
  virtual void Disable_Recieved() {}
  virtual void Init() {}
  /// Detaches the effect and hands it to the pool.
  virtual void ReturnToPool();

  /// Counts the ends of the effect's uses: each `Disable` closes one. A holder that remembers the count it saw can
  /// tell whether the effect it holds has since gone back to the pool.
  std::uint32_t UseCount() const { return useCount_; }
  /// The effect is registered for sync under that id for this use.
  void MarkSynced(int id);
  bool IsSynced() const { return synced_; }
  /// Runs the work at the start of the effect's next step, unless the use ends first.
  void ApplyAfterRelease(engine::Action<> work) { afterRelease_ = std::move(work); }

  /// What a collider entering a hit volume amounts to: whether to react at all, and the character body it belongs
  /// to, if any. Anchors (layer 2), the releasing character's own colliders and bodies of the friendly team are
  /// passed over.
  struct Entry {
    bool react = false;
    EntityWrapper* body = nullptr;
  };
  Entry Examine(engine::Collider& col, int friendlyTeam) const;

  /// Registrations with the registry's per-step list held now.
  int Registrations() const { return registrations_; }
  /// Removes one per-step registration.
  void Unregister();

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;

 private:
  void FadeSource(float from, float to);
  int registrations_ = 0;
  std::uint32_t useCount_ = 0;
  bool synced_ = false;
  engine::Action<> afterRelease_;

 protected:
  /// Runs the work left by `ApplyAfterRelease`; each step override calls it first.
  void RunAfterRelease();
};
