/*
 * Carries a pooled effect through one use: posed or bound, enabled, counted down on physics steps
 * and handed back. Enable starts particles and sound and registers the object for FixedMove, which
 * runs any late work and then spends the life time until ReturnToPool. Disable undoes this and
 * raises the use count, which tells holders such as EffectViewComponent that their use is over.
 * Sync mark and late work belong to one use, so they must be set after the previous Disable.
 */
#include "game/entities/effect_object.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/tween/tween.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/audio/audio_manager.hpp"

// Only settings are visited; the state of a single use, such as the master entity or the remaining
// life, is not.
void EffectObject::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("OnHand", OnHand);
  v("OnLeftHand", OnLeftHand);
  v("OnHead", OnHead);
  v("OnBody", OnBody);
  v("audioSource", audioSource);
  v("enableSoundKey", enableSoundKey);
  v("enableSoundDelay", enableSoundDelay);
  v("maxDifferenceRandomVolume", maxDifferenceRandomVolume);
  v("pSystem", pSystem);
  v("lifeTime", lifeTime);
  v("wantBreakAnim", wantBreakAnim);
}

void EffectObject::OnCreate() {
  if (auto* particles = pSystem.Get()) particles->Stop(true);
  Init();
}

void EffectObject::SetPosition(const engine::Vec3& position) { SceneObject().SetPosition(position); }
void EffectObject::SetRotation(const engine::Quat& lookRotation) { SceneObject().SetRotation(lookRotation); }

// The local pose is cleared after attaching, so a position or rotation set before this call is
// lost; set it afterwards.
void EffectObject::SetParent(engine::Object* transform) {
  SceneObject().SetParent(transform, true);
  SetZeroBind();
}

void EffectObject::SetZeroBind() {
  SceneObject().SetLocalPosition(engine::Vec3(0));
  SceneObject().SetLocalRotation(engine::Quat(1, 0, 0, 0));
}

// The entity's list records the current use, so this must be called anew for each use. The flag
// makes Disable report back to that list.
void EffectObject::SetMasterEntity(CharacterEntity* entity) {
  masterEntity = entity;
  callViewComponent = entity != nullptr;
  if (entity && entity->EffectViewComponent) entity->EffectViewComponent->AddToUnbindedCollisionEffects(this);
}

void EffectObject::MarkSynced(int id) {
  SyncIdentificator = id;
  synced_ = true;
}

void EffectObject::RunAfterRelease() {
  if (afterRelease_.Empty()) return;
  // The work is moved out before it runs, so that work it schedules itself is not wiped
  // afterwards.
  auto work = std::move(afterRelease_);
  afterRelease_ = nullptr;
  work();
}

bool EffectObject::IsIgnored(const engine::Collider& collider) const {
  for (auto& own : ignored)
    if (own.Get() == &collider) return true;
  return false;
}

EffectObject::Entry EffectObject::Examine(engine::Collider& col, int friendlyTeam) const {
  if (col.GetObject().Layer() == EntityWrapper::kAnchorLayer || IsIgnored(col)) return {};
  auto* body = col.GetObject().GetComponentInParent<EntityWrapper>();
  if (body && body->Team == friendlyTeam) return {};
  // A collider without a character body still counts as a hit, with a null body.
  return {true, body};
}

void EffectObject::FadeSource(float from, float to) {
  auto* source = audioSource.Get();
  if (!source) return;
  source->SetVolume(from);
  // The tween can outlast the source, so its callbacks hold a Ref and check it.
  engine::Ref<engine::AudioSource> target(source);
  engine::Tweens::To([target] { return target ? target->Volume() : 0.0f; },
                     [target](float volume) {
                       if (target) target->SetVolume(volume);
                     },
                     to, kVolumeFade)
      .SetTarget(*source);
}

void EffectObject::Enable() {
  cashedlifeTime = lifeTime;
  SceneObject().SetActive(true);
  if (auto* particles = pSystem.Get()) {
    particles->GetObject().SetActive(true);
    particles->Play(true);
  }
  if (auto* source = audioSource.Get()) {
    FadeSource(0, 1);
    AudioManager::Current()->PlaySoundDelayed(source, enableSoundKey, enableSoundDelay, maxDifferenceRandomVolume,
                                              engine::Random::Range(25, 125));
  }
  moveOut = true;
  // Counts each registration, so that an effect enabled twice is removed twice by Disable.
  ++registrations_;
  EntityManager::Current()->AddSubjectForFixedMove(this);
}

void EffectObject::FixedMove() {
  RunAfterRelease();
  if (!moveOut) return;
  // With a life of 1 second and steps of 0.02, the effect goes back after about 50 steps.
  cashedlifeTime -= engine::Time::FixedStep();
  if (cashedlifeTime <= 0) ReturnToPool();
}

void EffectObject::ReturnToPool() {
  // Detached on the scene object directly, which skips the zeroing in SetParent, so that the
  // pooled object does not stay under a character.
  SceneObject().SetParent(nullptr, true);
  EntityObjectsSystem::Current()->ReturnToPool(this);
}

void EffectObject::Unregister() {
  if (registrations_ <= 0) return;
  --registrations_;
  EntityManager::Current()->RemoveSubjectForFixedMove(this);
}

void EffectObject::Disable() {
  if (auto* source = audioSource.Get()) {
    engine::Ref<engine::AudioSource> target(source);
    engine::Tweens::To([target] { return target ? target->Volume() : 0.0f; },
                       [target](float volume) {
                         if (target) target->SetVolume(volume);
                       },
                       0.0f, kVolumeFade)
        .SetTarget(*source);
    source->SetClip(nullptr);
  }
  while (registrations_ > 0) Unregister();
  if (auto* particles = pSystem.Get()) particles->Stop(true);
  if (callViewComponent) {
    // Lowered before the call, so the list hears of the end once per use.
    callViewComponent = false;
    if (auto* master = masterEntity.Get(); master && master->EffectViewComponent)
      master->EffectViewComponent->EffectObjectEnded(this);
  }
  // The use ends here: holders of this use let go, and its sync registration and late work lapse with it.
  ++useCount_;
  synced_ = false;
  afterRelease_ = nullptr;
  SceneObject().SetActive(false);
}

TARNMAIN_COMPONENT(EffectObject);
