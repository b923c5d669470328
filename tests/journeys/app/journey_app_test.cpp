// The way in: the process starts, loads its content and walks to the entry of the game.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/settings.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/components/localization_pop_up.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/sh.hpp"
#include "game/app/states/game_state.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/data/appearance/character_special_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/appearance/body_pieces.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/appearance_tab.hpp"
#include "game/ui/framework/frontend/blend_shape_tab.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/class_tab.hpp"
#include "game/ui/framework/frontend/color_rgb_sliders_widget.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/frontend/preset_button.hpp"
#include "game/ui/framework/loading_progress.hpp"
#include "game/ui/framework/splash_screen.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/context_tab.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "tests/support/journey.hpp"
#include "tests/support/world_journey.hpp"

namespace {

// Plays the game from process start through the login, the language choice and the character
// creator into the worlds, with taps at widget positions and direct calls on the game's objects,
// then checks live windows, entities, settings, the log and captured pictures. The tests boot
// first and poll the state machine until the entry state has settled. Creator tests go through a
// shared helper that fills in the creator window's pointer, so that pointer may be used only after
// the helper has succeeded. Tests that measure pixels use a fixture that switches drawing on, and
// the stays in a world use a separate fixture built on the world journey.
class JourneyApp : public testing_support::Journey {
 protected:
  /// The entry state has been entered and has finished its logic phase.
  static bool AtTheEntry() {
    // The null checks come first, so this can be polled from the first frame: no machine or no
    // state yet simply counts as not there. Being in the entry state is not enough while the
    // loader still reports true.
    auto* machine = GameStateSwitcher::Instance();
    return machine && machine->currentState && machine->CurrentStateType() == GameStates::EnterGameState &&
           !machine->gameStateLoader->State();
  }
  /// Taps the middle of a widget's object as a player would.
  void TapOn(const engine::Component* widget) {
    // A fatal assertion leaves only this helper. A null widget therefore fails the test and sends
    // no tap, but the caller runs on to its next line.
    ASSERT_NE(widget, nullptr);
    auto* root = engine::UIRoot::Main();
    ASSERT_NE(root, nullptr);
    // Widgets lie in the window's pixels; touches come in the screen's, which a resolution step makes smaller.
    engine::Vec2 window = root->WorldToScreen(widget->GetObject().Position());
    // Scales each axis by screen size over window size. With a 640x360 screen in a 1280x720
    // window, the window point (800, 400) becomes the touch (400, 200).
    Tap(window * engine::Vec2(engine::Screen::Width(), engine::Screen::Height()) /
        engine::Vec2(engine::Screen::WindowWidth(), engine::Screen::WindowHeight()));
  }
  /// How often the log of this run holds the line.
  int LogCount(const std::string& line) {
    // The file is read afresh on each call, so the count covers what has been written up to then.
    // A log that cannot be opened gives an empty text and a count of 0.
    std::ifstream log(DataDir() + "/log.txt");
    std::stringstream text;
    text << log.rdbuf();
    std::string all = text.str();
    int count = 0;
    // The search resumes behind the last match, so overlapping matches count once. The line must
    // not be empty, or the search would stay in place.
    for (auto at = all.find(line); at != std::string::npos; at = all.find(line, at + line.size())) ++count;
    return count;
  }
  /// The creator's page of the given type.
  template <class Page>
  static Page* CreatorPage(CharacterCreationWindow& window) {
    // The first tab that is a Page, or derives from it, wins. Empty entries are passed over
    // because a cast of null gives null.
    for (auto& tab : window.contextTabs)
      if (auto* found = dynamic_cast<Page*>(tab.Get())) return found;
    return nullptr;
  }
  /// Opens the creator's page that holds `page`, by its tab buttons as a player would: the page that holds it first.
  void OpenCreatorPage(CharacterCreationWindow& window, ContextTab* page) {
    // True for the page itself and for a tab whose own switcher lists the page directly. It looks
    // one level down and no deeper.
    auto holds = [page](ContextTab* tab) {
      if (tab == page) return true;
      auto* inner = tab ? tab->contextButtonsSwitcher.Get() : nullptr;
      return inner && std::any_of(inner->contextTabs.begin(), inner->contextTabs.end(),
                                  [page](auto& shown) { return shown.Get() == page; });
    };
    // The walk goes on after a tap on purpose. For a nested page the outer switcher's button is
    // tapped first, and the inner switcher, met later in the same list, then matches the page
    // itself. This relies on outer switchers standing before inner ones in contextSwitchers.
    for (auto& switcher : window.contextSwitchers)
      for (std::size_t i = 0; switcher && i < switcher->contextTabs.size(); ++i)
        if (holds(switcher->contextTabs[i].Get()) && i < switcher->simpleTextButtons.size()) {
          TapOn(switcher->simpleTextButtons[i].Get());
          // Gives the opened page time to show before a button inside it is looked for and tapped.
          Wait(1);
        }
  }
  /// Boots, plays offline and walks from the login to the creator, as a new player does.
  void ToTheCreator() {
    Boot();
    ASSERT_TRUE(WaitUntil(AtTheEntry, 30));
    auto* login = UISingleton::Current()->GetWindow<LoginWindow>();
    ASSERT_NE(login, nullptr);
    Wait(SplashScreen::kFirstSeconds + SplashScreen::kSecondSeconds + 0.5f);  // the studio pictures pass first
    // The terms button is tapped only while it is on screen, so the walk also works when there is
    // nothing left to accept.
    if (auto* agree = login->_TermsOfUseAccept.Get(); agree && agree->GetObject().ActiveInHierarchy()) {
      TapOn(agree);
      Wait(0.5f);
    }
    TapOn(login->_ContinueAsOffline.Get());
    Wait(0.5f);
    auto* warning = UISingleton::Current()->GetWindow<WarningPopUp>();
    // Getting the window is not proof that it shows, so its opened flag is checked as well before
    // its button is tapped.
    ASSERT_TRUE(warning && warning->opened) << "offline play is announced";
    TapOn(warning->okButton.Get());
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::CharacterCreationState); }, 20));
    // Set only once the creator state has been reached. After an earlier failure the pointer is
    // still null.
    creator = UISingleton::Current()->GetWindow<CharacterCreationWindow>();
    ASSERT_TRUE(creator && creator->opened);
  }
  /// The creator's window, once ToTheCreator has reached it.
  CharacterCreationWindow* creator = nullptr;
};

TEST_F(JourneyApp, AColdStartLoadsEveryAssetOnceAndArrivesAtTheEntry) {
  Boot();
  ASSERT_TRUE(WaitUntil(AtTheEntry, 30));
  auto* root = AppHelper::Current();
  EXPECT_FALSE(root->Loading());
  EXPECT_EQ(root->checkSum, 0);
  EXPECT_TRUE(root->localization && root->uICollector && root->audioContainer && root->subjectEntityStorage &&
              root->worldData && root->metaItemStorage && root->spellsStorage && root->nPCConstructor && root->nPCB &&
              root->characterViewData && root->characterBalance && root->characterInfoAttack && root->specialStorage &&
              root->hrStorage && root->questProvider && root->dialogueProvider && root->iboxProvider &&
              root->packagesProvider && root->irProvider);
  // Entry 1 of the shared scene pool is the scene of the entry state; entry 2, checked in a later
  // test, is the creator's.
  EXPECT_EQ(engine::Scenes::Active().Name(), root->worldData->sharedScenePool[1]);
  EXPECT_TRUE(engine::Settings::HasKey(SH::ApplicationString::Language)) << "the language picked is stored";
  Wait(1);
  engine::Settings::Flush();
  // Exactly one line is wanted: none would mean that the load never reported its end, two that it
  // reported it twice.
  EXPECT_EQ(LogCount("All Ready!"), 1);
  // Spells are counted from 0, so a spell at index 36 needs a list of at least 37.
  EXPECT_GE(static_cast<int>(root->spellsStorage->Spells.size()), 37) << "the return spell 36 exists";
  auto* windows = UISingleton::Current();
  auto* progress = windows->GetWindow<LoadingProgress>();
  ASSERT_NE(progress, nullptr);
  // progB is the total and progA what has arrived, so a full bar has both at the same number.
  // Adding an asset to the joint load or taking one away changes both expectations.
  EXPECT_EQ(progress->progB, 17) << "the bar counts the assets loaded together";
  EXPECT_EQ(progress->progA, 17);
  ASSERT_TRUE(progress->lastProg);
  EXPECT_TRUE(progress->lastProg->Text().starts_with("loaded - ")) << progress->lastProg->Text();
  EXPECT_FALSE(progress->opened) << "hidden once everything is in";
  auto* login = windows->GetWindow<LoginWindow>();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->opened);
  auto* audio = AudioManager::Current();
  // Polled for up to 5 seconds, as the music need not be playing yet when the entry is reached.
  // The channel is tested for null before its key is asked for.
  ASSERT_TRUE(WaitUntil([audio] { return audio->channelB && audio->ChannelKey(audio->channelB.Get()) == "Brave"; }, 5))
      << "the start-up music plays";
  Screenshot("app-entry");
}

TEST_F(JourneyApp, AnAccountWithoutCharactersGoesFromTheLoginToTheCreator) {
  // The helper's fatal assertions return only from the helper. This macro ends the test too, which
  // keeps the lines below from using a creator that was not reached.
  ASSERT_NO_FATAL_FAILURE(ToTheCreator());
  EXPECT_EQ(engine::Scenes::Active().Name(), AppHelper::WorldsData()->sharedScenePool[2]);
  EXPECT_EQ(EntityManager::Current()->CharacterEntities().size(), 1u) << "the creator's preview";
  Screenshot("app-creator");
}

// Puts the pieces straight onto the preview's skin by id instead of tapping the creator's tiles,
// so it tests that the content of each piece can be worn and shown, and leaves a picture of each.
TEST_F(JourneyApp, TheCreatorsFigureWearsEveryHairAndHeadSpecialOfItsBody) {
  ASSERT_NO_FATAL_FAILURE(ToTheCreator());
  auto* window = creator;
  auto* look = CreatorPage<AppearanceTab>(*window);
  ASSERT_NE(look, nullptr);
  window->ChangeHelm(false);  // the hair shows without the helmet
  // The hairs and specials of the content, by body: id, slot (specials only) and name.
  struct Piece {
    // Gender 0 is the male body and 1 the female one. Slot 0 goes through the first special's
    // setters and slot 1 through the second's; for hairs the slot is not read.
    int id, gender, slot;
    const char* name;
  };
  // The ids must match the content, while the names serve only failure messages and picture names.
  // A hair or special added to the content is not covered until it is listed here.
  const std::vector<Piece> hairs = {{0, 0, 0, "short"},    {1, 0, 0, "topknot"}, {4, 0, 0, "mohawk"},
                                    {5, 0, 0, "long"},     {2, 1, 0, "long"},    {3, 1, 0, "bob"},
                                    {6, 1, 0, "ponytail"}, {7, 1, 0, "braid"}};
  const std::vector<Piece> specials = {{0, 0, 0, "beard"},     {1, 0, 0, "war_paint"}, {10, 0, 0, "circlet"},
                                       {2, 0, 1, "eyepatch"},  {6, 0, 1, "horns"},     {8, 0, 1, "feather"},
                                       {5, 1, 0, "war_paint"}, {4, 1, 0, "circlet"},   {3, 1, 1, "eyepatch"},
                                       {7, 1, 1, "horns"},     {9, 1, 1, "feather"}};
  const engine::Color hairColour{0.22f, 0.13f, 0.07f, 1}, specialColour{0.3f, 0.18f, 0.1f, 1};
  for (int gender : {0, 1}) {
    look->SelectedGender(gender);
    Wait(0.5f);
    ASSERT_EQ(EntityManager::Current()->CharacterEntities().size(), 1u);
    // Fetched anew for each body, after the gender has been switched and the figure has had time
    // to settle, instead of being kept from the body before.
    SkinComponent& skin = *EntityManager::Current()->CharacterEntities().front()->SkinComponent;
    std::string body = gender == 0 ? "male" : "female";
    for (const Piece& hair : hairs) {
      if (hair.gender != gender) continue;
      skin.SetHair(hair.id);
      skin.SetHrColor(hairColour);
      Wait(0.3f);
      ASSERT_NE(skin.currentHr.Get(), nullptr) << hair.name;
      EXPECT_TRUE(skin.currentHr->SceneObject().ActiveInHierarchy()) << body << " " << hair.name << " shows";
      Screenshot("creator-hair-" + body + "-" + hair.name);
    }
    // Back to one plain hair for the body, short (0) for the man and long (2) for the woman, so
    // that the specials' pictures differ only in the special.
    skin.SetHair(gender == 0 ? 0 : 2);
    for (const Piece& special : specials) {
      if (special.gender != gender) continue;
      if (special.slot == 0) {
        skin.SetFirstSpecial(special.id);
        skin.SetFirstSpecialColor(specialColour);
      } else {
        skin.SetSecondSpecial(special.id);
        skin.SetSecondSpecialColor(specialColour);
      }
      Wait(0.3f);
      // Reads back the element of the slot that was just set, so a piece that landed in the other
      // slot does not pass.
      auto* worn = (special.slot == 0 ? skin.firstSpecialHeadElement : skin.secondSpecialHeadElement).Get();
      ASSERT_NE(worn, nullptr) << special.name;
      EXPECT_TRUE(worn->SceneObject().ActiveInHierarchy()) << body << " " << special.name << " shows";
      Screenshot("creator-special-" + body + "-" + special.name);
      // The slot is emptied with -1 before the next piece. Otherwise the circlet of slot 0, for
      // instance, would still be worn in the pictures of the eyepatch in slot 1.
      if (special.slot == 0)
        skin.SetFirstSpecial(-1);
      else
        skin.SetSecondSpecial(-1);
    }
  }
}

// Follows the colour through the whole chain: page, place, tile and sliders, then the material
// that is drawn and the value the skin keeps.
TEST_F(JourneyApp, TheBeardTakesTheColourPickedOnTheCreatorsSliders) {
  ASSERT_NO_FATAL_FAILURE(ToTheCreator());
  auto* window = creator;
  auto* look = CreatorPage<AppearanceTab>(*window);
  auto* specials = CreatorPage<SpecialTab>(*window);
  ASSERT_TRUE(look && specials);
  look->SelectedGender(0);
  Wait(0.5f);
  OpenCreatorPage(*window, specials);
  ASSERT_TRUE(specials->Active) << "the head pieces' page is open";
  TapOn(specials->spriteSlots[0].Get());
  Wait(0.3f);
  SpecialObjectButton* beard = nullptr;
  // Looks for the tile of special 0, the beard, among the tiles that are shown. Hidden tiles are
  // skipped even if they carry the same id, because a tap could not reach them.
  for (auto& button : specials->specialObjects)
    if (button && button->GetObject().ActiveInHierarchy() && button->callBackObject == 0) beard = button.Get();
  ASSERT_NE(beard, nullptr) << "the first place offers the beard";
  TapOn(beard);
  Wait(0.3f);
  SkinComponent& skin = *EntityManager::Current()->CharacterEntities().front()->SkinComponent;
  ASSERT_NE(skin.firstSpecialHeadElement.Get(), nullptr) << "the beard is worn";
  auto* sliders = specials->colorRGBSlidersWidget.Get();
  ASSERT_NE(sliders, nullptr);
  // Three different values, so that swapped channels would fail the checks below.
  const float picked[3] = {0.9f, 0.8f, 0.6f};
  for (int i = 0; i < 3; ++i) sliders->sliderRGB[i]->SetValue(picked[i]);
  Wait(0.3f);
  auto* renderer = skin.firstSpecialHeadElement->meshRenderer.Get();
  ASSERT_NE(renderer, nullptr);
  engine::Color worn = renderer->GetMaterial(0)->GetColor("_Color");
  EXPECT_NEAR(worn.r, picked[0], 0.01f);
  EXPECT_NEAR(worn.g, picked[1], 0.01f);
  EXPECT_NEAR(worn.b, picked[2], 0.01f);
  EXPECT_NEAR(skin.GetFirstSpecialColor().r, picked[0], 0.01f) << "the record keeps it";
  Screenshot("creator-beard-fair");
}

TEST_F(JourneyApp, EachCallingOffersAttireToTryOnUnderDistinctNames) {
  ASSERT_NO_FATAL_FAILURE(ToTheCreator());
  auto* page = CreatorPage<ClassTab>(*creator);
  ASSERT_NE(page, nullptr);
  OpenCreatorPage(*creator, page);
  ASSERT_TRUE(page->Active) << "the calling page is open";
  const auto& classes = AppHelper::CharacterBalance()->ClassInfo;
  // Button c is taken to stand for class c from here on, so the two lists must have the same
  // length before the loop indexes both.
  ASSERT_EQ(page->activedButtons.size(), classes.size());
  for (std::size_t c = 0; c < classes.size(); ++c) {
    TapOn(page->activedButtons[c].Get());
    Wait(0.5f);
    ASSERT_EQ(creator->lastSelectedClass, static_cast<int>(c));
    // The tiles shown, each with the name under it, as the player reads them.
    std::vector<std::string> names;
    // Only tiles on screen that have a name field are gathered. A shown tile without a name field
    // is left out and so makes the count below fall short of the class's preview sets.
    for (auto& tile : page->costumes.previewCstms)
      if (tile && tile->GetObject().ActiveInHierarchy() && tile->nameField) names.push_back(tile->nameField->Text());
    EXPECT_EQ(names.size(), classes[c].previewSets.size()) << classes[c].NameOfClass;
    std::string shown;
    for (const auto& name : names) shown += " [" + name + "]";
    // Sorting a copy brings equal names side by side for adjacent_find: A, B, A becomes A, A, B
    // and is caught. The original order stays for the message.
    auto sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        << classes[c].NameOfClass << " offers two tiles of one name:" << shown;
    Screenshot("creator-attire-" + std::to_string(c));
  }
}

/// The creator's journeys that read what is drawn.
class JourneyAppDrawn : public JourneyApp {
 protected:
  // Set in the constructor, so it already holds when the test body boots the game.
  JourneyAppDrawn() { draws = true; }
};

// The eyes', the eye shadow's and the lips' pages recolour the face itself: picked red, then green, the same pixels
// of the face turn red and then green. Black eye shadow, which every hero has that never chose one, leaves the lids
// as they were: the pixels that were green do not turn dark.
TEST_F(JourneyAppDrawn, TheIrisesLidsAndLipsTakeTheColoursPickedOnTheCreatorsSliders) {
  ASSERT_NO_FATAL_FAILURE(ToTheCreator());
  auto* window = creator;
  // Held by their common base type, so that one loop can drive the three different pages.
  ColoredShapeTab* eyes = CreatorPage<EyeIrisShapeColoredTab>(*window);
  ColoredShapeTab* shadow = CreatorPage<AreaAroundEyeShapeColoredTab>(*window);
  ColoredShapeTab* lips = CreatorPage<LipShapeColoredTab>(*window);
  ASSERT_TRUE(eyes && shadow && lips) << "the eyes', the eye shadow's and the lips' pages";
  for (auto* page : {eyes, shadow, lips}) {
    SCOPED_TRACE(page == eyes ? "eyes" : (page == shadow ? "eye shadow" : "lips"));
    OpenCreatorPage(*window, page);
    ASSERT_TRUE(page->Active);
    auto* sliders = page->colorRGBSlidersWidget.Get();
    ASSERT_NE(sliders, nullptr);
    // Sets the sliders in the order red, green, blue, gives the face time to redraw and returns
    // the picture. Both pictures are taken from the same view, so they can be compared pixel by
    // pixel.
    auto pick = [&](float r, float g, float b) {
      sliders->sliderRGB[0]->SetValue(r);
      sliders->sliderRGB[1]->SetValue(g);
      sliders->sliderRGB[2]->SetValue(b);
      Wait(0.3f);
      return engine::Graphics::CaptureScreen();
    };
    engine::Image red = pick(1, 0, 0), green = pick(0, 1, 0);
    ASSERT_EQ(red.width, green.width);
    // Right of the creator's panel, whose swatch shows the pick as well.
    int turned = 0;
    for (int y = 0; y < red.height; ++y)
      for (int x = red.width * 9 / 20; x < red.width; ++x) {
        engine::Color a = red.Pixel(x, y), b = green.Pixel(x, y);
        // Counts a pixel only if it is clearly red in the first picture and clearly green in the
        // second. Red (0.6, 0.1, 0.15) passes, since 0.6 is above 0.4 and above three times 0.15;
        // skin like (0.6, 0.45, 0.4) does not. Things that are red or green by themselves drop out
        // because they do not change.
        turned += a.r > 0.4f && a.r > 3 * a.g && a.r > 3 * a.b && b.g > 0.4f && b.g > 3 * b.r && b.g > 3 * b.b;
      }
    EXPECT_GT(turned, 100) << "pixels of the face that were red and are green";
    if (page != shadow) continue;
    engine::Image black = pick(0, 0, 0);
    int darkened = 0;
    for (int y = 0; y < green.height; ++y)
      for (int x = green.width * 9 / 20; x < green.width; ++x) {
        engine::Color a = green.Pixel(x, y), b = black.Pixel(x, y);
        // Dark means that the three channels add up to less than 0.3: (0.08, 0.08, 0.08) gives
        // 0.24 and counts, while a shaded skin of (0.2, 0.15, 0.1) gives 0.45 and does not.
        darkened += a.g > 0.4f && a.g > 3 * a.r && a.g > 3 * a.b && b.r + b.g + b.b < 0.3f;
      }
    // Some dark pixels are tolerated: with 400 turned pixels, up to 99 may be dark.
    EXPECT_LT(darkened, turned / 4) << "pixels of the lids that were green and turned dark with black eye shadow";
  }
  // The loop leaves each page at its last pick, so the picture shows green irises and lips with
  // black eye shadow.
  Screenshot("creator-eyes-lips-green");
}

// A beard covers the jaw and the chin, so on a bearded hero the Jaw width and Chin length sliders show only as the
// beard follows them. The Highlander's beard is dyed a blue that nothing else in the picture has, and measured with
// each slider at either end: it grows wider with the jaw and longer with the chin.
TEST_F(JourneyAppDrawn, TheBeardFollowsTheJawWidthAndChinLengthSliders) {
  ASSERT_NO_FATAL_FAILURE(ToTheCreator());
  auto* window = creator;
  auto* look = CreatorPage<AppearanceTab>(*window);
  ASSERT_NE(look, nullptr);
  look->SelectedGender(0);
  Wait(0.5f);
  SkinComponent& skin = *EntityManager::Current()->CharacterEntities().front()->SkinComponent;
  ASSERT_EQ(skin.GetFirstSpecialId(), 0) << "the men's first look, the Highlander, wears the beard";
  skin.SetFirstSpecialColor({0.05f, 0.1f, 1, 1});
  BlendShapeTab* face = nullptr;
  // Coloured shape pages and pages without shape ids are passed over. There is no break, so if
  // several pages remain, the last one is taken.
  for (auto& tab : window->contextTabs)
    if (auto* shapes = dynamic_cast<BlendShapeTab*>(tab.Get());
        shapes && !dynamic_cast<ColoredShapeTab*>(shapes) && !shapes->blendShapesIDs.empty())
      face = shapes;
  ASSERT_NE(face, nullptr) << "the face's page";
  OpenCreatorPage(*window, face);
  ASSERT_TRUE(face->Active);
  // The beard's outline in the picture, right of the creator's panel, from the rows that hold a few of its pixels:
  // how many rows it spans top to bottom, and its mean width over the rows of the jaw, half to two thirds of the way
  // down (above them it reaches up to the ears, below them the jaw turns into the chin).
  struct Outline {
    int rows = 0;
    float jaw = 0;
  };
  auto beard = [&] {
    Wait(0.3f);
    engine::Image image = engine::Graphics::CaptureScreen();
    std::vector<std::pair<int, int>> widths;  // row, width
    for (int y = 0; y < image.height; ++y) {
      // Left starts beyond the picture and right before it, so the first blue pixel of a row sets
      // both.
      int left = image.width, right = -1, count = 0;
      for (int x = image.width * 9 / 20; x < image.width; ++x) {
        engine::Color p = image.Pixel(x, y);
        // Drops pixels that are too dark or not blue enough against red and green. A shaded (0.02,
        // 0.05, 0.3) is kept; a grey (0.3, 0.3, 0.35) goes, as 0.35 is less than 2.5 times 0.3.
        if (p.b < 0.15f || p.b < 2.5f * p.r || p.b < 1.8f * p.g) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        ++count;
      }
      // Rows with fewer than 5 blue pixels are taken as specks. The width runs from the outermost
      // pixels, so gaps inside the beard do not narrow it: 700 to 749 gives 50.
      if (count >= 5) widths.emplace_back(y, right - left + 1);
    }
    Outline outline;
    // Without a beard in the picture the outline stays at 0 rows, which the check for more than
    // 100 rows then reports; front and back must not be called on an empty list.
    if (widths.empty()) return outline;
    outline.rows = widths.back().first - widths.front().first + 1;
    int top = widths.front().first, counted = 0;
    // With the top at row 300 and 150 rows, the offsets 75 to 100 count, that is rows 375 to 400.
    for (auto [y, width] : widths)
      if (y - top >= outline.rows / 2 && y - top <= outline.rows * 2 / 3) {
        outline.jaw += static_cast<float>(width);
        ++counted;
      }
    // At least 1, so that an outline with no row in the jaw's band yields 0 instead of a division
    // by zero.
    outline.jaw /= static_cast<float>(std::max(counted, 1));
    return outline;
  };
  // A tap on the bar at a fraction of its length, as a finger gives it.
  auto slide = [&](BlendShapeSlider* slider, float fraction) {
    engine::Widget* bar =
        slider->background ? slider->background.Get() : slider->GetObject().GetComponent<engine::Widget>();
    ASSERT_TRUE(bar && bar->Root());
    // Read as x, y, width and height. For (-100, -10, 200, 20) the fraction 0.99 lands at x = 98
    // and y = 0, the bar's middle height.
    engine::Vec4 r = bar->LocalRect();
    engine::Vec2 at =
        bar->Root()->WorldToScreen(bar->GetObject().TransformPoint({r.x + fraction * r.z, r.y + r.w / 2, 0}));
    Tap(at * engine::Vec2(engine::Screen::Width(), engine::Screen::Height()) /
        engine::Vec2(engine::Screen::WindowWidth(), engine::Screen::WindowHeight()));
  };
  auto slider = [&](int id) -> BlendShapeSlider* {
    for (auto& shown : face->shapesSliders)
      if (shown && shown->index == id) return shown.Get();
    return nullptr;
  };
  BlendShapeSlider* jaw = slider(2);
  BlendShapeSlider* chin = slider(3);
  ASSERT_TRUE(jaw && chin) << "the jaw width's and the chin length's sliders";
  // Both shapes go to their low end first, so that the outline taken next is the common starting
  // point. The taps at 0.01 and 0.99 stay just inside the bar, and the limits 5 and 95 leave room
  // for rounding.
  for (BlendShapeSlider* shape : {jaw, chin}) {
    slide(shape, 0.01f);
    EXPECT_LT(skin.GetBlendShapeValue(shape->index), 5);
  }
  Outline least = beard();
  Screenshot("creator-beard-least");
  ASSERT_GT(least.rows, 100) << "the beard is in the picture";
  slide(jaw, 0.99f);
  EXPECT_GT(skin.GetBlendShapeValue(jaw->index), 95);
  Outline wide = beard();
  Screenshot("creator-beard-wide-jaw");
  slide(chin, 0.99f);
  EXPECT_GT(skin.GetBlendShapeValue(chin->index), 95);
  // The jaw is still wide here, so the chin's effect is measured against the wide outline, not the
  // least one; each comparison differs in a single slider.
  Outline longChin = beard();
  Screenshot("creator-beard-long-chin");
  EXPECT_GE(wide.jaw, least.jaw + 4) << "the beard's width in pixels at the jaw with it at its narrowest and widest";
  EXPECT_GE(longChin.rows, wide.rows + 5) << "the beard's length in pixels with the chin at its shortest and longest";
}

TEST_F(JourneyApp, TheFlagOnTheLoginOpensTheLanguageChoiceAndApplyingRedrawsTextsAndFlag) {
  Boot();
  ASSERT_TRUE(WaitUntil(AtTheEntry, 30));
  Wait(SplashScreen::kFirstSeconds + SplashScreen::kSecondSeconds + 0.5f);  // the studio pictures pass first
  auto* windows = UISingleton::Current();
  auto* login = windows->GetWindow<LoginWindow>();
  ASSERT_TRUE(login && login->opened);
  if (auto* agree = login->_TermsOfUseAccept.Get(); agree && agree->GetObject().ActiveInHierarchy()) {
    TapOn(agree);
    Wait(0.5f);
  }
  engine::Object* flag = login->GetObject().Find("Links/Language");
  ASSERT_NE(flag, nullptr) << "the login shows the flag of the language";
  engine::Object* flagPicture = login->GetObject().Find("Links/Language/Flag");
  ASSERT_NE(flagPicture, nullptr) << "the flag is a picture on the button";
  auto* picture = flagPicture->GetComponent<engine::Sprite>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->SpriteName(), "flag_en");
  auto* plate = flag->GetComponent<engine::Sprite>();
  auto* beside = login->GetObject().Find("Links/Music")->GetComponent<engine::Sprite>();
  ASSERT_TRUE(plate && beside);
  EXPECT_EQ(plate->SpriteName(), beside->SpriteName()) << "the button wears the window skin as the ones beside it";
  EXPECT_EQ(plate->GetColor(), beside->GetColor());
  const int before = AppHelper::Localization()->CurrentLanguageIndex;
  // The test switches to language 3, so starting in it would make the checks after applying
  // meaningless.
  ASSERT_NE(before, 3);
  auto* offline = login->_ContinueAsOffline.Get()->GetObject().GetComponentInChildren<engine::Label>();
  ASSERT_NE(offline, nullptr);
  // Copied before the change, because the label itself is the one that gets redrawn and is read
  // again at the end.
  const std::string offlineBefore = offline->Text();
  TapOn(flag->GetComponent<SimpleTextButton>());
  Wait(0.5f);
  auto* choice = windows->GetWindow<LocalizationPopUp>();
  ASSERT_TRUE(choice && choice->opened) << "the flag opens the language choice";
  EXPECT_EQ(choice->lastlang, before) << "the current language is marked";
  auto* frame = &choice->GetObject();
  TapOn(frame->Find("Frame/Language3")->GetComponent<SimpleTextButton>());
  Wait(0.2f);
  EXPECT_EQ(choice->lastlang, 3);
  // The pop-up keeps the mark in lastlang, apart from the language in force, which changes only
  // with Apply.
  EXPECT_EQ(AppHelper::Localization()->CurrentLanguageIndex, before) << "marking alone changes nothing";
  Screenshot("app-language-choice");
  TapOn(frame->Find("Frame/Apply")->GetComponent<SimpleTextButton>());
  Wait(0.5f);
  EXPECT_FALSE(choice->opened);
  EXPECT_EQ(AppHelper::Localization()->CurrentLanguageIndex, 3);
  EXPECT_EQ(engine::Settings::GetInt(SH::ApplicationString::Language), 3) << "the choice is stored";
  EXPECT_EQ(picture->SpriteName(), "flag_de") << "the flag shows the new language";
  EXPECT_NE(offline->Text(), offlineBefore) << "the open window redraws its texts";
  Screenshot("app-language-applied");
}

TEST_F(JourneyApp, TheLanguageOfAnEarlierRunIsKept) {
  {
    // The folder must exist before the setting is flushed into it. The overload with an error code
    // does not throw, and a folder that is already there is no error.
    std::error_code error;
    std::filesystem::create_directories(DataDir(), error);
  }
  engine::Settings::SetInt(SH::ApplicationString::Language, 3);
  // Written out before Boot, so that the start finds the language as an earlier run would have
  // left it.
  engine::Settings::Flush();
  Boot();
  ASSERT_TRUE(WaitUntil(AtTheEntry, 30));
  EXPECT_EQ(AppHelper::Localization()->CurrentLanguageIndex, 3);
  // Checks a real text as well as the index, so an index that is set without its texts being in
  // use would fail.
  EXPECT_EQ(AppHelper::Localization()->Text("sp36"), "Rückkehr");
}

/// A stay in a world, played on the real content from a hero made offline.
class JourneyAppWorld : public testing_support::WorldJourney {
 protected:
  JourneyAppWorld()
      : WorldJourney({"AppHelper", "EntityManager", "GameJudge", "GameState", "LocationController", "data asset"}) {}
};

TEST_F(JourneyAppWorld, AHeroWithoutGearEntersTheFirstWorldAtItsStartWithTheReturnSpell) {
  // The stored hero gives up the warden's gear and spreads its 35 first-level points as a plain recruit would.
  Enter("Mira", [] {
    const std::string guid = PlayerEntity::MainCharacterGUID();
    // Clears the slots 0 to 18 in the saved record, where "-1" stands for nothing worn.
    for (int slot = 0; slot < 19; ++slot) PlayerSaveHandler::UploadEquiped(guid, slot, "-1");
    // 5 + 5 + 5 + 5 + 5 + 4 + 3 + 3 = 35, the whole first-level allowance. The health of 81 and
    // mana of 116 expected below belong to this spread without gear, so changing either means
    // working out those numbers again.
    PlayerSaveHandler::UploadCharacteristics(guid, {5, 5, 5, 5, 5, 4, 3, 3}, 0, nullptr);
  });
  ASSERT_NE(hud, nullptr) << "the HUD shows";
  EXPECT_EQ(GameJudge::currentWorld, 0) << "a new hero starts in the first world";
  auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->StatComponent->Health().Max, 81);
  EXPECT_EQ(hero->StatComponent->Mana().Max, 116);
  EXPECT_EQ(hero->StatComponent->Health().Current, 81) << "a new hero arrives whole";
  EXPECT_EQ(hero->StatComponent->Mana().Current, 116) << "a new hero arrives with full mana";
  engine::Vec3 at = hero->MovementComponent->CurrentPosition();
  EXPECT_NEAR(at.x, -0.41f, 0.05f);
  EXPECT_NEAR(at.z, -11.62f, 0.05f);
  EXPECT_NEAR(at.y, 0.0f, 0.05f) << "standing on the ground below the start point";
  const auto& spells = PlayerEntity::CurrentCharacter->CharacterSpells;
  EXPECT_NE(std::find(spells.begin(), spells.end(), 36), spells.end()) << "the return spell is known";
  // The camera lets go of a lock at each of its resets on the way in; a hero that held none has nothing to tell.
  std::ifstream log(DataDir() + "/log.txt");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str().find("the hero locks on to"), std::string::npos) << "no lock was taken or let go";
  Screenshot("app-first-world");
}

// Starts the hero in world 2 through the stored position, fells the one foe that counts there and
// then brackets the delay from both sides.
TEST_F(JourneyAppWorld, TheFallOfAnInstancesRequiredFoeSendsTheHeroToTheFallbackWorldSixteenSecondsLater) {
  Enter("Mira", [] { PlayerEntityOperator::SendPosition(engine::Vec3(0.0f, 0.2f, -4.0f), 2); });
  ASSERT_EQ(GameJudge::currentWorld, 2);
  auto* registry = EntityManager::Current();
  const std::string hero = PlayerEntity::MainCharacterGUID();
  ASSERT_NE(registry->GetCharacterEntity("BarrowKing"), nullptr) << "the barrow's lord is there from the start";
  ASSERT_EQ(GameJudge::countofkills, 1);
  // Blows too heavy for any guard, until he falls.
  ASSERT_TRUE(WaitUntil(
      [&] {
        // Runs at each poll: a king who is gone or a kill count at zero ends the wait, otherwise
        // another blow is dealt and the poll goes on. The count is checked separately afterwards,
        // since a king who merely vanished would end the wait too.
        auto* king = registry->GetCharacterEntity("BarrowKing");
        if (!king || GameJudge::countofkills <= 0) return true;
        registry->SetDamage("BarrowKing", hero, 1000000, 0, engine::Vec3(0.0f, 1.0f, 41.0f), false);
        return false;
      },
      10));
  EXPECT_EQ(GameJudge::countofkills, 0);
  // Still in world 2 after 15 seconds and in world 1 at most 3 seconds later: together the two
  // checks pin the move to between 15 and about 18 seconds after the fall.
  Wait(15.0f);
  EXPECT_EQ(GameJudge::currentWorld, 2) << "the hero may look round the empty barrow first";
  ASSERT_TRUE(WaitUntil([] { return GameJudge::currentWorld == 1; }, 3)) << "then the fallback world is chosen";
  ASSERT_TRUE(WaitUntil([] { return Shown<GamePlayWindow>() != nullptr; }, 30)) << "and the stay there begins";
  // The registry is asked for again here, because the pointer taken above dates from the world the
  // hero has left.
  EXPECT_NE(EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()), nullptr);
}

}  // namespace
