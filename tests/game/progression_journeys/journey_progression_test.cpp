// The progression journeys on the authored content: what a player does between the lobby, a stay in a world and a
// restart, driven through the operations the windows and the world call.
#include <gtest/gtest.h>

#include "engine/assets/data_assets.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/appearance/hair_storage.hpp"
#include "game/data/appearance/special_storage.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/data/shop/packages_provider.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/progression/quest_system.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using Op = PlayerEntityOperator;

// Each journey follows one order: create the character, then Lobby to select it, then EnterWorld
// to load it in full. After Restart the last two must be repeated, since the selected character
// lived in memory only.
class JourneyProgression : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The real content wears the generated bodies and pieces.
    engine::Content::SetFolders(TARNMAIN_CONTENT_DIR, TARNMAIN_GENERATED_DIR);
    // Must follow SetFolders, because the assets are looked up in the folders set there.
    LoadContent();
  }

  // Loads one asset and waits for it, giving it up to five frames to finish after the wait. A
  // failed assertion leaves only this function, and the target then keeps its former value.
  template <class T>
  void Asset(const char* key, std::shared_ptr<T>& into) {
    auto load = engine::DataAssets::Load<T>(key);
    engine::DataAssets::WaitAll();
    for (int frame = 0; frame < 5 && !load->IsDone(); ++frame) RunFrames(1);
    ASSERT_TRUE(load->IsDone() && !load->Failed()) << key << ": " << load->Error();
    into = load->Result();
  }

  void LoadContent() {
    Asset("localization", app->localization);
    Asset("items", app->metaItemStorage);
    Asset("character_balance", app->characterBalance);
    Asset("character_view", app->characterViewData);
    Asset("hair", app->hrStorage);
    Asset("special", app->specialStorage);
    Asset("subject_entities", app->subjectEntityStorage);
    Asset("worlds", app->worldData);
    Asset("packages", app->packagesProvider);
    Asset("quests", app->questProvider);
    // The rest of the setup works on loaded content, so these calls come after the last asset.
    app->localization->GenerateLib(0);
    EntityObjectsSystem::Current()->Init();
    CharacterStaticInfo::Init();
  }

  /// A process ending and the next one starting: the stored settings are written and read back, and the character
  /// state starts afresh.
  void Restart() {
    // Flushing comes before closing so that the next Open reads everything saved so far. The same
    // folder is opened again, which is what makes this a restart and not a fresh install.
    ASSERT_TRUE(engine::Settings::Flush());
    engine::Settings::Close();
    std::string error;
    ASSERT_TRUE(engine::Settings::Open(folder / "data", &error)) << error;
    ResetCharacterState();
  }

  /// The lobby: the roster from the account, the first character selected, as the lobby state does.
  void Lobby() {
    bool listed = false;
    PlayerSaveHandler::UploadCharList(engine::Action<>([&] { listed = true; }));
    // No frame runs in between: the roster is expected within the call, and the selection below
    // depends on it.
    ASSERT_TRUE(listed);
    ASSERT_GT(Op::GetCharCount(), 0);
    Op::SelectCharacterByIndex(0);
  }

  /// The world's entry: the load chain, then what the world flow does with the loaded character.
  void EnterWorld() {
    bool loaded = false;
    Op::UploadFull(engine::Action<>([&] { loaded = true; }));
    // Loading takes several steps that finish in later frames, so it is pumped until the callback
    // comes, for at most 60 frames; a chain that stalls then fails here and does not hang the
    // test.
    for (int frame = 0; frame < 60 && !loaded; ++frame) RunFrames(1);
    ASSERT_TRUE(loaded);
    // The return spell is added only when missing. A character that enters again has it from the
    // last stay, and an unconditional add would ask for it a second time.
    auto& spells = Character().CharacterSpells;
    if (std::find(spells.begin(), spells.end(), GameJudge::returnSpellID) == spells.end())
      Op::AddSpell(GameJudge::returnSpellID, 0, 0);
    Op::REBUILDCharacter();
    Op::AutoFixNonStackableItems();
  }

  // The reset comes first so that nothing from an earlier character's preparation leaks in; the
  // class is applied to that blank state, and the creation then stores the result.
  void CreateWarden(const std::string& name) {
    Op::ResetCharInfo();
    Op::ApplyClassIndex(0, true, false, 0);
    Op::CreateCharacter(name);
  }

  // May give nothing when the character holds no such item, so tests check the result before they
  // use it.
  ItemRef Held(std::uint32_t id) { return Op::GetItem(id); }
};

TEST_F(JourneyProgression, ANewCharacterBeginsInTheValeAndComesBackAfterARestart) {
  CreateWarden("Aldric");
  Restart();
  Lobby();
  auto& roster = *Op::tempCharsInfo[0];
  EXPECT_EQ(roster.Name, "Aldric");
  for (int slot = 0; slot <= 3; ++slot) ASSERT_TRUE(roster.Equiped[slot]) << "the class's stock gear";
  EXPECT_EQ(roster.Equiped[0]->MetaID(), 3001u);
  EXPECT_EQ(roster.Equiped[10]->MetaID(), 2001u);
  int world = -1;
  std::string position;
  // Position is one of the reads that answer at once, so the values can be checked without running
  // a frame.
  PlayerSaveHandler::GetPosition(PlayerEntity::MainCharacterGUID(),
                                 engine::Action<int, std::string>([&](int w, std::string p) {
                                   world = w;
                                   position = p;
                                 }));
  EXPECT_EQ(world, 0);
  EXPECT_EQ(position, "-0_41?1_29?-11_62");
  EnterWorld();
  EXPECT_EQ(Character().GetGold, 0u);
  EXPECT_EQ(Character().CurrentEnergy, 10000);
  EXPECT_EQ(Op::CollectRate(), 2u);
  EXPECT_EQ(Op::MainLvL(), 1);
  EXPECT_EQ(Character().FreePoints, 0) << "the class's attributes add up, so nothing was reset";
  EXPECT_EQ(Calculator().Characteristics->GetBaseParameterValue(0), 7);
  EXPECT_EQ(Stored().gsps, "0:0,36:0");
  // Look and inventory are taken as text before the restart, since the objects themselves do not
  // outlive it and could not be compared.
  std::string look = Character().CharacterWrapperData->SerializeData();
  auto inventory = Op::SerializeInventory();
  // The numbers come back in the stored form: 12.25 as "12_25", 1.5 as "1_50" and -3 as "-3_00".
  Op::SendPosition(engine::Vec3(12.25f, 1.5f, -3), 0);

  Restart();
  Lobby();
  EnterWorld();
  EXPECT_EQ(Character().CharacterWrapperData->SerializeData(), look);
  EXPECT_EQ(Op::SerializeInventory(), inventory);
  PlayerSaveHandler::GetPosition(PlayerEntity::MainCharacterGUID(),
                                 engine::Action<int, std::string>([&](int, std::string p) { position = p; }));
  EXPECT_EQ(position, "12_25?1_50?-3_00");
}

TEST_F(JourneyProgression, KillsRaiseTheLevelAndATrainerResetsForGold) {
  CreateWarden("Aldric");
  Lobby();
  EnterWorld();
  // Read before the kills: the experience left after the level must be below it, which shows that
  // the threshold was subtracted and the total did not simply run on.
  std::uint32_t threshold = CharacterStaticInfo::LvlExp[0];
  int levels = 0;
  Op::LevelChanged.Add(engine::Action<>([&] { ++levels; }));
  // Each wolf gives its experience times the loot rate and spends energy in proportion.
  while (Op::MainLvL() == 1) {
    Op::RemoveEnergy(60);
    // At a rate of 2 a kill is worth 120, just short of the first threshold of 123, so it takes a
    // second one; 240 less 123 leaves 117.
    Op::AddExp(60 * Op::CollectRate(), true);
  }
  EXPECT_EQ(levels, 1);
  EXPECT_EQ(Op::MainLvL(), 2);
  EXPECT_EQ(Character().FreePoints, 3);
  EXPECT_EQ(Character().CurrentEnergy, 10000) << "a level refills the energy";
  EXPECT_LT(Character().CurrentExp, threshold);
  EXPECT_EQ(Op::GetSumPayResetStats(), 12198);
  // One coin short of the price of 12198. The refused reset must leave gold and points alone, so
  // that the single coin added next makes the exact price and the balance ends at 0.
  Op::AddGold(12197);
  Op::ResetCharacteristics();
  EXPECT_EQ(Character().FreePoints, 3) << "too little gold: the warning, and nothing else";
  Op::AddGold(1);
  Op::ResetCharacteristics();
  EXPECT_EQ(Character().GetGold, 0u);
  // The 3 points from the level are kept and 35 come back from the attributes.
  EXPECT_EQ(Character().FreePoints, 38);
  // Lets work that waits for the end of the frame finish before the restart throws the state in
  // memory away.
  RunFrames(1);
  Restart();
  Lobby();
  EnterWorld();
  EXPECT_EQ(Op::MainLvL(), 2);
  EXPECT_EQ(Character().FreePoints, 38) << "the reset set adds up and loads as it is";
}

TEST_F(JourneyProgression, AFullSetGlowsAndTheShieldFollowsTheWeapon) {
  CreateWarden("Aldric");
  Lobby();
  EnterWorld();
  // Puts the starting armour back into the inventory, where the loop below finds each piece by its
  // id, 3001 to 3004, and wears it again at a chosen level.
  for (int slot = 0; slot <= 3; ++slot) Op::UnequipItem(slot);
  int levels[] = {0, 3, 4, 6};
  for (int slot = 0; slot <= 3; ++slot) {
    ItemRef piece;
    for (auto& entry : Character().Inventory)
      if (entry->MetaID() == 3001u + slot) piece = entry;
    ASSERT_TRUE(piece);
    piece->State = levels[slot];
    // Checked before each piece goes on: with none, one, two or three worn the bonus must be off,
    // and only the fourth may switch it on.
    EXPECT_FALSE(Op::setoviyBonusActiven);
    Op::SetItem(piece, true);
  }
  EXPECT_TRUE(Op::setoviyBonusActiven);
  // The four levels differ on purpose. The glow of 4 is neither the lowest, 0, nor the highest, 6,
  // so a plain minimum or maximum would fail here.
  EXPECT_EQ(Op::ExtractColorWear(), 4);
  EXPECT_EQ(Calculator().additiveHp, 150) << "the cuirass's set bonus";

  Op::SetItem(Held(3301), true);
  ASSERT_TRUE(Op::shieldStatAdded) << "the sword lets the shield block";
  int withShield = Calculator().cashedPDefence;
  Op::AddItemInInventory(2002, 0, 1, true);
  // Slot 11 is the second weapon slot. With this weapon in hand the shield no longer counts, and
  // the defence drops by exactly the shield's 35.
  Op::SetWeaponToSlot(Held(2002), 11);
  Op::WantSwapWeapon();
  EXPECT_EQ(Character().CWSlot, 11);
  EXPECT_FALSE(Op::shieldStatAdded);
  EXPECT_EQ(Calculator().cashedPDefence, withShield - 35);
  Op::WantSwapWeapon();
  // The swap is no plain toggle: from slot 11, two calls end at 10, where a toggle would be back
  // at 11. The defence must return to the very value noted before, so the shield is neither lost
  // nor added twice.
  Op::WantSwapWeapon();
  EXPECT_EQ(Character().CWSlot, 10);
  EXPECT_EQ(Calculator().cashedPDefence, withShield);
  Restart();
  Lobby();
  EnterWorld();
  EXPECT_TRUE(Op::setoviyBonusActiven) << "the set is stored as worn";
  EXPECT_EQ(Calculator().cashedPDefence, withShield);
}

TEST_F(JourneyProgression, AFlaskRechargesAtShrinesAndEnchantingGrowsAWeapon) {
  CreateWarden("Aldric");
  Lobby();
  EnterWorld();
  ItemRef flask = Held(1101);
  ASSERT_TRUE(flask);
  Op::SetBindConsumePanel(0, flask);
  // The panel is stored as eight places in order, with -1 for an empty one; only place 0 is bound
  // here.
  EXPECT_EQ(Stored().consumeBind, "1101,-1,-1,-1,-1,-1,-1,-1");
  // A flask at level 0 is filled with three charges, and each use below must find one left.
  // Emptied, it stays in the inventory, since it can still be enchanted and refilled afterwards.
  Op::RestoreChargeConsumes();
  for (int use = 0; use < 3; ++use) {
    ASSERT_GT(Op::CheckConsume(1101), 0);
    Op::PayConsumeChargeItem(1101);
  }
  EXPECT_EQ(Op::CheckConsume(1101), 0) << "the next press shows the empty-flask warning";
  EXPECT_EQ(Op::CheckConsumeChargable(1101), 0);

  // The item names its enchant group, and the group holds the material, its cost and the levels
  // that cannot fail. The material is paid for separately, before the attempt.
  auto* group = CharacterStaticInfo::EnchantGroup(flask->MetaItem->EnchantGroupConsumeA);
  ASSERT_TRUE(group);
  Op::AddItemInInventory(static_cast<std::uint32_t>(group->id_meta_item), 0, 1, true);
  Op::PayConsumeItem(static_cast<std::uint32_t>(group->id_meta_item), group->cost_meta_payment, 1);
  Op::TryEnchant(flask, nullptr, group->safe_enchant, group->GetPercentEnchant(flask->State), group->blessed_enchant);
  RunFrames(1);
  EXPECT_EQ(flask->State, 1) << "the first level is safe";
  Op::RestoreChargeConsumes();
  // One level adds one charge: the refill now gives 4 where it gave 3.
  EXPECT_EQ(flask->Count, 4);

  ItemRef sword = Character().Equiped[10];
  ASSERT_TRUE(sword);
  auto* weapons = CharacterStaticInfo::EnchantGroup(sword->MetaItem->EnchantGroupConsumeA);
  for (int level = 0; level < 5; ++level) {
    // Fixes the random draw for this attempt, so the levels past the safe ones succeed each time
    // and the outcome does not depend on chance. The chance is looked up again in each round
    // because it depends on the level reached.
    engine::Random::Script({1});
    Op::TryEnchant(sword, nullptr, weapons->safe_enchant, weapons->GetPercentEnchant(sword->State), false);
    RunFrames(1);
  }
  EXPECT_EQ(sword->State, 5);
  EXPECT_EQ(sword->MetaItem->GetStats(sword->State)[0], (std::vector<int>{138, 38}));
  EXPECT_EQ(Calculator().cashedPAttackWeapon, 138) << "the weapon in hand counts at its new level";
}

TEST_F(JourneyProgression, AFiveKillQuestCountsThroughARestartAndPaysOut) {
  CreateWarden("Aldric");
  Lobby();
  EnterWorld();
  auto& system = *QuestSystem::Current();
  system.Init(nullptr);
  // The system starts over a few frames, and quests may be added only once it reports that it is
  // working.
  RunFrames(2);
  ASSERT_TRUE(system.working);
  system.AddNewQuest(1, 0);
  system.CheckAndFillQuestLogByDead("Wolf0");
  system.CheckAndFillQuestLogByDead("Wolf2");
  // Kills of Wolf0 and Wolf2 both count for quest 1; the last number of the entry is the count so
  // far, and it is stored at once, without waiting for the quest to end.
  EXPECT_EQ(Stored().aqdat, "_1:0:2_");
  Restart();
  Lobby();
  EnterWorld();
  system.Init(nullptr);
  RunFrames(2);
  ASSERT_EQ(system.activedQuests.count(1), 1u);
  EXPECT_EQ(system.activedQuests[1]->CurrentTask->currentCount, 2) << "the count holds";
  // Two kills from before the restart and three now make the five. Had the count started again at
  // 0, the quest would still be active.
  for (int kill = 0; kill < 3; ++kill) system.CheckAndFillQuestLogByDead("Wolf1");
  EXPECT_EQ(system.activedQuests.count(1), 0u);
  EXPECT_EQ(Character().GetGold, 150u);
  EXPECT_EQ(Op::MainLvL(), 2) << "300 experience passes the first threshold of 123";
  // 300 less the threshold of 123.
  EXPECT_EQ(Character().CurrentExp, 177u);
  // A finished quest moves from the active list to this one, and being listed here is what must
  // keep it from being offered again.
  EXPECT_EQ(Stored().cmqv, "_1_");
  EXPECT_FALSE(system.GetAvaliableQuests({1})[0]) << "the NPC has nothing more of it to offer";
}

TEST_F(JourneyProgression, TheCraftLineIsPaidForInMarksAndSurvivesARestart) {
  CreateWarden("Aldric");
  Lobby();
  EnterWorld();
  RunFrames(1);
  // Enough for exactly one refresh and one craft: 100 marks are left after the first, so it costs
  // 20, and the craft takes the remaining 100.
  Op::AddItemInInventory(69453, 0, 120, true);
  bool refreshed = false;
  // The refresh sits in the callback of the payment, so it starts only after the payment has
  // answered. Both steps may need a frame, hence the two frames below.
  Op::PayConsumeItem(69453u, Op::RefreshPrice,
                     engine::Action<>([&] { Op::RefreshCraftLine(engine::Action<>([&] { refreshed = true; })); }));
  RunFrames(2);
  ASSERT_TRUE(refreshed);
  auto line = Op::GetCraftLine();
  ASSERT_EQ(line.size(), 5u);
  // Kept as text so that the line loaded after the restart can be compared with it.
  std::string text = Op::CraftLineText();
  EXPECT_EQ(Op::CheckConsume(69453), 100);
  Restart();
  Lobby();
  EnterWorld();
  RunFrames(2);
  EXPECT_EQ(Op::CraftLineText(), text) << "the line survives a restart";
  ItemRef crafted;
  Op::craftInProcces = 1;
  Op::PayConsumeItem(69453u, Op::CraftPrice, engine::Action<>([&] {
                       Op::RandomCraft(engine::Action<ItemRef>([&](ItemRef item) { crafted = item; }));
                     }));
  RunFrames(2);
  ASSERT_TRUE(crafted);
  bool fromFirstFour = false;
  // Compared by id, because the line was taken before the restart and its items are other objects
  // than the crafted one. The fifth entry is left out: it must not be the result.
  for (int k = 0; k < 4; ++k) fromFirstFour |= line[k]->MetaID() == crafted->MetaID();
  EXPECT_TRUE(fromFirstFour);
  // A craft uses the line up. The record then holds "-1", the mark for no line, so a new one has
  // to be paid for.
  EXPECT_TRUE(Op::GetCraftLine().empty());
  EXPECT_EQ(Stored().CraftLine, "-1");
  EXPECT_EQ(Op::CheckConsume(69453), 0);
}

}  // namespace
