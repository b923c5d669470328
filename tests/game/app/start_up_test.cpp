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
    for (auto& key : references) WriteAsset(key, "{}");
    WriteAsset("texts", R"({"keys": ["hello"], "languages": [{"Value": ["Hello"]}, {"Value": ["Hallo"]}]})");
    WriteAsset("asset4", R"({"sharedScenePool": ["Gone", "Entry", "Hall"]})");
    app->storageReferences = std::move(references);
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

TEST_F(StartUpTest, AStoredLanguageIsUsedAndOneTheTableLacksFallsBack) {
  struct Case {
    int stored, expected;
  };
  for (Case c : {Case{1, 1}, Case{5, -1}}) {
    engine::Settings::SetInt(SH::ApplicationString::Language, c.stored);
    auto root = engine::Object::Create("root")->AddComponent<AppHelper>();
    root->storageReferences = Nineteen();
    StartWith(root->storageReferences);
    app->storageReferences.clear();
    root->localization = nullptr;
    ASSERT_TRUE(FramesUntil([root] { return root->localization != nullptr; }));
    int language = root->localization->CurrentLanguageIndex;
    if (c.expected >= 0) {
      EXPECT_EQ(language, c.expected);
      EXPECT_EQ(root->localization->Text("hello"), "Hallo");
    } else {
      EXPECT_TRUE(language == 0 || language == 1) << "a language of the table: " << language;
    }
    FramesUntil([root] { return !root->Loading(); });
  }
}

TEST_F(StartUpTest, AnAssetThatFailsIsNamedAndStartUpGoesNoFurther) {
  auto references = Nineteen();
  StartWith(references);
  WriteAsset("asset5", "{\"Items\": 7}");
  expectedErrors = 2;  // the reader's own report, and the start-up's naming the asset
  RunFrames(1);
  FramesUntil([this] { return app->checkSum == 0; });
  RunFrames(3);
  EXPECT_EQ(app->checkSum, 0);
  EXPECT_EQ(GameStateSwitcher::Instance(), nullptr) << "no state is entered on broken content";
}

TEST_F(StartUpTest, TooFewReferencesAreReportedAtOnce) {
  StartWith({"texts", "asset1"});
  app->localization = nullptr;
  expectedErrors = 1;
  RunFrames(3);
  EXPECT_EQ(app->localization, nullptr);
}

}  // namespace
