/*
 * Places a HUD control in its parent's frame, reading a zero position as unset.
 */
#include "game/ui/hud/ui_binded_button.hpp"

#include "engine/scene/object.hpp"

void UIBindedButton::Bind(const engine::Vec3& ps) {
  auto* control = BindedTransform.Get();
  if (!control) return;
  control->SetLocalPosition(ps == engine::Vec3(0) ? defaultPos : ps);
}
