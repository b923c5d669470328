#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/content.hpp"
#include "engine/assets/json.hpp"
#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/user_authorization.hpp"
#include "game/data/items/meta_item_storage.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "tests/support/scratch_folder.hpp"

/// Reads the data asset at `path` of the content folders into `record`; a file that is missing or does not read
/// whole fails the test (call it in `ASSERT_NO_FATAL_FAILURE` to stop there).
template <class T>
void ReadContentAsset(T& record, const std::string& path) {
  auto text = engine::Content::Read(path);
  ASSERT_TRUE(text) << path;
  engine::json::Report report;
  engine::json::Read(record, *text, path, report);
  ASSERT_TRUE(report.Ok()) << report.Text();
}

/// A clean game on a manual clock: a scratch content folder and data folder, the application root with empty
/// catalogs, the object pool bound to them, an offline account, and the character operations' statics at their
/// starting values. Fails on any logged error the test did not expect.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Content::SetFolders(folder.Path().string() + "/content", folder.Path().string() + "/generated");
    engine::Templates::ClearCache();
    std::string error;
    ASSERT_TRUE(engine::Settings::Open(folder / "data", &error)) << error;
    engine::Random::ClearScript();
    engine::Random::Seed(11);
    // The root's own start (process set-up, then the asset chain, which the tests replace by their catalogs) runs in
    // the first frame, before the test begins.
    app = AppHelper::Current();
    RunFrames(1);
    errorsBefore = engine::Log::ErrorCount();

    app->metaItemStorage = std::make_shared<MetaItemStorage>();
    app->localization = std::make_shared<LocalizationStorage>();
    app->characterBalance = std::make_shared<CharacterBalanceStorage>();
    app->characterBalance->ExpLvlUp.resize(85, 1422222);
    EntityObjectsSystem::Current()->Init();
    CharacterStaticInfo::Init();

    ResetCharacterState();
  }

  void TearDown() override {
    engine::Scenes::UnloadAll();
    // The UI root hands labels its text table and outlives itself there: a later test's labels would look their
    // keys up in that test's table, which need not hold them.
    engine::Widgets::SetTextProvider(nullptr);
    // A test may have made the state machine itself, apart from any application root.
    GameStateSwitcher::End();
    // The link to the online services and who the player is towards them, as a fresh process has them.
    CloudLink::Shutdown();
    CloudLink::serverUrl.clear();
    CloudLink::serverCaFile.clear();
    CloudLink::standInLoginId.clear();
    UserAuthorization::authRoutine = {};
    UserAuthorization::UserIconAction = {};
    UserAuthorization::CurrentGUID.clear();
    UserAuthorization::gettedGPCId.clear();
    UserAuthorization::FBLinkerID.clear();
    UserAuthorization::wantConnect = false;
    RunFrames(1);
    engine::Settings::Close();
    EXPECT_EQ(engine::Log::ErrorCount() - errorsBefore, expectedErrors) << "errors were logged";
  }

  /// The process-wide character state as a fresh process has it.
  static void ResetCharacterState() {
    PlayerSaveHandler::OFFLINE = true;
    PlayerEntity::AccData = nullptr;
    PlayerEntity::LoadPlayerLocalConfigs();
    PlayerEntity::LoadPlayerLocalData();
    using Op = PlayerEntityOperator;
    Op::tempCharsInfo.clear();
    Op::lastSelectedClass = 0;
    for (auto* event :
         {&Op::WeaponsChanged, &Op::StatsUpdated, &Op::GoldChanged, &Op::InventoryChanged, &Op::SpellsAdded,
          &Op::SpellsAttuned, &Op::LevelChanged, &Op::ExpChanged, &Op::ConsumeWindowBindChanged})
      event->Clear();
    Op::GoldChangedVal.Clear();
    Op::MasterClass = Op::PredictMasterClass = 0;
    Op::Points_open_world_MM = 0;
    Op::craftLine.clear();
    Op::craftrows.clear();
    Op::Progress = 1;
    Op::lstCheckPoint = 999;
    Op::usedBoxes.clear();
    Op::weKnowCP.clear();
    Op::weKnowBossProgress.clear();
    Op::ConsumeBind.fill(-1);
    Op::shieldStatAdded = Op::setoviyBonusActiven = false;
    Op::CraftPrice = Op::RefreshPrice = 0;
    Op::CurrentlyEnchantWorker = 0;
    Op::random_craft_Protected_packages.clear();
    Op::craftInProcces = 0;
    Op::checkSum = 0;
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) engine::SceneLoop::RunFrame(engine::Time::kFixedStep);
  }

  /// Adds an item definition to the catalog and returns it for further setting.
  MetaItemObject& Define(std::uint32_t id, MetaItemArchType family, ItemSlotType slot) {
    auto item = std::make_shared<MetaItemObject>(id);
    item->MetaItemArchType = family;
    item->ItemSlotType = slot;
    app->metaItemStorage->Items.push_back(item);
    return *item;
  }

  /// A stored character of the offline account made current, as the lobby and the load chain leave it.
  std::string MakeCurrentCharacter(int level = 1) {
    std::vector<std::string> equipment(19, "-1");
    PlayerEntity::CreateCharacter("c0ffee00-0000-4000-8000-000000000001", "Aldric", "", equipment, {},
                                  {5, 5, 5, 5, 5, 4, 3, 3}, level, {36});
    auto character = std::make_shared<CharInfo>();
    character->GUID = "c0ffee00-0000-4000-8000-000000000001";
    PlayerEntity::CurrentCharacter = character;
    auto calculator = std::make_shared<CharacterCalculator>();
    std::vector<std::int32_t> attributes = {5, 5, 5, 5, 5, 4, 3, 3};
    calculator->SetCharacteristics(std::make_shared<CharCharacteristics>(level, attributes, attributes));
    calculator->RemoveBonusAttacks();
    PlayerEntity::CharacterCalcr = calculator;
    return character->GUID;
  }

  CharacterSlot& Stored() { return *PlayerEntity::FindEquilCharSlot(PlayerEntity::MainCharacterGUID()); }
  CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }
  CharacterCalculator& Calculator() { return *PlayerEntity::CharacterCalcr; }

  testing_support::ScratchFolder folder;
  AppHelper* app = nullptr;
  int errorsBefore = 0;
  int expectedErrors = 0;
};
