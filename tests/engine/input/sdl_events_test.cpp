/*
 * Passes SDL events to Input::HandleEvent and checks what comes out as keys, pointer positions,
 * touches, sticks and text. The translated events are queued like pushed ones, so a Frame is
 * needed before reading.
 */
#include <SDL.h>

#include <cstring>

#include "tests/engine/input/input_fixture.hpp"

using namespace engine;

namespace {

class SdlEventsTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // With no dead zone, the stick's reading is not rescaled and a full push can be compared
    // exactly.
    Bind(R"({"axes": [{"name": "Move", "type": "joystick", "axis": "lefty", "deadZone": 0}],
             "buttons": [{"button": 5, "gamepad": "rightshoulder"}]})");
    // Replaces the base fixture's 800 by 600, since positions are worked out from this size.
    Input::SetScreen(1600, 1200);
  }
  static void Send(SDL_Event event) { Input::HandleEvent(&event); }
  static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
  }
};

}  // namespace

TEST_F(SdlEventsTest, KeysLettersAndRepeats) {
  Send(Key(SDL_KEYDOWN, SDLK_w));
  Send(Key(SDL_KEYDOWN, SDLK_LSHIFT));
  Send(Key(SDL_KEYDOWN, SDLK_UP));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
  Send(Key(SDL_KEYUP, SDLK_w, 0));
  Send(Key(SDL_KEYDOWN, SDLK_w, 1));  // a repeat changes nothing
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(SdlEventsTest, PointsBecomePixelsFromTheBottomLeft) {
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_LEFT;
  button.button.x = 10;
  button.button.y = 20;
  Send(button);
  SDL_Event synthetic = button;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_RIGHT;
  Send(synthetic);  // made from a touch, which arrives on its own
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.touchId = 1;
  finger.tfinger.fingerId = 987654321;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Send(finger);
  Frame();
  // SDL counts y from the top and Input from the bottom: 1200 - 20 = 1180. Fingers come as
  // fractions of the window, so (0.5, 0.25) becomes (0.5 * 1600, 0.75 * 1200) = (800, 900).
  EXPECT_EQ(Input::MousePosition(), Vec2(10, 1180));
  EXPECT_FALSE(Input::GetMouseButton(1));
  // One touch is the left mouse button playing a finger, the other the real finger. The synthetic
  // click adds neither a touch nor a button.
  ASSERT_EQ(Input::TouchCount(), 2);
  // SDL's finger ids can be large, so fingers are renumbered from 0. The release below carries the
  // same SDL id and must find the same number.
  const engine::Touch* touch = Input::FindTouch(0);
  ASSERT_NE(touch, nullptr);
  EXPECT_EQ(touch->position, Vec2(800, 900));
  finger.type = SDL_FINGERUP;
  Send(finger);
  Frame();
  EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Ended);
}

TEST_F(SdlEventsTest, GamepadSticksPointUpAndButtonsAreNumbered) {
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's stick axis grows downwards, so the sign is turned. The value must come out as exactly 1
  // although the negative side reaches one step further than the positive 32767.
  axis.caxis.value = -32768;  // pushed away from the player
  Send(axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
  Send(button);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // This letter takes two bytes in UTF-8 and must arrive whole.
  std::strcpy(text.text.text, "é");
  Send(text);
  Frame();
  EXPECT_EQ(Input::GetAxis("Move"), 1);
  EXPECT_TRUE(Input::GetKeyDown(JoystickButton(5)));
  EXPECT_EQ(Input::TypedText(), "é");
}
