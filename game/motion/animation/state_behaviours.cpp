/*
 * Plays the visual side effects of animator states: dissolving a body through the "_Clipp" value
 * of its materials, and changing the weight of the arm layers. The fade-out and the fade-in are
 * separate behaviours with their own material lists, linked by the animator's "Fadeway" flag,
 * which the fade-out raises and the restore reads and lowers. The fade-out advances in state
 * updates, while the restore and the temporary vanish run as routines on the entity manager.
 */
#include "game/motion/animation/state_behaviours.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/tween/tween.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/motion/animation/animator_component.hpp"

namespace {
const int kFadeway = engine::Animator::StringToHash("Fadeway");
const int kClipp = engine::Material::PropertyId("_Clipp");
constexpr float kLoweredArms = 0.01f;
constexpr float kArmsSeconds = 0.2f;

// Both lambdas test the handle on each call, so a tween that outlives its animator reads 0 and
// writes nothing.
void TweenLayer(engine::Animator& animator, int layer, float end) {
  engine::Ref<engine::Animator> handle(&animator);
  engine::Tweens::To([handle, layer] { return handle ? handle->GetLayerWeight(layer) : 0.0f; },
                     [handle, layer](float w) {
                       if (handle) handle->SetLayerWeight(layer, w);
                     },
                     end, kArmsSeconds)
      .SetId(AnimatorComponent::TweenId(animator))
      .SetTarget(animator);
}
}  // namespace

void FadewayMaterials::Collect(engine::Animator& animator, bool plainMeshes) {
  auto add = [this](engine::Renderer* renderer) {
    // Empty material slots are dropped here because SetClipp dereferences its entries without a
    // check.
    for (auto& material : renderer->SharedMaterials())
      if (material) materials_.push_back(material);
  };
  for (auto* renderer : animator.GetObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>()) add(renderer);
  if (plainMeshes)
    for (auto* renderer : animator.GetObject().GetComponentsInChildren<engine::MeshRenderer>()) add(renderer);
}

void FadewayMaterials::SetClipp(float value) const {
  for (auto& material : materials_) material->SetFloat(kClipp, value);
}

void FadewayRenderers::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  animator.SetBool(kFadeway, true);
  currentState = 1;
  collectedMats.Collect(animator, false);
  enableFadeway = true;
}

void FadewayRenderers::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  if (!enableFadeway) return;
  if (currentState >= 0) {
    // The value is tested before it is lowered, so the last write lands just below 0 and the next
    // update ends the fade. At a fixed step of 0.02 each update takes off 0.004, about 250 updates
    // in all.
    currentState -= 0.2f * engine::Time::FixedStep();
    collectedMats.SetClipp(currentState);
  } else {
    enableFadeway = false;
    animator.SetBool(kFadeway, true);
  }
}

void FadewayRenderers::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
  // A state left in mid-fade jumps to fully dissolved; a finished fade has already written its
  // last value.
  if (enableFadeway) collectedMats.SetClipp(0);
  enableFadeway = false;
  collectedMats.Clear();
  currentState = 1;
}

void FadewayRenderersRestore::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  // Read before it is lowered: the flag tells whether a fade-out came first, and lowering it makes
  // a second entry without a new fade return early.
  bool faded = animator.GetBool(kFadeway);
  animator.SetBool(kFadeway, false);
  if (!faded) return;
  currentState = 0;
  collectedMats.Collect(animator, false);
  enableFadeway = true;
  EntityManager::Current()->StartRoutine(FadeIn());
}

engine::Routine FadewayRenderersRestore::FadeIn() {
  while (enableFadeway) {
    // At a step of 0.02 each pass adds 0.01, about 100 frames. The last addition overshoots 1, so
    // the other branch writes exactly 1.
    if (currentState <= 1) {
      currentState += 0.5f * engine::Time::FixedStep();
      collectedMats.SetClipp(currentState);
    } else {
      collectedMats.SetClipp(1);
      collectedMats.Clear();
      currentState = 0;
      enableFadeway = false;
    }
    co_await engine::NextFrame();
  }
}

void FadewayTemporary::Fields(engine::FieldVisitor& v) { v("timefade", timefade); }

void FadewayTemporary::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  currentAnimator = &animator;
  collectedMats.Collect(animator, true);
  EntityManager::Current()->StartRoutine(Vanish());
}

engine::Routine FadewayTemporary::Vanish() {
  if (auto* animator = currentAnimator.Get()) animator->SetBool(kFadeway, true);
  collectedMats.SetClipp(0);
  // With timefade 1 the body is gone for 0.5 seconds. The animator may be destroyed meanwhile, so
  // it is looked up again afterwards.
  co_await engine::Seconds(timefade * 0.5f);
  if (auto* animator = currentAnimator.Get()) animator->SetBool(kFadeway, false);
  collectedMats.SetClipp(1);
  // Every entry gathers the materials anew, so the list is needed only until this last write.
  collectedMats.Clear();
}

void ArmsLayersDecreaser::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  if (!animator.GetBool(CharacterStaticInfo::HASHCODE_SUPPORTLAYERS)) return;
  // Killed once, before both tweens start: they carry this same id, so a kill between them would
  // stop the first.
  engine::Tweens::Kill(AnimatorComponent::TweenId(animator));
  TweenLayer(animator, AnimatorComponent::kHandsLayer, kLoweredArms);
  TweenLayer(animator, AnimatorComponent::kLeftArmLayer, kLoweredArms);
}

void ArmsLayerRestore::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  if (!animator.GetBool(CharacterStaticInfo::HASHCODE_SUPPORTLAYERS)) return;
  engine::Tweens::Kill(AnimatorComponent::TweenId(animator));
  TweenLayer(animator, AnimatorComponent::kHandsLayer, 1);
}

TARNMAIN_STATE_BEHAVIOUR(FadewayRenderers);
TARNMAIN_STATE_BEHAVIOUR(FadewayRenderersRestore);
TARNMAIN_STATE_BEHAVIOUR(FadewayTemporary);
TARNMAIN_STATE_BEHAVIOUR(ArmsLayersDecreaser);
TARNMAIN_STATE_BEHAVIOUR(ArmsLayerRestore);
