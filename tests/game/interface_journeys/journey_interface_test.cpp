// The front end as a player meets it: the start-up, the login, the lobby and the character creator, played on the
// real game and its content.
#include "engine/assets/data_assets.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "tests/support/journey.hpp"

namespace {

class JourneyInterface : public testing_support::Journey {
 protected:
  template <class T>
  T* Shown() {
    auto* window = UISingleton::Current()->GetWindow<T>();
    return window && window->opened ? window : nullptr;
  }

  /// The object at a path under a window, which must be there.
  static engine::Object* Part(UIWindow* window, const char* path) {
    auto* object = window ? window->GetObject().Find(path) : nullptr;
    EXPECT_TRUE(object) << "no " << path;
    return object;
  }

  /// A tap on the middle of a widget, as a finger gives it.
  void TapOn(engine::Object* object) {
    ASSERT_TRUE(object);
    auto* widget = object->GetComponent<engine::Widget>();
    ASSERT_TRUE(widget) << object->Path();
    auto* root = widget->Root();
    ASSERT_TRUE(root);
    // Widgets place themselves in the window's pixels; touches come in the pixels the world is drawn at, which a
    // lower resolution step makes fewer.
    engine::Vec2 window = root->WorldToScreen(widget->WorldCenter());
    Tap(window * engine::Vec2(engine::Input::ScreenSize()) / engine::Vec2(engine::Widgets::ScreenSize()));
  }

  /// The text a label under a window shows.
  static std::string TextOf(UIWindow* window, const char* path) {
    auto* object = Part(window, path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->Text() : std::string();
  }

  /// Boots, waits for the login, and reads its terms. Loads read their files off the main thread while the
  /// journey's clock runs faster than real time; each check lets them finish first.
  LoginWindow* ReachLogin() {
    Boot();
    EXPECT_TRUE(WaitUntil(
        [this] {
          engine::DataAssets::WaitAll();
          return Shown<LoginWindow>() != nullptr;
        },
        30));
    return Shown<LoginWindow>();
  }
};

TEST_F(JourneyInterface, FirstStartShowsTheTermsAndNoGuestWay) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  Wait(4.5f);
  Screenshot("login_terms");
  auto* terms = Part(login, "Terms");
  ASSERT_TRUE(terms && terms->ActiveSelf()) << "a first start shows the terms of use";
  ASSERT_TRUE(login->_ContinueAsGuest);
  EXPECT_FALSE(login->_ContinueAsGuest->GetObject().ActiveSelf()) << "no guest account is stored yet";
  TapOn(Part(login, "Terms/Frame/Accept"));
  EXPECT_FALSE(terms->ActiveSelf());
  Wait(0.5f);
  Screenshot("login_choice");
}

class JourneyInterfaceWide : public JourneyInterface {
 protected:
  JourneyInterfaceWide() {
    windowWidth = 1600;
    windowHeight = 720;
  }
};

TEST_F(JourneyInterfaceWide, TheLoginFitsAWidePhone) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  Wait(4.5f);
  Screenshot("login_terms_20x9");
  TapOn(Part(login, "Terms/Frame/Accept"));
  Wait(0.5f);
  Screenshot("login_choice_20x9");
}

class JourneyInterfaceSquare : public JourneyInterface {
 protected:
  JourneyInterfaceSquare() {
    windowWidth = 960;
    windowHeight = 720;
  }
};

TEST_F(JourneyInterfaceSquare, TheLoginFitsATablet) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  Wait(4.5f);
  TapOn(Part(login, "Terms/Frame/Accept"));
  Wait(0.5f);
  Screenshot("login_choice_4x3");
}

}  // namespace
