#pragma once
#include "engine/core/action.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Object;
}

/// The inventory tutorial (window 32): steps that point at places of the world and the interface.
class TutorialPopUp : public UIWindow {
 public:
  /// The place the current step points at.
  void LookPoint(engine::Object* point);
  /// Goes on to the next step.
  void Continue();
  /// Raised once the last step is done.
  engine::Event<> Completed;
};
