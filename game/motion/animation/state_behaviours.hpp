#pragma once
#include <memory>
#include <vector>

#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Material;
}

/// The materials under an animator's object that a dissolve works on, and the dissolve itself.
class FadewayMaterials {
 public:
  /// Appends the materials of the active skinned meshes (and plain meshes, when asked) under the animator's object.
  void Collect(engine::Animator& animator, bool plainMeshes);
  /// "_Clipp" of every collected material: 1 shows the body whole, 0 dissolves it away.
  void SetClipp(float value) const;
  void Clear() { materials_.clear(); }
  bool Empty() const { return materials_.empty(); }

 private:
  std::vector<std::shared_ptr<engine::Material>> materials_;
};

/// Dissolves the body while its state plays; the body stays dissolved when the state is left early.
class FadewayRenderers : public engine::StateMachineBehaviour {
 public:
  bool enableFadeway = false;
  FadewayMaterials collectedMats;
  float currentState = 1;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

/// Brings a dissolved body back when its state is entered after a fade-out.
class FadewayRenderersRestore : public engine::StateMachineBehaviour {
 public:
  bool enableFadeway = false;
  FadewayMaterials collectedMats;
  float currentState = 0;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

 private:
  engine::Routine FadeIn();
};

/// Makes the body vanish for half of `timefade` seconds.
class FadewayTemporary : public engine::StateMachineBehaviour {
 public:
  FadewayMaterials collectedMats;
  float timefade = 1;
  engine::Ref<engine::Animator> currentAnimator;

  void Fields(engine::FieldVisitor& v) override;
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

 private:
  engine::Routine Vanish();
};

/// Lowers the hands and left-arm layers when an action state is entered.
class ArmsLayersDecreaser : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

/// Raises the hands layer again.
class ArmsLayerRestore : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};
