#pragma once
#include <cstdint>

#include "engine/core/fields.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {
class Object;
}

/// A HUD control the player may move, as a window template lists it: its layout slot, the control, and its place
/// in the template.
class UIBindedButton {
 public:
  /// The layout slot (0 to 9; 9 is the joystick).
  std::int32_t index = 0;
  engine::Ref<engine::Object> BindedTransform;
  engine::Vec3 defaultPos{0};

  /// Puts the control at a saved place, or at its default one when the place is (0, 0, 0) (never moved).
  void Bind(const engine::Vec3& ps);

  void Fields(engine::FieldVisitor& v) {
    v("index", index);
    v("BindedTransform", BindedTransform);
    v("defaultPos", defaultPos);
  }
};
