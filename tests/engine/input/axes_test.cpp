/*
 * Feeds keys, sticks, mouse movement and text to Input and checks the axes and numbered buttons
 * that JSON bindings make of them. Pushed events wait until the next Frame, so a test pushes, runs
 * one or more frames and then reads. A frame is 0.05 s unless told otherwise, so the expected
 * values follow from the bound rates: rate times 0.05 is the change per frame. Input's state is
 * static, so the bindings are set anew before each test; the last test replaces them with those of
 * the content folder.
 */
#include <fstream>
#include <sstream>

#include "tests/engine/input/input_fixture.hpp"

using namespace engine;
using Kind = InputEvent::Kind;

namespace {

// "Move" is listed twice on purpose: entries with one name are sources of one axis, here keys and
// a stick. "Side" has the same rates as "Move" but no "snap", so the two can be compared. Changing
// a rate, dead zone or sensitivity here changes the numbers expected in the tests below.
constexpr const char* kBindings = R"({
  "axes": [
    {"name": "Move", "type": "keys", "positive": "w", "negative": "s", "sensitivity": 4, "gravity": 2, "snap": true},
    {"name": "Move", "type": "joystick", "axis": "lefty", "deadZone": 0.2, "sensitivity": 1},
    {"name": "Side", "type": "keys", "positive": "d", "negative": "a", "sensitivity": 4, "gravity": 2},
    {"name": "Flip", "type": "joystick", "axis": "rightx", "invert": true},
    {"name": "Pad", "type": "joystick", "axis": "dpadx"},
    {"name": "Look", "type": "mouse", "axis": "x", "sensitivity": 0.5},
    {"name": "Zoom", "type": "mouse", "axis": "wheel", "sensitivity": 1}
  ],
  "buttons": [
    {"button": 5, "gamepad": "rightshoulder", "keys": ["j", "mouse 1"]},
    {"button": 6, "gamepad": "back", "keys": ["left shift"], "whileAxes": ["Move", "Side"]}
  ]
})";

class AxesTest : public InputTest {
 protected:
  // The base set-up resets Input, so binding has to come after it.
  void SetUp() override {
    InputTest::SetUp();
    Bind(kBindings);
  }
};

}  // namespace

TEST_F(AxesTest, KeyAxesRampUpFallBackAndRestAtExactlyZero) {
  Push(Kind::KeyDown, KeyCode::W);
  // The raw value jumps to 1 on the first frame, while the smoothed one climbs by 4 * 0.05 = 0.2 a
  // frame and stops at 1.
  struct Step {
    float value, raw;
  };
  // 4 units a second up, 2 down, at 0.05 s a frame.
  for (Step step : {Step{0.2f, 1}, Step{0.4f, 1}, Step{0.6f, 1}, Step{0.8f, 1}, Step{1, 1}, Step{1, 1}}) {
    Frame();
    EXPECT_NEAR(Input::GetAxis("Move"), step.value, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("Move"), step.raw);
  }
  Push(Kind::KeyUp, KeyCode::W);
  // Falling takes 2 * 0.05 = 0.1 a frame, so nine frames bring 1 down to 0.1. The tenth reaches
  // zero and the eleventh shows that it stays there, compared exactly because callers may test an
  // axis against 0.
  for (int i = 0; i < 9; ++i) Frame();
  EXPECT_NEAR(Input::GetAxis("Move"), 0.1f, 1e-5);
  Frame();
  Frame();
  EXPECT_EQ(Input::GetAxis("Move"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Move"), 0.0f);
}

TEST_F(AxesTest, SnapJumpsToZeroOnTheOppositeKeyAndBothKeysCancel) {
  Push(Kind::KeyDown, KeyCode::W);
  Push(Kind::KeyDown, KeyCode::D);
  // Five frames at 0.2 each bring both axes to 1 before the keys change.
  for (int i = 0; i < 5; ++i) Frame();
  Push(Kind::KeyUp, KeyCode::W);
  Push(Kind::KeyDown, KeyCode::S);
  Push(Kind::KeyDown, KeyCode::A);
  // W is let go, so "Move" has only its opposite key: it snaps from 1 to 0 and takes one step, to
  // -0.2. D is still held beside A, so "Side" has a raw value of 0 and falls by one gravity step,
  // from 1 to 0.9.
  Frame();
  EXPECT_NEAR(Input::GetAxis("Move"), -0.2f, 1e-5) << "snapping";
  EXPECT_NEAR(Input::GetAxis("Side"), 0.9f, 1e-5) << "falling back while both keys are held";
  EXPECT_EQ(Input::GetAxisRaw("Side"), 0);
}

TEST_F(AxesTest, SticksHaveADeadZoneAndTheStrongestSourceWins) {
  struct Case {
    float stick, expected;
  };
  // The range outside the dead zone is stretched to start from 0: (0.6 - 0.2) / (1 - 0.2) = 0.5. A
  // stick exactly at 0.2 still reads 0, and the ends still reach -1 and 1.
  for (Case c : {Case{0.1f, 0}, Case{0.2f, 0}, Case{0.6f, 0.5f}, Case{-1, -1}, Case{1, 1}}) {
    Stick(GamepadAxis::LeftY, c.stick);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Move"), c.expected, 1e-5) << c.stick;
  }
  // The stick asks for 0.5 and the key, after five frames, for -1. The source with the larger
  // magnitude is taken whole; a sum would give -0.5.
  Stick(GamepadAxis::LeftY, 0.6f);
  Push(Kind::KeyDown, KeyCode::S);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_NEAR(Input::GetAxis("Move"), -1, 1e-5) << "the key's full value outweighs the stick's half";
  Stick(GamepadAxis::RightX, 0.5f);
  Pad(Kind::GamepadDown, GamepadButton::DPadLeft);
  Frame();
  // Only a bound is checked, because "Flip" names no dead zone of its own and the reading depends
  // on the default.
  EXPECT_LT(Input::GetAxis("Flip"), -0.4f);
  // The directional pad is made of buttons, so its axis goes straight to a full value and back to
  // 0 without a ramp.
  EXPECT_EQ(Input::GetAxis("Pad"), -1);
  Pad(Kind::GamepadUp, GamepadButton::DPadLeft);
  Frame();
  EXPECT_EQ(Input::GetAxis("Pad"), 0);
}

TEST_F(AxesTest, MouseAxesFollowTheMovementOfTheFrame) {
  InputEvent move;
  move.kind = Kind::MouseMove;
  move.position = {100, 100};
  Input::Push(move);
  // This frame settles a known pointer position, so that the next movement is measured from (100,
  // 100).
  Frame();
  move.position = {130, 90};
  Input::Push(move);
  InputEvent wheel;
  wheel.kind = Kind::MouseWheel;
  wheel.delta = {0, 2};
  Input::Push(wheel);
  Frame();
  // The pointer moved 30 pixels across, times the sensitivity of 0.5. Mouse axes are not scaled by
  // the frame's time, and they drop to 0 on a frame without movement.
  EXPECT_FLOAT_EQ(Input::GetAxis("Look"), 15);
  EXPECT_FLOAT_EQ(Input::GetAxis("Zoom"), 2);
  EXPECT_EQ(Input::MouseDelta(), Vec2(30, -10));
  Frame();
  EXPECT_EQ(Input::GetAxis("Look"), 0);
  EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0));
}

TEST_F(AxesTest, AnUnknownAxisReadsZeroAndIsReportedOnce) {
  // Two reads of the same unknown name may log one error between them.
  expectedErrors = 1;
  Frame();
  EXPECT_EQ(Input::GetAxis("Nothing"), 0);
  EXPECT_EQ(Input::GetAxis("Nothing"), 0);
  EXPECT_FALSE(Input::HasAxis("Nothing"));
  EXPECT_TRUE(Input::HasAxis("Move"));
}

TEST_F(AxesTest, JoystickButtonsComeFromTheGamepadAndFromKeys) {
  for (bool byKey : {false, true}) {
    if (byKey) {
      Push(Kind::KeyDown, KeyCode::J);
    } else {
      Pad(Kind::GamepadDown, GamepadButton::RightShoulder);
    }
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(JoystickButton(5))) << byKey;
    // Each button answers to two codes: 330 + 5 for any joystick and 350 + 5 for the first, which
    // is what JoystickButton gives.
    EXPECT_TRUE(Input::GetKey(static_cast<KeyCode>(335))) << "any joystick's button 5 too";
    Frame();
    EXPECT_TRUE(Input::GetKey(JoystickButton(5)));
    EXPECT_FALSE(Input::GetKeyDown(JoystickButton(5)));
    // Each pass lets its source go again, so the second one starts with the button up and can see
    // it go down.
    if (byKey) {
      Push(Kind::KeyUp, KeyCode::J);
    } else {
      Pad(Kind::GamepadUp, GamepadButton::RightShoulder);
    }
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(JoystickButton(5))) << byKey;
  }
  InputEvent right;
  right.kind = Kind::MouseDown;
  right.button = 1;
  Input::Push(right);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(JoystickButton(5))) << "a mouse button can feed a button too";
}

TEST_F(AxesTest, AButtonTiedToMovementGoesDownOnceTheMoveBegins) {
  Push(Kind::KeyDown, KeyCode::LeftShift);
  Frame();
  EXPECT_FALSE(Input::GetKey(JoystickButton(6))) << "standing still";
  // "whileAxes" holds the bound key back until one of the named axes leaves zero. Shift is already
  // down, so the button's press comes from the movement, not from a key event.
  Push(Kind::KeyDown, KeyCode::W);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(JoystickButton(6)));
  Push(Kind::KeyUp, KeyCode::W);
  int frames = 0;
  // One frame of W gave 0.2, which takes two frames to fall back to 0. The loop stops on the very
  // frame the button is released, so the release can still be read after it; the cap keeps a
  // button that never rises from hanging the test.
  while (Input::GetKey(JoystickButton(6)) && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_TRUE(Input::GetKeyUp(JoystickButton(6)));
  EXPECT_EQ(Input::GetAxis("Move"), 0) << "it goes up when the move has come to rest";
}

TEST_F(AxesTest, ATextFieldWithFocusMutesTheKeysOfTheBindings) {
  Input::SetTextFocus(true);
  Push(Kind::KeyDown, KeyCode::W);
  Push(Kind::KeyDown, KeyCode::J);
  InputEvent text;
  text.kind = Kind::Text;
  text.text = "wj";
  Input::Push(text);
  // This button is bound to the same number as left shift, but "Move" rests at 0 here and the
  // button still goes down: "whileAxes" restrains the keys, not the gamepad.
  Pad(Kind::GamepadDown, GamepadButton::Back);
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "a text field still reads its keys";
  EXPECT_EQ(Input::TypedText(), "wj");
  EXPECT_EQ(Input::GetAxis("Move"), 0);
  EXPECT_FALSE(Input::GetKey(JoystickButton(5)));
  EXPECT_TRUE(Input::GetKey(JoystickButton(6))) << "the gamepad is not muted";
  Input::SetTextFocus(false);
  // No key is pressed again. W and J are still held, so the bindings pick them up once the focus
  // is gone, and the button reports a fresh press.
  Frame();
  EXPECT_GT(Input::GetAxis("Move"), 0);
  EXPECT_TRUE(Input::GetKeyDown(JoystickButton(5)));
  EXPECT_EQ(Input::TypedText(), "");
}

TEST_F(AxesTest, BadBindingsAreRefusedWithTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* place;
  };
  // Each message must name the file and the place, with indexes from 0: "jj" is the second key, so
  // keys[1]. Buttons run to 19, an unknown field is refused by its name, and JSON cut short is
  // reported by line.
  for (Case c : {Case{R"({"axes": [{"name": "A", "type": "wheel"}]})", "axes[0].type"},
                 Case{R"({"axes": [{"name": "A", "positive": "shift"}]})", "axes[0].positive"},
                 Case{R"({"axes": [{"name": "A", "type": "joystick", "axis": "up"}]})", "axes[0].axis"},
                 Case{R"({"axes": [{"type": "keys"}]})", "axes[0].name"},
                 Case{R"({"buttons": [{"button": 20}]})", "buttons[0].button"},
                 Case{R"({"buttons": [{"button": 1, "gamepad": "triangle"}]})", "buttons[0].gamepad"},
                 Case{R"({"buttons": [{"button": 1, "keys": ["j", "jj"]}]})", "buttons[0].keys[1]"},
                 Case{R"({"buttons": [{"button": 1, "whileAxes": ["Nope"]}]})", "buttons[0].whileAxes[0]"},
                 Case{R"({"axes": [{"name": "A", "gravityy": 1}]})", "gravityy"}, Case{R"({"axes": [)", "line"}}) {
    std::string errors;
    EXPECT_FALSE(Input::ParseBindings(c.json, "input/bad.json", &errors)) << c.json;
    EXPECT_NE(errors.find("input/bad.json"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.place), std::string::npos) << c.json << " -> " << errors;
  }
  EXPECT_TRUE(Input::HasAxis("Move")) << "refused bindings leave the old ones in place";
}

TEST_F(AxesTest, TheShippedBindingsPutTheGamepadOnTheKeys) {
  std::ifstream file(std::string(TARNMAIN_CONTENT_DIR) + "/input/bindings.json");
  std::stringstream text;
  text << file.rdbuf();
  Bind(text.str());
  struct Case {
    KeyCode key;
    const char* axis;
    float sign;
  };
  // Ten frames are half a second, in which each axis must reach its full value and then return to
  // exactly 0. Each key is let go before the next, so W's value cannot linger into S's turn.
  for (Case c : {Case{KeyCode::W, "VerticalJoyStickDS", 1}, Case{KeyCode::S, "VerticalJoyStickDS", -1},
                 Case{KeyCode::D, "HorizontalJoyStickDS", 1}, Case{KeyCode::A, "HorizontalJoyStickDS", -1},
                 Case{KeyCode::RightArrow, "GamepadRotationX", 1}, Case{KeyCode::UpArrow, "GamepadRotationY", 1},
                 Case{KeyCode::Alpha1, "GamepadPadHorizontal", -1}, Case{KeyCode::Alpha2, "GamepadPadVertical", -1},
                 Case{KeyCode::Alpha3, "GamepadPadHorizontal", 1}, Case{KeyCode::Alpha4, "GamepadPadVertical", 1}}) {
    Push(Kind::KeyDown, c.key);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Input::GetAxis(c.axis), c.sign) << KeyName(c.key);
    Push(Kind::KeyUp, c.key);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Input::GetAxis(c.axis), 0) << KeyName(c.key) << " must rest at exactly 0";
  }
  struct Button {
    GamepadButton pad;
    int button;
  };
  for (Button b :
       {Button{GamepadButton::RightShoulder, 5}, Button{GamepadButton::East, 1}, Button{GamepadButton::LeftShoulder, 4},
        Button{GamepadButton::RightStick, 9}, Button{GamepadButton::South, 0}, Button{GamepadButton::West, 2},
        Button{GamepadButton::North, 3}, Button{GamepadButton::Start, 7}}) {
    Pad(Kind::GamepadDown, b.pad);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(JoystickButton(b.button))) << GamepadButtonName(b.pad);
    Pad(Kind::GamepadUp, b.pad);
    Frame();
  }
  // Every button the game reads has a key.
  for (int button : {0, 1, 2, 3, 4, 5, 7, 9}) {
    // One binding with a key is enough; a button bound only to the gamepad does not count as
    // keyed.
    bool keyed = false;
    for (const auto& binding : Input::Bindings().buttons)
      keyed = keyed || (binding.button == button && !binding.keys.empty());
    EXPECT_TRUE(keyed) << "button " << button;
  }
}
