#pragma once
#include "engine/core/action.hpp"
#include "engine/scene/component.hpp"

/// The dialogue marker a quest places where a task needs a conversation; using it runs its single action.
class InteractiveQuestStartDialogue : public engine::Component {
 public:
  /// Moves the marker there, gives it a fresh id, sets its use action and activates it.
  void SetActionUse(float x, float y, float z, engine::Action<> action);
  /// Deactivates the marker and hides its use prompt.
  void Disable();
};
