/*
 * Gives the input tests a clean Input and short helpers that push one event each. Helpers only
 * queue: nothing can be read until Frame refreshes Input. Because Input is static, it is reset
 * both before and after each test, inside the lifetime of the scene fixture.
 */
#pragma once
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

/// Input with bindings of the test's own, refreshed by hand a frame at a time.
class InputTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Input::Reset();
    engine::Input::SetScreen(800, 600);
  }
  void TearDown() override {
    engine::Input::Reset();
    SceneTest::TearDown();
  }
  // A failed ASSERT returns from this helper alone; the calling test goes on.
  void Bind(const std::string& json) {
    std::string errors;
    ASSERT_TRUE(engine::Input::ParseBindings(json, "bindings.json", &errors)) << errors;
  }
  static void Frame(float seconds = 0.05f) { engine::Input::Update(seconds); }
  static void Push(engine::InputEvent::Kind kind, engine::KeyCode key = engine::KeyCode::None) {
    engine::InputEvent event;
    event.kind = kind;
    event.key = key;
    engine::Input::Push(event);
  }
  // In derived tests this name hides the type, which they must write as engine::Touch.
  static void Touch(engine::InputEvent::Kind kind, int finger, engine::Vec2 position) {
    engine::InputEvent event;
    event.kind = kind;
    event.finger = finger;
    event.position = position;
    engine::Input::Push(event);
  }
  static void Pad(engine::InputEvent::Kind kind, engine::GamepadButton button) {
    engine::InputEvent event;
    event.kind = kind;
    event.gamepadButton = button;
    engine::Input::Push(event);
  }
  static void Stick(engine::GamepadAxis axis, float value) {
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::GamepadMove;
    event.gamepadAxis = axis;
    event.value = value;
    engine::Input::Push(event);
  }
};
