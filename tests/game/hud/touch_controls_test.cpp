/*
 * Checks how the stick turns a raw offset into stepped movement: the larger axis snaps to 0, 0.5
 * or 1 with its sign kept, and the smaller one passes through unless CustomBool is set, which
 * snaps it too.
 */
#include <gtest/gtest.h>

#include "game/ui/hud/controls/joystick_controller.hpp"

namespace {

struct StickCase {
  const char* what;
  engine::Vec2 delta;
  bool locked;
  engine::Vec2 output;
};

// The stick's output for an input relative to its centre, as (horizontal, vertical).
TEST(JoystickController, QuantisesTheInputIntoWalkAndRun) {
  const StickCase cases[] = {
      {"inside the dead zone", {0.05f, -0.09f}, false, {0, 0}},
      {"a small push walks", {0.15f, 0}, false, {0.5f, -0.0f}},
      {"a push past the run boundary runs, the side axis kept", {1.0f, 0.2f}, false, {1, 0.2f}},
      {"locked on, the side axis is quantised", {1.0f, 0.2f}, true, {1, 0.5f}},
      {"locked on, a tiny side axis drops", {1.0f, 0.05f}, true, {1, 0}},
      {"equal axes: the vertical one dominates", {-0.5f, 0.5f}, false, {-0.5f, 1}},
      {"the side axis never exceeds the size", {0.2f, -0.25f}, false, {0.2f, -0.5f}},
  };
  for (const auto& c : cases) {
    JoystickController stick;
    stick.CustomBool = c.locked;
    auto output = stick.Output(c.delta);
    // The float comparison treats -0 and 0 as equal, so the sign of a zero axis does not matter.
    EXPECT_FLOAT_EQ(output.x, c.output.x) << c.what;
    EXPECT_FLOAT_EQ(output.y, c.output.y) << c.what;
  }
}

TEST(JoystickController, ClampsTheSecondValueByTheThresholds) {
  JoystickController stick;
  EXPECT_EQ(stick.ClampSecondValue(0.09f), 0);
  EXPECT_EQ(stick.ClampSecondValue(0.2f), 0.5f);
  EXPECT_EQ(stick.ClampSecondValue(0.33f), 0.33f);
  EXPECT_EQ(stick.ClampSecondValue(0.5f), 1);
}

}  // namespace
