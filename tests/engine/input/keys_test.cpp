/*
 * Checks the names of keys and how presses and releases show up frame by frame. A key's state
 * changes only at a refresh, and the down and up signals last a single frame.
 */
#include "engine/input/key_code.hpp"

#include "tests/engine/input/input_fixture.hpp"

using namespace engine;
using Kind = InputEvent::Kind;

TEST(KeyNames, NameTheKeysBothWays) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  // Joystick codes count up from 330 for any joystick and from 350 for the first: 330 + 7 = 337
  // and 350 + 19 = 369.
  for (Case c : {Case{"w", KeyCode::W}, Case{"1", KeyCode::Alpha1}, Case{"space", KeyCode::Space},
                 Case{"left shift", KeyCode::LeftShift}, Case{"up", KeyCode::UpArrow}, Case{"f12", KeyCode::F12},
                 Case{"keypad 4", KeyCode::Keypad4}, Case{"mouse 1", KeyCode::Mouse1},
                 Case{"joystick button 7", static_cast<KeyCode>(337)},
                 Case{"joystick 1 button 19", static_cast<KeyCode>(369)}, Case{"caps lock", KeyCode::CapsLock}}) {
    EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    EXPECT_EQ(KeyName(c.key), c.name);
  }
  // Reading a name ignores case and outer spaces, while KeyName gives the one lower-case form.
  EXPECT_EQ(KeyFromName("  Left Shift "), KeyCode::LeftShift);
  EXPECT_EQ(JoystickButton(5), static_cast<KeyCode>(355));
  for (const char* unknown : {"", "shift", "joystick button 20", "mouse 9", "f13", "f0", "W W", "keypad 10"})
    EXPECT_FALSE(KeyFromName(unknown)) << unknown;
  // Codes that belong to no key are named "none" and skipped. For the others the name must lead
  // back to the same code, so two keys sharing a name would fail here.
  for (int code = 1; code < static_cast<int>(KeyCode::Count); ++code) {
    auto key = static_cast<KeyCode>(code);
    std::string name = KeyName(key);
    if (name != "none") {
      EXPECT_EQ(KeyFromName(name), key) << name;
    }
  }
}

class KeysTest : public InputTest {};

TEST_F(KeysTest, AKeyGoesDownOnceIsHeldAndGoesUpOnce) {
  Push(Kind::KeyDown, KeyCode::W);
  EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "events count from the next refresh";
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::AnyKey());
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Push(Kind::KeyUp, KeyCode::W);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
}

// A refresh applies at most one change to a key and leaves the rest queued, so no press is lost
// when frames are slow. The four events here take four frames: down, up, down, up.
TEST_F(KeysTest, APressAndReleaseBetweenTwoFramesIsSeenInTwoFrames) {
  Push(Kind::KeyDown, KeyCode::Space);
  Push(Kind::KeyUp, KeyCode::Space);
  Push(Kind::KeyDown, KeyCode::Space);
  Push(Kind::KeyUp, KeyCode::Space);
  for (int press = 0; press < 2; ++press) {
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space)) << press;
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space)) << press;
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  }
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(KeysTest, MouseButtonsAreKeysAndLosingFocusLetsEverythingGo) {
  InputEvent click;
  click.kind = Kind::MouseDown;
  click.button = 1;
  click.position = {100, 50};
  Input::Push(click);
  Push(Kind::KeyDown, KeyCode::LeftShift);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
  EXPECT_EQ(Input::MousePosition(), Vec2(100, 50));
  // The event names no key: it releases all that is held, mouse buttons included, and each release
  // is seen as an ordinary one.
  Push(Kind::ReleaseAll);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
}
