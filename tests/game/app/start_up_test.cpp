#include <filesystem>
#include <fstream>

#include "engine/assets/settings.hpp"
#include "game/app/sh.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "tests/game/app/app_fixture.hpp"

namespace {

/// The application root started on nineteen small data assets of the scratch content.
class StartUpTest : public AppTest {
 protected:
  void WriteAsset(const std::string& key, const std::string& text) {
    std::filesystem::create_directories(folder.Path() / "content/data");
    std::ofstream(folder.Path() / "content/data" / (key + ".json")) << text;
  }
  void StartWith(std::vector<std::string> references) {
    // Assets a test has written already keep their text.
    for (auto& key : references)
      if (!std::filesystem::exists(folder.Path() / "content/data" / (key + ".json"))) WriteAsset(key, "{}");
    WriteAsset("texts", R"({"keys": ["hello"], "languages": [{"Value": ["Hello"]}, {"Value": ["Hallo"]}]})");
    WriteAsset("asset4", R"({"sharedScenePool": ["Gone", "Entry", "Hall"]})");
    app->storageReferences = std::move(references);
    app->localization = nullptr;
    // The fixture's first frame has run the root's start already, with nothing named; start it again as the
    // engine would on a fresh root.
    app->Start();
  }
  static std::vector<std::string> Nineteen() {
    std::vector<std::string> keys = {"texts"};
    for (int i = 1; i < AppHelper::kAssetCount; ++i) keys.push_back("asset" + std::to_string(i));
    return keys;
  }
};

TEST_F(StartUpTest, EveryAssetLoadsThenTheEntryIsRequestedOneStepLater) {
  auto references = Nineteen();
  references.push_back("extra");  // a reference past the known ones is counted and named in the log
  StartWith(references);
  app->uICollector = nullptr;
  ASSERT_TRUE(FramesUntil([] { return GameStateSwitcher::Instance() != nullptr; }));
  EXPECT_TRUE(app->uICollector && app->irProvider && app->characterBalance && app->worldData);
  EXPECT_FALSE(app->Loading());
  // The machine is made by an action deferred after the last asset, and its request is carried out in that step.
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::EnterGameState);
  EXPECT_EQ(app->checkSum, 0);
  EXPECT_TRUE(engine::Settings::HasKey(SH::ApplicationString::Language)) << "the language picked is stored";
}

TEST_F(StartUpTest, TheMachineEndsWithTheRootThatMadeItSoThatANewRootStartsAfresh) {
  StartWith(Nineteen());
  ASSERT_TRUE(FramesUntil([] { return GameStateSwitcher::Instance() != nullptr; }));
  engine::Object::Destroy(&app->GetObject());
  RunFrames(1);
  EXPECT_EQ(GameStateSwitcher::Instance(), nullptr) << "a later root would hand its requests to the old machine";
}

TEST_F(StartUpTest, AStoredLanguageIsUsed) {
  engine::Settings::SetInt(SH::ApplicationString::Language, 1);
  StartWith(Nineteen());
  ASSERT_TRUE(FramesUntil([this] { return app->localization != nullptr; }));
  EXPECT_EQ(app->localization->CurrentLanguageIndex, 1);
  EXPECT_EQ(app->localization->Text("hello"), "Hallo");
  FramesUntil([this] { return !app->Loading(); });
}

TEST_F(StartUpTest, AStoredLanguageTheTableLacksGivesWayToOneItHas) {
  engine::Settings::SetInt(SH::ApplicationString::Language, 5);
  StartWith(Nineteen());
  ASSERT_TRUE(FramesUntil([this] { return app->localization != nullptr; }));
  int language = app->localization->CurrentLanguageIndex;
  EXPECT_TRUE(language == 0 || language == 1) << language;
  EXPECT_EQ(engine::Settings::GetInt(SH::ApplicationString::Language), language);
  FramesUntil([this] { return !app->Loading(); });
}

TEST_F(StartUpTest, AnAssetThatFailsIsNamedAndStartUpGoesNoFurther) {
  auto references = Nineteen();
  WriteAsset("asset5", "{\"Items\": 7}");
  StartWith(references);
  expectedErrors = 2;  // the reader's own report, and the start-up's naming the asset
  FramesUntil([this] { return app->checkSum == 0; });
  RunFrames(3);
  EXPECT_EQ(app->checkSum, 0);
  EXPECT_EQ(GameStateSwitcher::Instance(), nullptr) << "no state is entered on broken content";
}

TEST_F(StartUpTest, TooFewReferencesAreReportedAtOnce) {
  expectedErrors = 1;
  StartWith({"texts", "asset1"});
  RunFrames(3);
  EXPECT_EQ(app->localization, nullptr);
}

}  // namespace

namespace {

TEST_F(GameTest, AnExperienceTableThatStopsEarlyIsReportedAndContinued) {
  EXPECT_EQ(CharacterBalanceStorage::DefaultExperienceTable().size(), 85u);
  app->characterBalance->ExpLvlUp.resize(80);
  expectedErrors = 1;
  CharacterStaticInfo::Init();
  ASSERT_EQ(CharacterStaticInfo::LvlExp.size(), 85u);
  EXPECT_EQ(CharacterStaticInfo::LvlExp[84], CharacterStaticInfo::LvlExp[79]);
}

}  // namespace
