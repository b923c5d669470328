/*
 * Checks small helpers of the application: finding or making a singleton, invoking callbacks,
 * shuffling, the default content of a quest pool and the window for choosing a language. The
 * language test joins several parts: the window only marks a choice, applying it changes the
 * current index and the stored setting, and the flags on screen redraw from that.
 */
#include <vector>

#include "engine/assets/settings.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/components/localization_caller.hpp"
#include "game/app/components/localization_pop_up.hpp"
#include "game/app/components/quest_pool.hpp"
#include "game/app/helper_extension.hpp"
#include "game/app/math_appx.hpp"
#include "game/app/sh.hpp"
#include "game/app/singleton.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

class Tally : public Singleton<Tally> {};

using HelpersTest = GameTest;

TEST_F(HelpersTest, ASingletonIsFoundOrMadeOnceUnderItsName) {
  auto* made = Tally::Current();
  EXPECT_EQ(made->GetObject().Name(), "(singleton) (anonymous namespace)::Tally");
  EXPECT_EQ(Tally::Current(), made);
  // The made object has to go first, because Current() keeps returning it while it lives and the
  // component placed by hand would not be found.
  engine::Object::Destroy(&made->GetObject());
  auto* placed = engine::Object::Create("placed")->AddComponent<Tally>();
  EXPECT_EQ(Tally::Current(), placed) << "a manager in the scene is found once the made one is gone";
}

TEST(HelperExtension, EmptyCallbacksDoNothingAndShufflingSwapsByTheDraw) {
  engine::Action<int, float, bool> empty;
  HelperExtension::SafeInvoke(empty, 1, 2.0f, true);
  int got = 0;
  HelperExtension::SafeInvoke(engine::Action<int>([&got](int value) { got = value; }), 7);
  EXPECT_EQ(got, 7);
  // With two elements a single draw settles the order: 0 leaves 1, 2 as it is and 0.99 swaps them.
  for (auto [fraction, expected] :
       {std::pair{0.0f, std::vector<int>{1, 2}}, std::pair{0.99f, std::vector<int>{2, 1}}}) {
    std::vector<int> list = {1, 2};
    engine::Random::Script({fraction});
    HelperExtension::Shuffle(list);
    EXPECT_EQ(list, expected);
  }
  // A single element has no partner to swap with, so the list must come back unchanged.
  std::vector<int> one = {5};
  HelperExtension::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});
  EXPECT_EQ(MathAppx::Abs(-2.5f), 2.5f);
}

TEST(QuestPool, OffersQuestsFourToSixUnderTheirLabelsAndNoLines) {
  QuestPool pool;
  EXPECT_EQ(pool.availquests, (std::vector<std::int32_t>{4, 5, 6}));
  EXPECT_EQ(pool.namess, (std::vector<std::string>{"qOpt0", "qOpt1", "qOpt2"}));
  EXPECT_TRUE(pool.dialStores.empty());
  EXPECT_TRUE(pool.beginMessages.empty());
  EXPECT_EQ(DialStore({"a", "b"}).texts.size(), 2u);
}

TEST_F(HelpersTest, TheLanguageChoiceChangesNothingUntilApplied) {
  app->localization->languages.resize(3);
  // Language 0 is made current first, so that the checks after closing can tell an untouched
  // choice from an applied one.
  app->ChangeLocalization(false, 0);
  auto* flag = engine::Object::Create("flag");
  auto* caller = flag->AddComponent<LocalizationCaller>();
  caller->sprite.Reset(flag->AddComponent<engine::Sprite>());
  caller->languagessp = {"flag_en", "flag_ru", "flag_fr"};
  auto* window = engine::Object::Create("choice");
  auto* choice = window->AddComponent<LocalizationPopUp>();
  for (int i = 0; i < 3; ++i)
    choice->sprites.emplace_back(engine::Object::Create("mark", window)->AddComponent<engine::Sprite>());
  // The first name is shown on languages that are not marked and the second on the marked one.
  choice->spritesEnable = {"off", "on"};
  choice->selectiontext = {"Apply", "Применить", "Appliquer"};
  choice->applytext.Reset(window->AddComponent<engine::Label>());
  RunFrames(1);
  EXPECT_EQ(caller->sprite->SpriteName(), "flag_en");

  choice->Open();
  choice->SelectLang("2");
  EXPECT_EQ(choice->sprites[2]->SpriteName(), "on");
  EXPECT_EQ(choice->sprites[0]->SpriteName(), "off");
  // The argument is an index written as text. A text that is no number is ignored, so the mark
  // stays at 2.
  choice->SelectLang("nine");
  EXPECT_EQ(choice->lastlang, 2);
  choice->Close();
  EXPECT_EQ(app->localization->CurrentLanguageIndex, 0) << "closing without applying discards the mark";
  EXPECT_EQ(engine::Settings::GetInt(SH::ApplicationString::Language), 0);

  choice->Open();
  EXPECT_EQ(choice->lastlang, 0) << "the current language is marked at each opening";
  choice->SelectLang("1");
  // Applying updates the current index, the stored setting and the flags at once: no frame runs
  // between this call and the check that the flag went from flag_en to flag_ru.
  choice->ApplyLanguage();
  EXPECT_EQ(app->localization->CurrentLanguageIndex, 1);
  EXPECT_EQ(engine::Settings::GetInt(SH::ApplicationString::Language), 1);
  EXPECT_EQ(caller->sprite->SpriteName(), "flag_ru") << "every flag redraws without being reopened";
}

}  // namespace
