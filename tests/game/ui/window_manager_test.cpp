/*
 * Checks how the window manager makes, shows, hides and caches windows, how its keyed alpha fades
 * behave, and how several pop-ups built on it work. Test window classes count their calls or open
 * further windows, and are brought in through templates placed in the manager's window list. A
 * window is made when first shown and then stays in the cache, so pointers to it remain usable
 * after hiding. Fades advance with the frames a test runs, so each frame count is chosen against a
 * fade's length at 1/60 s a frame unless a test gives another step.
 */
#include <gtest/gtest.h>

#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "tests/game/ui/ui_fixture.hpp"

/// A window that counts its showings.
class CountingWindow : public UIWindow {
 public:
  // The three overrides count and then pass on to UIWindow, so the window behaves like a plain
  // one.
  void InitWindow() override {
    ++inits;
    UIWindow::InitWindow();
  }
  UIWindow* Open() override {
    ++opens;
    return UIWindow::Open();
  }
  UIWindow* Close() override {
    ++closes;
    return UIWindow::Close();
  }
  int inits = 0, opens = 0, closes = 0;
};
// Templates below name this class as a component type, so it has to be known to the component
// system under that name.
TARNMAIN_COMPONENT(CountingWindow);

/// A window of another class that derives from the counting one.
class DerivedWindow : public CountingWindow {};
TARNMAIN_COMPONENT(DerivedWindow);

namespace {

// The id written into WindowEnum has to belong to the same window as the list place the template
// is put in: Counting(16) goes with LobbyWindow.
std::string Counting(int id, const char* type = "CountingWindow") {
  return std::string(R"({"name": "W", "components": [{"type": ")") + type + R"(", "fields": {"WindowEnum": )" +
         std::to_string(id) + "}}]}";
}

class WindowManagerTest : public UiTest {
 protected:
  // Puts templates in the list but shows nothing, so each test starts with an empty cache.
  void SetUp() override {
    UiTest::SetUp();
    Window(UIWindowEnum::LobbyWindow, Counting(16));
    Window(UIWindowEnum::SettingsWindow, Counting(22));
    Window(UIWindowEnum::StatusPopUp, Counting(27, "DerivedWindow"));
  }
  // Looks in the manager's cache, so the result is null until the window has been shown once, and
  // also if it is of an unrelated class.
  CountingWindow* Lobby() { return dynamic_cast<CountingWindow*>(ui->GetWindow(UIWindowEnum::LobbyWindow)); }
  CountingWindow* Settings() { return dynamic_cast<CountingWindow*>(ui->GetWindow(UIWindowEnum::SettingsWindow)); }
};

TEST_F(WindowManagerTest, OneWindowIsShownAtATimeAndThePreviousOneIsRemembered) {
  EXPECT_EQ(ui->GetWindow(UIWindowEnum::LobbyWindow), nullptr) << "looking never makes a window";
  ui->ShowWindow(UIWindowEnum::LobbyWindow);
  auto* lobby = Lobby();
  ASSERT_TRUE(lobby);
  EXPECT_EQ(lobby->inits, 1);
  EXPECT_TRUE(lobby->opened);

  // The count is taken here and compared relatively, so the test does not depend on whether the
  // first showing closed the window too.
  int closes = lobby->closes;
  ui->ShowWindow(UIWindowEnum::LobbyWindow);
  EXPECT_EQ(lobby->closes, closes + 1) << "showing the open window closes it first";
  EXPECT_EQ(lobby->opens, 2);
  EXPECT_EQ(lobby->inits, 1) << "a window is set up once";

  ui->ShowWindow(UIWindowEnum::SettingsWindow);
  auto* settings = Settings();
  ASSERT_TRUE(settings);
  EXPECT_FALSE(lobby->opened);
  EXPECT_EQ(ui->previosWindow.Get(), lobby);
  EXPECT_EQ(ui->currentWindowEnum, UIWindowEnum::SettingsWindow);
  // Unlike ShowWindow, this does not close the current window, so both are open afterwards.
  ui->ShowPreviosWindow();
  EXPECT_TRUE(lobby->opened);
  EXPECT_TRUE(settings->opened) << "the previous window opens over the current one";

  ui->ShowPopUp(UIWindowEnum::StatusPopUp);
  EXPECT_TRUE(settings->opened);
  EXPECT_EQ(ui->currentWindowEnum, UIWindowEnum::SettingsWindow) << "pop-ups leave the current window alone";

  // Hiding closes the windows but keeps them: lobby, settings and status pop-up make the three
  // still cached.
  ui->HideAll();
  EXPECT_FALSE(lobby->opened || settings->opened);
  EXPECT_EQ(ui->windows.size(), 3u);
}

TEST_F(WindowManagerTest, TheClassFormMatchesTheExactClassOnly) {
  ui->ShowPopUp(UIWindowEnum::StatusPopUp);
  EXPECT_TRUE(ui->GetWindow<DerivedWindow>());
  // The status pop-up is a DerivedWindow, so a dynamic_cast would accept it here; the lookup
  // compares exact classes instead. HideWindow follows the same rule and finds nothing to hide.
  EXPECT_EQ(ui->GetWindow<CountingWindow>(), nullptr) << "a subclass does not match its base";
  EXPECT_EQ(ui->HideWindow<CountingWindow>(), nullptr);
  ui->ShowWindow(UIWindowEnum::LobbyWindow);
  EXPECT_EQ(ui->GetWindow<CountingWindow>(), Lobby()) << "both forms share one cache";
}

TEST_F(WindowManagerTest, AWindowWithoutATemplateIsAContentError) {
  // One error for each of the two show calls. Neither may leave an entry in the cache.
  expectedErrors = 2;
  ui->ShowPopUp(UIWindowEnum::DeathWindow);
  EXPECT_EQ(ui->GetWindow(UIWindowEnum::DeathWindow), nullptr);
  ui->ShowWindow(static_cast<UIWindowEnum>(46));
  EXPECT_TRUE(ui->windows.empty());
}

// The alpha fades.

TEST_F(WindowManagerTest, AFadeKeyKeepsItsFirstFadeUntilItIsKilled) {
  std::vector<float> a, b;
  engine::Action<float> setterA([&](float v) { a.push_back(v); });
  engine::Action<float> setterB([&](float v) { b.push_back(v); });
  ui->AnimateAlfa(setterA, 1.0f, 5);
  Frames(30);
  // Key 5 is still taken, so this call restarts the first fade and ignores both the new setter and
  // the new duration. The restart writes 0 at once, before a frame has run.
  ui->AnimateAlfa(setterB, 2.0f, 5);
  EXPECT_FLOAT_EQ(a.back(), 0) << "the fade under the key starts again from its beginning";
  // Eighty frames are about 1.33 s: enough for the first fade's 1 s but not for the 2 s asked for
  // second, so reaching 1 also proves that the old duration was kept.
  Frames(80);
  EXPECT_TRUE(b.empty()) << "the second setter is never used";
  EXPECT_EQ(a.back(), 1) << "a fade ends on exactly its end value";

  ui->KillAnimationAlpha(5);
  EXPECT_FALSE(ui->HasAnimationAlpha(5));
  ui->AnimateAlfa(setterB, 2.0f, 5);
  // Sixty-one frames are just over 1 s, half of the new 2 s.
  Frames(61);
  ASSERT_FALSE(b.empty());
  EXPECT_NEAR(b.back(), 0.5f, 0.02f) << "a killed key makes a fresh fade with the new duration";
}

TEST_F(WindowManagerTest, TheStartValueFormRunsTowardTheFarEnd) {
  struct Case {
    float from, end;
  };
  // Starts of 0.9 and 0.95 run down to 0 while 0.5 runs up to 1, so the turning point lies
  // somewhere above 0.5 and no higher than 0.9.
  for (auto [from, end] : {Case{0.95f, 0}, Case{0.5f, 1}, Case{0.9f, 0}}) {
    float last = -1;
    ui->AnimateAlfa(engine::Action<float>([&](float v) { last = v; }), from, 0.5f, 9);
    // Forty frames are about 0.67 s, past the fade's 0.5 s.
    Frames(40);
    EXPECT_EQ(last, end) << "from " << from;
    // The setter refers to a variable that ends with this round, so the fade must be gone by then.
    // A key left in place would also make the next round reuse the old setter.
    ui->KillAnimationAlpha(9);
  }
}

TEST_F(WindowManagerTest, NewFadeKeysAvoidTheFixedOnesAndEachOther) {
  int previous = UISingleton::NewHashCode();
  for (int i = 0; i < 200000; ++i) {
    int key = UISingleton::NewHashCode();
    // Each key owns itself and the three numbers after it. A key of 775 would cover 775 to 778 and
    // so collide with the fixed 777. ASSERT stops at the first failure instead of repeating it
    // through the loop.
    ASSERT_GE(key - previous, 4) << "room for the keys just after a window's own";
    for (int fixed : {777, 9967, 9978, 1231333}) ASSERT_FALSE(fixed >= key && fixed < key + 4) << key;
    previous = key;
  }
}

// The loading fade.

class LoadingFadeTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The black sprite carries a hit box, because the fade also decides whether touches get
    // through to what lies below.
    Window(UIWindowEnum::LoadingFade, R"({"name": "Fade", "components": [
      {"type": "LoadingFade", "fields": {"WindowEnum": 15, "blackBg": {"object": "Black", "component": "Sprite"}}}],
      "children": [{"name": "Black", "components": [{"type": "Sprite"}, {"type": "HitBox"}]}]})");
    fade = ui->ShowPopUp<LoadingFade>();
    ASSERT_TRUE(fade);
  }
  float Black() { return fade->blackBg->Alpha(); }
  LoadingFade* fade = nullptr;
};

TEST_F(LoadingFadeTest, AStartDuringAnotherFadeStillReportsItsOwnEnd) {
  int firstBlack = 0, secondBlack = 0;
  fade->OnLoadIn(engine::Action<>([&] { ++firstBlack; }));
  // Twenty frames are a third of a second, which leaves the first fade unfinished when the second
  // one starts.
  Frames(20);
  fade->OnLoad(engine::Action<>([&] { ++secondBlack; }));
  Frames(45);
  EXPECT_EQ(secondBlack, 1) << "the new fade must not be swallowed by the registered one";
  EXPECT_EQ(firstBlack, 0);
  // Compared with the fade's own threshold for black, not with 1, as the alpha need not have
  // reached its exact end.
  EXPECT_GE(Black(), LoadingFade::kDisposeBlack);
  EXPECT_TRUE(fade->blackBg->GetObject().GetComponent<engine::HitBox>()->Enabled()) << "black swallows touches";
}

TEST_F(LoadingFadeTest, ActionsAfterAFadeRunWhenItEnds) {
  std::vector<std::string> order;
  fade->OnLoadIn(engine::Action<>([&] { order.push_back("black"); }));
  fade->AfterAct(engine::Action<>([&] { order.push_back("after"); }));
  Frames(100);
  EXPECT_EQ(order, (std::vector<std::string>{"black", "after"}));
  EXPECT_EQ(Black(), 1);
  // No frame runs between this call and the check, so the action has to run inside AfterAct.
  fade->AfterAct(engine::Action<>([&] { order.push_back("at once"); }));
  EXPECT_EQ(order.back(), "at once") << "once the fade has ended an action runs at once";
}

TEST_F(LoadingFadeTest, SkippingDropsTheFadeAndRunsTheSkipActionsOnce) {
  int opened = 0, skipped = 0;
  fade->OnLoadOut(engine::Action<>([&] { ++opened; }), true);
  fade->SubscribeSkip(engine::Action<>([&] { ++skipped; }));
  Frames(10);
  fade->Skip();
  // The second call finds the skip actions already used up, which keeps the count at 1.
  fade->Skip();
  EXPECT_EQ(Black(), 0);
  // Two seconds more give a fade that was merely hidden, not dropped, the time to call its end
  // action.
  Frames(120);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(skipped, 1);
  EXPECT_FALSE(fade->blackBg->GetObject().GetComponent<engine::HitBox>()->Enabled()) << "clearing lets touches by";
}

TEST_F(LoadingFadeTest, TheDisposePhaseReportsReadyOneDeferredStepAfterBlack) {
  int ready = 0;
  ui->SetOnReady(engine::Action<>([&] { ++ready; }));
  ui->Dispose();
  // Twenty frames are 0.33 s, short of the half second. Twenty more reach 0.67 s, which covers the
  // rest of the fade and the deferred step.
  Frames(20);
  EXPECT_EQ(ready, 0) << "the half-second fade is still running";
  Frames(20);
  EXPECT_EQ(ready, 1);
}

// The common pop-ups.

TEST_F(UiTest, TheWarningRunsItsPendingActionOnceOnOk) {
  Window(UIWindowEnum::WarningPopUp, R"({"name": "Warning", "components": [
    {"type": "WarningPopUp", "fields": {"WindowEnum": 28, "textLabel": {"object": "Text"}}}],
    "children": [{"name": "Text", "components": [{"type": "Label"}]}]})");
  int first = 0;
  auto* warning = ui->ShowPopUp<WarningPopUp>();
  ASSERT_TRUE(warning);
  warning->Show("Offline", engine::Action<>([&] { ++first; }));
  EXPECT_EQ(warning->textLabel->Text(), "Offline");
  ui->HideAll();
  ui->ShowPopUp<WarningPopUp>();
  EXPECT_EQ(warning->textLabel->Text(), "") << "opening clears the text";
  // This text comes without an action, so the one given with "Offline" is still waiting and runs
  // on the SClose below.
  warning->Show("Again");
  warning->SClose();
  EXPECT_EQ(first, 1) << "closed another way, the action stays pending";
  EXPECT_FALSE(warning->opened);
  // A second round shows that the action was dropped after it ran.
  ui->ShowPopUp<WarningPopUp>();
  warning->SClose();
  EXPECT_EQ(first, 1);
}

TEST_F(UiTest, TheChoiceListReusesItsButtons) {
  folder.Write("content/templates/ui/choice.json",
               R"({"name": "Choice", "components": [{"type": "Sprite"}, {"type": "SimpleTextButton"}],
                   "children": [{"name": "Label", "components": [{"type": "Label"}]}]})");
  Window(UIWindowEnum::ShowBySelectedWindow, R"({"name": "List", "components": [
    {"type": "ShowBySelectedWindow", "fields": {"WindowEnum": 23, "buttonTemplate": "templates/ui/choice.json",
     "uIGrid": {"object": "Grid", "component": "Grid"}}}],
    "children": [{"name": "Grid", "components": [{"type": "Grid"}]}]})");
  auto* list = ui->ShowPopUp<ShowBySelectedWindow>();
  ASSERT_TRUE(list);
  std::vector<int> chosen;
  auto actions = [&](int n) {
    std::vector<engine::Action<>> all;
    // The index is captured by value, so each action records its own number; a reference would
    // leave all of them tied to a loop variable that is gone.
    for (int i = 0; i < n; ++i) all.emplace_back([&chosen, i] { chosen.push_back(i); });
    return all;
  };
  list->SetButtons("Trader", {"a", "b", "c", "d", "e"}, actions(5));
  std::vector<SimpleTextButton*> five;
  for (auto& button : list->currentButtons) five.push_back(button.Get());
  // Five buttons shrink to three: five[1] and then five[0] go to the pool, and five[2] to five[4]
  // take the texts x, y and z. Their callBackObject values are renumbered from 0, as an old index
  // of 4 would point past the three actions.
  list->SetButtons("Trader", {"x", "y", "z"}, actions(3));
  ASSERT_EQ(list->currentButtons.size(), 3u);
  ASSERT_EQ(list->poolButtons.size(), 2u);
  EXPECT_EQ(list->poolButtons[0].Get(), five[1]) << "the first two move to the pool, from the second down";
  EXPECT_EQ(list->poolButtons[1].Get(), five[0]);
  EXPECT_EQ(list->currentButtons[0].Get(), five[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->currentButtons[i]->callBackObject, i);
  EXPECT_EQ(list->currentButtons[1]->uILabel->Text(), "y");
  list->InvokeCashed(2);
  EXPECT_EQ(chosen, std::vector<int>{2});

  list->SetButtons("Trader", {"a", "b", "c", "d", "e"}, actions(5));
  EXPECT_TRUE(list->poolButtons.empty()) << "pooled buttons come back before new ones are made";
  // Three buttons in use and two from the pool make five. A larger count would mean that new ones
  // were made beside them.
  EXPECT_EQ(list->GetObject().Find("Grid")->ChildCount(), 5);
}

}  // namespace

namespace {

TEST_F(UiTest, ALanguageChangeRedrawsEveryWindowMadeSoFarButTheWarning) {
  auto& table = *app->localization;
  table.keys = {"title"};
  table.languages.resize(2);
  table.languages[0].Value = {"Settings"};
  table.languages[1].Value = {"Настройки"};
  table.GenerateLib(0);
  // A format string for snprintf, taking a class name and a window number, so the JSON must hold
  // no other percent sign. The result has to fit the 512 bytes below, or it would be cut short and
  // no longer parse.
  const char* labelled = R"({"name": "W", "components": [{"type": "%s", "fields": {"WindowEnum": %d,
    "autoTranslatedLabels": [{"object": "Title", "component": "Label"}]}}],
    "children": [{"name": "Title", "components": [{"type": "Label", "fields": {"key": "title"}}]}]})";
  char text[512];
  std::snprintf(text, sizeof text, labelled, "CountingWindow", 22);
  Window(UIWindowEnum::SettingsWindow, text);
  std::snprintf(text, sizeof text, labelled, "WarningPopUp", 28);
  Window(UIWindowEnum::WarningPopUp, text);
  ui->ShowPopUp(UIWindowEnum::SettingsWindow);
  ui->ShowPopUp(UIWindowEnum::WarningPopUp);
  // Both windows are closed before the language changes, so the check covers windows that are
  // cached but not on screen.
  ui->HideAll();
  auto title = [&](UIWindowEnum id) {
    return ui->GetWindow(id)->GetObject().Find("Title")->GetComponent<engine::Label>();
  };
  ASSERT_EQ(title(UIWindowEnum::SettingsWindow)->Text(), "Settings");

  // The table is switched first, so that the windows redrawn by the event already read the second
  // language.
  table.GenerateLib(1);
  app->localizationChanged.Raise();
  EXPECT_EQ(title(UIWindowEnum::SettingsWindow)->Text(), "Настройки") << "closed windows redraw too";
  EXPECT_EQ(title(UIWindowEnum::WarningPopUp)->Text(), "Settings") << "the warning takes no part";
}

}  // namespace

#include "game/ui/framework/preview_location_pop_up.hpp"

namespace {

TEST_F(UiTest, ThePlaceBannerFadesInStaysAndFadesOutThenCloses) {
  Window(UIWindowEnum::PreviewLocationPopUp, R"({"name": "Banner", "components": [
    {"type": "PreviewLocationPopUp", "fields": {"WindowEnum": 20, "llbl": {"object": "Bg/Name"},
     "bg": {"object": "Bg", "component": "Sprite"}}}],
    "children": [{"name": "Bg", "components": [{"type": "Sprite"}],
                  "children": [{"name": "Name", "components": [{"type": "Label"}]}]}]})");
  auto* banner = ui->ShowPopUp<PreviewLocationPopUp>();
  ASSERT_TRUE(banner);
  banner->Show("Greywater");
  EXPECT_EQ(banner->llbl->Text(), "Greywater");
  auto background = [&] { return banner->bg->Alpha(); };
  struct Step {
    float seconds, alpha;
    bool open;
  };
  // In over 3.4 s, fully shown while the hiding fade falls from 3 to 1 (2.4 s), out over 1.2 s.
  for (auto [seconds, alpha, open] : {Step{1.7f, 0.5f, true}, Step{1.75f, 1, true}, Step{2.3f, 1, true},
                                      Step{0.6f, 0.5f, true}, Step{0.7f, 0, false}}) {
    // The checks fall at 1.7, 3.45, 5.75, 6.35 and 7.05 s in all. Fading out begins at 3.4 + 2.4 =
    // 5.8 s, so at 6.35 s the alpha is 1 - 0.55 / 1.2, about 0.54, which the tolerance accepts as
    // 0.5. At 7.0 s the fade is over and the banner closes itself.
    Frames(engine::TruncToInt(seconds * 100), 0.01f);
    EXPECT_NEAR(background(), alpha, 0.06f) << "after " << seconds << " s more";
    EXPECT_EQ(banner->opened, open);
  }
}

TEST_F(UiTest, AShortMessageFadesOverSixSecondsAndANewOneStartsAgain) {
  Window(UIWindowEnum::MiniWarningPopUp, R"({"name": "Mini", "components": [
    {"type": "MiniWarningPopUp", "fields": {"WindowEnum": 18, "messageField": {"object": "Text"}}}],
    "children": [{"name": "Text", "components": [{"type": "Label"}]}]})");
  auto* mini = ui->ShowPopUp<MiniWarningPopUp>();
  ASSERT_TRUE(mini);
  mini->Show("No arrows");
  // Three seconds, half of the six, in steps of 0.01 s.
  Frames(300, 0.01f);
  EXPECT_NEAR(mini->messageField->Alpha(), 0.5f, 0.02f);
  mini->Show("No mana");
  EXPECT_EQ(mini->messageField->Text(), "No mana");
  Frames(1);
  EXPECT_GT(mini->messageField->Alpha(), 0.95f) << "the fade starts again from full";
  Frames(620, 0.01f);
  EXPECT_EQ(mini->messageField->Alpha(), 0);
  EXPECT_TRUE(mini->opened) << "only the text fades; the pop-up stays open";
}

}  // namespace

/// A window whose closing opens another window, which the manager makes then.
class ChainingWindow : public UIWindow {
 public:
  // Opens the other window before its own closing is done, so the manager's collection grows while
  // the manager is still going through it.
  UIWindow* Close() override {
    UISingleton::Current()->ShowPopUp(UIWindowEnum::StatusPopUp);
    return UIWindow::Close();
  }
};
TARNMAIN_COMPONENT(ChainingWindow);

namespace {

TEST_F(WindowManagerTest, ClosingEveryWindowCopesWithWindowsMadeMeanwhile) {
  // Replaces the counting template from the fixture. This has to come before the first showing,
  // because afterwards the cached window would be used.
  Window(UIWindowEnum::SettingsWindow, Counting(22, "ChainingWindow"));
  ui->ShowPopUp(UIWindowEnum::SettingsWindow);
  ASSERT_EQ(ui->windows.size(), 1u);
  // Showing the lobby closes the settings window, which makes the status pop-up on the way; with
  // the lobby itself that gives three.
  ui->ShowWindow(UIWindowEnum::LobbyWindow);
  EXPECT_EQ(ui->windows.size(), 3u) << "the window made while closing is cached";
  EXPECT_FALSE(ui->GetWindow(UIWindowEnum::SettingsWindow)->opened);
  EXPECT_TRUE(Lobby()->opened);
}

TEST_F(LoadingFadeTest, ClosingDuringAFadeDropsItsCallbacks) {
  int black = 0;
  fade->OnLoadIn(engine::Action<>([&] { ++black; }));
  Frames(20);
  // Closing drops the waiting callback but does not stop the fade, so the screen still ends fully
  // black.
  fade->Close();
  Frames(100);
  EXPECT_EQ(black, 0);
  EXPECT_EQ(Black(), 1) << "the fade itself runs on";
}

}  // namespace
