#pragma once
#include <array>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/widgets/pointer.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/hud/ui_binded_button.hpp"

/// The layout editor (window 45): draggable copies of the HUD's movable controls; saving stores each copy's place in
/// the settings record and moves the real controls at once. The copies sit in the same local frames as the HUD
/// controls of their slots.
///
/// Authored fields: "bbs", "joystickWidget", "fightWidgetTr", "joystickScaleMinMax", "fightWidgetScaleMinMax",
/// "fightWidgetLocalPosMinMax".
class UIButtonBindPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Open() override;

  void Redraw();
  void SaveLayout();
  void ResetLayout();
  /// Saves and closes.
  void SaveWE();

  std::vector<UIBindedButton> bbs;
  engine::Ref<engine::Object> joystickWidget;
  engine::Ref<engine::Object> fightWidgetTr;
  std::array<engine::Vec3, 2> joystickScaleMinMax{engine::Vec3(1), engine::Vec3(2)};
  std::array<engine::Vec3, 2> fightWidgetScaleMinMax{engine::Vec3(0.9f), engine::Vec3(1.05f)};
  std::array<engine::Vec3, 2> fightWidgetLocalPosMinMax{engine::Vec3(-250, 217.9974f, 0),
                                                        engine::Vec3(-309.3f, 267.2f, 0)};
};

/// Lets the player drag a control of the layout editor with one finger; the editor reads where it was left.
class DragInLayout : public engine::Component, public engine::PointerHandler {
 public:
  void OnDrag(const engine::Vec2& delta) override;
};
