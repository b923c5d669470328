// The front end as a player meets it: the start-up, the login, the lobby and the character creator, played on the
// real game and its content.
#include "engine/assets/data_assets.hpp"
#include "engine/assets/settings.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/components/localization_pop_up.hpp"
#include "game/app/sh.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/loading_progress.hpp"
#include "game/ui/framework/settings_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "tests/support/journey.hpp"

namespace {

// Base fixture for the front-end journeys; the wide and square fixtures further down inherit its
// helpers and change nothing but the window size. The helpers hand out raw window pointers, so a
// test looks a window up again after the interface has moved from one window to another.
class JourneyInterface : public testing_support::Journey {
 protected:
  /// The text a label under a window shows.
  static std::string TextOf(UIWindow* window, const char* path) {
    // A missing part or a part without a label gives an empty string instead of a crash, so a
    // wrong path shows up as a failed text comparison in the calling test.
    auto* object = Part(window, path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->Text() : std::string();
  }

  // Returns void because the ASSERT macros inside it need that. A failed ASSERT leaves only this
  // helper and not the test that called it, so a test that goes on afterwards must check the
  // window it expects before using it.
  void PlayFirstHero(const std::string& shape);

  /// Boots, waits for the login, and reads its terms. Loads read their files off the main thread while the
  /// journey's clock runs faster than real time; each check lets them finish first.
  LoginWindow* ReachLogin(bool boot = true) {
    // A test that wants to see something before the login boots by itself and passes false; a
    // second boot here would start the game over.
    if (boot) Boot();
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. After a
    // timeout the result may be null, hence the check callers make before touching the login.
    EXPECT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return Shown<LoginWindow>() != nullptr;
        },
        30));
    return Shown<LoginWindow>();
  }
};

TEST_F(JourneyInterface, FirstStartShowsTheTermsAndNoGuestWay) {
  Boot();
  // The result is not checked: the loading window may come and go between two polls, and the test
  // goes on to the login either way.
  WaitUntil([] { return Shown<LoadingProgress>() != nullptr; }, 5);
  Screenshot("loading_progress");
  auto* login = ReachLogin(false);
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

/// The whole first start: the terms, offline play, the creator's tabs, a name too short and a good one, and the
/// lobby with the new hero chosen. Screenshots carry the screen shape's suffix.
void JourneyInterface::PlayFirstHero(const std::string& shape) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  Wait(0.5f);
  TapOn(Part(login, "Terms/Frame/Accept"));
  TapOn(login->_ContinueAsOffline->GetObject().Find(""));
  auto* warning = Shown<WarningPopUp>();
  ASSERT_TRUE(warning) << "offline play is explained first";
  // Texts are compared through their localization keys, so rewording the content does not break
  // the journey.
  EXPECT_EQ(warning->textLabel->Text(), engine::Widgets::Text("offlinewarn"));
  Screenshot("login_offline_warning" + shape);
  TapOn(Part(warning, "Frame/Ok"));

  ASSERT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20));
  auto* creator = Shown<CharacterCreationWindow>();
  Wait(1.5f);
  EXPECT_FALSE(creator->closeButton->GetObject().ActiveSelf()) << "the first hero cannot go back to an empty lobby";
  Screenshot("creator_look" + shape);
  TapOn(Part(creator, "Continue"));
  Wait(1);
  // Continue works in two steps. The first press opens the classes and leaves the name panel at
  // alpha 0; the second, after the tour of the details tabs, brings the panel to alpha 1.
  EXPECT_TRUE(creator->classOpened);
  EXPECT_EQ(creator->panelInsertName->Alpha(), 0) << "the first continue shows the classes";
  Screenshot("creator_class" + shape);
  TapOn(Part(creator, "Column/Tabs/Details"));
  Wait(1);
  Screenshot("creator_details_hair" + shape);
  TapOn(Part(creator, "Column/Pages/Details/Tabs/Face"));
  Wait(1);
  Screenshot("creator_details_face" + shape);
  TapOn(Part(creator, "Column/Pages/Details/Tabs/Eyes"));
  Wait(1);
  Screenshot("creator_details_eyes" + shape);

  TapOn(Part(creator, "Continue"));
  Wait(0.5f);
  EXPECT_EQ(creator->panelInsertName->Alpha(), 1);
  // The refused name stays in the field. That is why the later input starts with two backspaces:
  // "Al" is erased and "Ann" remains, three letters, which is enough.
  creator->nameInput->Type("Al");
  TapOn(Part(creator, "Name/Frame/Create"));
  auto* error = Shown<ErorrPopUp>();
  ASSERT_TRUE(error) << "two letters are too few";
  EXPECT_EQ(error->_labelText->Text(), engine::Widgets::Text("ccerror"));
  {
    // The refusal covers the name window it answers: no edge of that window peeks out around it.
    engine::Vec3 over[4], under[4];
    // Corners 0 and 2 are opposite ones, the lowest and the highest x and y, so two comparisons on
    // each axis prove containment. A refusal from (0,0) to (10,8) covers a name window from (1,1)
    // to (9,7); equal edges pass too.
    Part(error, "Frame")->GetComponent<engine::Widget>()->WorldCorners(over);
    Part(creator, "Name/Frame")->GetComponent<engine::Widget>()->WorldCorners(under);
    EXPECT_TRUE(over[0].x <= under[0].x && over[0].y <= under[0].y && under[2].x <= over[2].x &&
                under[2].y <= over[2].y)
        << shape << ": the name window shows around the refusal";
  }
  Screenshot("creator_name_error" + shape);
  TapOn(Part(error, "Frame/Ok"));
  creator->nameInput->Type("\b\bAnn");
  Screenshot("creator_name" + shape);
  // Enter in the name field presses Create.
  TapOn(&creator->nameInput->GetObject());
  engine::InputScript enter;
  // Create is not tapped this time, so reaching the lobby below depends on the Return key alone.
  enter.Press(engine::KeyCode::Return);
  Play(enter);

  ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
  auto* lobby = Shown<LobbyWindow>();
  Wait(1.5f);
  std::vector<std::string> names, guids;
  PlayerEntityOperator::GetNameGUIDOfCharacters(names, guids);
  // An ASSERT, since taking the front of an empty list on the next line would be undefined
  // behaviour.
  ASSERT_EQ(lobby->_currentLabelList.size(), 1u);
  auto* row = lobby->_currentLabelList.front().Get();
  EXPECT_EQ(row->uILabel->Text(), "Ann");
  EXPECT_EQ(row->sprite->SpriteName(), row->spriteNames[1]) << "her row is the chosen one";
  Screenshot("lobby_one_hero" + shape);
}

TEST_F(JourneyInterface, AnOfflineFirstHeroIsMadeAndWaitsInTheLobby) { PlayFirstHero(""); }

TEST_F(JourneyInterface, ASecondHeroCanBeAbandonedAndTheLastOneDeleted) {
  // The full first start serves as the setup here, leaving one hero named Ann in the lobby.
  PlayFirstHero("");
  auto* lobby = Shown<LobbyWindow>();
  ASSERT_TRUE(lobby);
  TapOn(Part(lobby, "Roster/Create"));
  ASSERT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20));
  auto* creator = Shown<CharacterCreationWindow>();
  // The button is polled, because it may become active a little after the creator itself appears.
  ASSERT_TRUE(WaitUntil([creator] { return creator->closeButton->GetObject().ActiveSelf(); }, 5))
      << "with a hero in the lobby the creator may go back";
  TapOn(Part(creator, "Back"));
  ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));

  // Fetched anew: the creator took the lobby's place in between, so the earlier pointer may not be
  // the window now shown.
  lobby = Shown<LobbyWindow>();
  TapOn(Part(lobby, "Roster/Delete"));
  EXPECT_EQ(lobby->_acceptWidget->Alpha(), 1);
  // The question is the translated word followed by the quoted name, as in: Delete "Ann"?
  EXPECT_EQ(TextOf(lobby, "DeleteQuestion/Frame/Question"), engine::Widgets::Text("delete") + " \"Ann\"?");
  Wait(0.3f);
  Screenshot("lobby_delete_question");
  TapOn(Part(lobby, "DeleteQuestion/Frame/Yes"));
  ASSERT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20))
      << "deleting the last hero leads to the creator";
  EXPECT_EQ(PlayerEntityOperator::GetCharCount(), 0);
}

TEST_F(JourneyInterface, TheRememberedOfflineWayRunsByItselfAtTheStart) {
  // A device that accepted the terms and asked to be signed in the offline way again.
  engine::Settings::SetString(SH::ApplicationString::PrefsKey,
                              R"({"ViewedTUPP": true, "AutoLatestIntering": true, "RememberLatestIntering": 0})");
  // The settings have to be stored before this call, because it boots the game and the login acts
  // on them as it starts.
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  EXPECT_FALSE(Part(login, "Terms")->ActiveSelf()) << "the terms were accepted before";
  // Nothing has been tapped up to here, so the warning can only come from the remembered choice.
  ASSERT_TRUE(Shown<WarningPopUp>()) << "the remembered way goes straight to the offline warning";
  EXPECT_TRUE(login->rememberToggleView->ActiveSelf());
  Wait(0.5f);
  Screenshot("login_remembered_offline");
}

/// The login's language button: the window of the nine languages, and the login told again in a few of them, each
/// in its own script (Cyrillic, Latin with accents, Chinese, Japanese).
TEST_F(JourneyInterface, TheLanguageWindowTellsTheLoginInTheChosenLanguage) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  Wait(0.5f);
  TapOn(Part(login, "Terms/Frame/Accept"));
  const std::string english = TextOf(login, "Choice/Buttons/Offline/Label");
  // Ties the label to its key before any switch, so the comparisons in the loop start from a known
  // text.
  ASSERT_EQ(english, engine::Widgets::Text("login_offline"));
  // Each number completes the name of a button, "3" giving Frame/Language3. Applying closes the
  // window, so every round opens it again, while the login underneath stays the same object.
  for (const char* language : {"1", "3", "6", "8"}) {
    TapOn(Part(login, "Links/Language"));
    ASSERT_TRUE(WaitUntil([] { return Shown<LocalizationPopUp>() != nullptr; }, 5));
    auto* window = Shown<LocalizationPopUp>();
    Wait(0.5f);
    if (std::string(language) == "1") Screenshot("language_window");
    TapOn(Part(window, (std::string("Frame/Language") + language).c_str()));
    TapOn(Part(window, "Frame/Apply"));
    Wait(0.5f);
    EXPECT_FALSE(Shown<LocalizationPopUp>());
    const std::string shown = TextOf(login, "Choice/Buttons/Offline/Label");
    EXPECT_NE(shown, english) << "language " << language;
    // Guards the next check: if a translation were missing and both sides gave the bare key, they
    // would still be equal.
    EXPECT_NE(shown, "login_offline") << "language " << language;
    EXPECT_EQ(shown, engine::Widgets::Text("login_offline")) << "language " << language;
    Screenshot(std::string("login_language_") + language);
  }
}

// Opened straight away for a look: in play the HUD's settings button opens it.
TEST_F(JourneyInterface, TheSettingsWindowShowsItsChoices) {
  ASSERT_TRUE(ReachLogin());
  auto* settings = UISingleton::Current()->ShowPopUp<SettingsWindow>();
  ASSERT_TRUE(settings);
  Wait(1);
  Screenshot("settings_graphics");
  TapOn(Part(settings, "Frame/Graphics/Fps/F3"));
  EXPECT_EQ(PlayerEntity::LocalConfig->CountMaxFps, 60);
  TapOn(Part(settings, "Frame/Close"));
  // The window is read after closing, so this relies on the closed object still existing.
  EXPECT_FALSE(settings->opened);
}

class JourneyInterfaceWide : public JourneyInterface {
 protected:
  // Set in the constructor, which runs before the test body boots the game, so the interface is
  // laid out for this size from the start. 1600 by 720 divides by 80 into 20 by 9, the suffix on
  // the screenshots.
  JourneyInterfaceWide() {
    windowWidth = 1600;
    windowHeight = 720;
  }
};

TEST_F(JourneyInterfaceWide, AFirstHeroOnAWidePhone) { PlayFirstHero("_20x9"); }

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
  // 960 by 720 divides by 240 into 4 by 3, again matching the suffix, which keeps these images
  // apart from those of the other shapes.
  JourneyInterfaceSquare() {
    windowWidth = 960;
    windowHeight = 720;
  }
};

TEST_F(JourneyInterfaceSquare, AFirstHeroOnATablet) { PlayFirstHero("_4x3"); }

TEST_F(JourneyInterfaceSquare, TheLoginFitsATablet) {
  auto* login = ReachLogin();
  ASSERT_TRUE(login);
  Wait(4.5f);
  TapOn(Part(login, "Terms/Frame/Accept"));
  Wait(0.5f);
  Screenshot("login_choice_4x3");
}

}  // namespace
