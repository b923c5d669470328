/*
 * Follows touches through their phases, counts taps, lets the mouse play a finger and replays a
 * script frame by frame. A touch that ends is listed for one more frame with its last phase, then
 * removed. GetTouch goes by place in the list, which shifts when a touch leaves, while FindTouch
 * goes by finger and gives null once it is gone.
 */
#include "tests/engine/input/input_fixture.hpp"

using namespace engine;
using Kind = InputEvent::Kind;

namespace {

class TouchesTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // A tap counts as a repeat only within both limits; the distances and frame counts below are
    // chosen around them.
    Bind(R"({"multiTapSeconds": 0.3, "multiTapPixels": 40})");
  }
  // The base Push carries only a kind and a key, so mouse events with a position are built here.
  static void Mouse(Kind kind, Vec2 position, int button = 0) {
    InputEvent event;
    event.kind = kind;
    event.button = button;
    event.position = position;
    Input::Push(event);
  }
};

}  // namespace

TEST_F(TouchesTest, AFingerBeginsMovesRestsAndEnds) {
  Touch(Kind::TouchDown, 3, {100, 200});
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  const engine::Touch& began = Input::GetTouch(0);
  EXPECT_EQ(began.fingerId, 3);
  EXPECT_EQ(began.phase, TouchPhase::Began);
  EXPECT_EQ(began.position, Vec2(100, 200));
  EXPECT_EQ(began.tapCount, 1);

  Touch(Kind::TouchMove, 3, {110, 190});
  Touch(Kind::TouchMove, 3, {120, 215});
  // Two moves in one frame become one: the delta runs from the last frame's position, (120, 215) -
  // (100, 200) = (20, 15). The raw position stays where the finger came down.
  Frame();
  ASSERT_NE(Input::FindTouch(3), nullptr);
  EXPECT_EQ(Input::FindTouch(3)->phase, TouchPhase::Moved);
  EXPECT_EQ(Input::FindTouch(3)->deltaPosition, Vec2(20, 15));
  EXPECT_EQ(Input::FindTouch(3)->rawPosition, Vec2(100, 200));

  Frame();
  EXPECT_EQ(Input::FindTouch(3)->phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::FindTouch(3)->deltaPosition, Vec2(0));
  EXPECT_FLOAT_EQ(Input::FindTouch(3)->deltaTime, 0.05f);

  Touch(Kind::TouchUp, 3, {120, 215});
  Frame();
  EXPECT_EQ(Input::FindTouch(3)->phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::FindTouch(3), nullptr);
}

TEST_F(TouchesTest, FingersAreSeparateAndACancelledOneEndsAsCancelled) {
  Touch(Kind::TouchDown, 0, {10, 10});
  Touch(Kind::TouchDown, 1, {500, 300});
  Frame();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Touch(Kind::TouchMove, 1, {520, 300});
  Touch(Kind::TouchCancel, 0, {10, 10});
  Frame();
  EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Moved);
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  // Finger 0 has left the list, so finger 1 now stands at index 0.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(TouchesTest, AQuickTapBetweenFramesIsStillSeenAndTapsCount) {
  Touch(Kind::TouchDown, 0, {300, 300});
  Touch(Kind::TouchUp, 0, {300, 300});
  // Down and up arrive together, but the release waits for the next frame so that the Began phase
  // can be seen.
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // About 14 pixels from the first tap, within the 40 allowed.
  Touch(Kind::TouchDown, 0, {310, 290});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 2) << "a second tap close by, soon after";
  Touch(Kind::TouchUp, 0, {310, 290});
  // Eight frames are 0.4 s, longer than the 0.3 s allowed between taps.
  for (int i = 0; i < 8; ++i) Frame();
  Touch(Kind::TouchDown, 0, {310, 290});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 1) << "too late for a third";
  Touch(Kind::TouchUp, 0, {310, 290});
  Frame();
  // This one comes in time, but 190 pixels away, so the count starts again at 1.
  Touch(Kind::TouchDown, 0, {500, 290});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 1) << "too far";
}

TEST_F(TouchesTest, TheMouseIsOneMoreFingerAndItsWheelScrolls) {
  Mouse(Kind::MouseMove, {40, 60});
  Mouse(Kind::MouseDown, {40, 60});
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFinger);
  EXPECT_TRUE(Input::GetTouch(0).isMouse);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Mouse(Kind::MouseMove, {70, 60});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, 0));
  Mouse(Kind::MouseUp, {70, 60});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // Within 40 pixels of both the first press at (40, 60) and its release at (70, 60).
  Mouse(Kind::MouseDown, {72, 61});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 2) << "a double click";
  Mouse(Kind::MouseDown, {72, 61}, 1);
  Frame();
  EXPECT_EQ(Input::TouchCount(), 1) << "only the left button plays a finger";

  // The left button is still held, so it is the setting that takes the finger away. Two frames
  // leave room for a touch that is listed once more as it ends.
  Input::SetMouseAsTouch(false);
  Frame();
  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(TouchesTest, AScriptPlaysItsEventsOnTheirFrames) {
  // At this sensitivity a single frame is enough to bring the axis to 1.
  Bind(R"({"axes": [{"name": "Move", "positive": "w", "sensitivity": 1000}]})");
  InputScript script;
  // At sets the frame, counted from 0, for the calls chained after it.
  script.At(1).KeyDown(KeyCode::W).At(3).KeyUp(KeyCode::W);
  script.Tap(2, {50, 50}, 4);
  // The drag goes down on frame 5, moves 25 pixels on each of frames 6 to 9 and lifts on frame 10,
  // still at 100. That is why "drag 100" is seen twice.
  script.Drag(5, {0, 0}, {100, 0}, 4, 1);
  // "Turn" is in no binding: a held axis exists only from its hold on frame 11 until its release
  // on frame 12.
  script.At(11).HoldAxis("Turn", 0.25f).At(12).ReleaseAxis("Turn");
  Input::Play(script);
  std::vector<std::string> seen;
  for (int frame = 0; frame <= 13; ++frame) {
    Frame();
    std::string what;
    if (Input::GetKeyDown(KeyCode::W)) what += "w down ";
    if (Input::GetKeyUp(KeyCode::W)) what += "w up ";
    if (Input::GetAxis("Move") == 1) what += "moving ";
    // The tap never moves and lasts two frames, so a phase other than Began is its end.
    if (auto* tap = Input::FindTouch(4)) what += tap->phase == TouchPhase::Began ? "tap " : "tap end ";
    if (auto* drag = Input::FindTouch(1)) what += "drag " + std::to_string(static_cast<int>(drag->position.x)) + " ";
    if (Input::HasAxis("Turn")) what += "turn " + std::to_string(Input::GetAxis("Turn"));
    seen.push_back(what);
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"", "w down moving ", "moving tap ", "w up tap end ", "", "drag 0 ", "drag 25 ",
                                      "drag 50 ", "drag 75 ", "drag 100 ", "drag 100 ", "turn 0.250000", "", ""}));
  EXPECT_FALSE(Input::ScriptRunning());
}
