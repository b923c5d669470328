/*
 * Exercises the login window's animated status line and the cancelling of a sign-in, on a window
 * built from a minimal template whose fields are bound to child objects by name.
 */
#include <gtest/gtest.h>

#include "engine/core/routine.hpp"
#include "engine/widgets/label.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

class LoginWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Texts({{"connectingdb", "Reaching the realm"}});
    Window(UIWindowEnum::LoginWindow, R"({"name": "Login", "components": [
      {"type": "LoginWindow", "fields": {"WindowEnum": 17, "labelStatus": {"object": "Status"},
       "authorizeButtons": {"object": "Choice"}, "ScreenLocker": {"object": "Locker"}}}],
      "children": [{"name": "Status", "components": [{"type": "Label"}]}, {"name": "Choice"},
                   {"name": "Locker", "active": false}]})");
    login = ui->ShowWindow<LoginWindow>();
    ASSERT_TRUE(login);
  }

  // Never finishes by itself, so a routine running it can be done only because something stopped
  // it.
  static engine::Routine Forever() {
    for (;;) co_await engine::NextFrame();
  }

  LoginWindow* login = nullptr;
};

TEST_F(LoginWindowTest, TheStatusDotsStepOneToFourThenNone) {
  login->reservedText = "Loading";
  std::vector<std::string> shown;
  // Only changes of text are recorded, so the frame step must stay shorter than one dot step or a
  // state would be missed. The cap of 200 frames, 10 seconds of game time, makes a stalled label
  // fail instead of hanging the test.
  for (int frame = 0; frame < 200 && shown.size() < 6; ++frame) {
    Frame(0.05f);
    std::string text = login->labelStatus->Text();
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  }
  // The first entry is the label's empty text before the animation first writes to it.
  EXPECT_EQ(shown, (std::vector<std::string>{"", "Loading.", "Loading..", "Loading...", "Loading....", "Loading"}));
}

TEST_F(LoginWindowTest, CancellingASignInStopsTheConnectionItStarted) {
  login->authRoutine = login->StartRoutine(Forever());
  ASSERT_TRUE(login->authRoutine.IsRunning());
  login->DropConnect();
  EXPECT_TRUE(login->authRoutine.IsDone()) << "a cancelled sign-in must not go on once the database is up";
  EXPECT_TRUE(login->authorizeButtons->ActiveSelf());
  EXPECT_FALSE(login->ScreenLocker->ActiveSelf());
}

}  // namespace
