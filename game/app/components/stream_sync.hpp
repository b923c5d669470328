#pragma once
#include "engine/animation/state_machine_behaviour.hpp"

/// On an animation state: keeps the float "FrameLayerSync" at the state's played fraction, so that another layer
/// can follow it.
class StreamSync : public engine::StateMachineBehaviour {
 public:
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};
