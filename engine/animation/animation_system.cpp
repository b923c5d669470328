/*
 * Drives animators and clip players from the scene loop. Install adds two hooks: the step hook
 * runs the animators in physics mode, and the frame hook runs the normal ones, then the unscaled
 * ones, then the clip players. Each pass takes a snapshot of what is active before it advances
 * anything.
 */
#include "engine/animation/animation_system.hpp"

#include "engine/animation/animation.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_runtime.hpp"
#include "engine/core/life.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/loop.hpp"

namespace engine {
namespace {

bool installed = false;
bool nothingDrawn = false;

// Each animator is looked at again just before it runs: an earlier one's events may have switched it off.
void Run(AnimatorUpdateMode mode, float seconds) {
  Borrowed<Animator*> all;
  Animator::All(*all);
  // Advancing one animator can destroy another, which would leave a raw pointer dangling, so the
  // list is turned into Refs before the first one runs.
  Borrowed<Ref<Animator>> animators;
  for (Animator* animator : *all)
    if (animator->UpdateMode() == mode) animators->emplace_back(animator);
  for (auto& animator : *animators)
    if (animator && animator->IsActiveAndEnabled() && animator->UpdateMode() == mode) animator->Advance(seconds);
}

}  // namespace

void AnimationSystem::Install() {
  // A second pair of hooks would advance everything twice a frame.
  if (installed) return;
  installed = true;
  SceneLoop::AddHook(Stage::StepAnimate, &AnimationSystem::StepAnimate);
  SceneLoop::AddHook(Stage::Animate, &AnimationSystem::Animate);
}

bool AnimationSystem::Installed() { return installed; }

void AnimationSystem::SetNothingDrawn(bool value) { nothingDrawn = value; }

bool AnimationSystem::NothingDrawn() { return nothingDrawn; }

void AnimationSystem::StepAnimate() { Run(AnimatorUpdateMode::AnimatePhysics, Time::DeltaTime()); }

void AnimationSystem::Animate() {
  Run(AnimatorUpdateMode::Normal, Time::DeltaTime());
  Run(AnimatorUpdateMode::UnscaledTime, Time::UnscaledDeltaTime());
  Borrowed<Animation*> all;
  Animation::All(*all);
  Borrowed<Ref<Animation>> players;
  // Held by Ref for the same reason as in Run: the events of one clip may destroy a later player.
  for (Animation* player : *all) players->emplace_back(player);
  for (auto& player : *players)
    if (player && player->IsActiveAndEnabled()) player->Advance(Time::DeltaTime());
}

}  // namespace engine
