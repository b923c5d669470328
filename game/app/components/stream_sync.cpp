/*
 * Copies the state's normalized time into an animator float on each state update.
 */
#include "game/app/components/stream_sync.hpp"

#include "engine/animation/animator.hpp"

void StreamSync::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
  animator.SetFloat("FrameLayerSync", state.normalizedTime);
}

TARNMAIN_STATE_BEHAVIOUR(StreamSync);
