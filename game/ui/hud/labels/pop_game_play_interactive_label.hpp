#pragma once
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

/// An interaction prompt of the HUD: an icon and a text that a usable world object offers while the player stands
/// in its trigger. A tap runs the object's action; a drag longer than about 9 screen pixels in one step is a scroll,
/// not a tap.
///
/// Authored fields: "sprite", "label".
class PopGamePlayInteractiveLabel : public engine::Component, public engine::PointerHandler {
 public:
  /// Squared screen pixels of one drag step past which the press is no tap.
  static constexpr float kDragLimit = 80;

  void Fields(engine::FieldVisitor& v) override;
  void SetData(const engine::Vec3& point, const std::string& atlas, const std::string& spriteName,
               const std::string& text, engine::Action<> action);
  /// The use key: runs the action when one is set.
  void PressExt();

  void OnPress(bool down) override;
  void OnDrag(const engine::Vec2& delta) override;

  std::string GUID;
  engine::Ref<engine::Sprite> sprite;
  engine::Ref<engine::Label> label;
  engine::Action<> callback;
  bool nondragable = false;
  engine::Vec3 point{0};
};
