/*
 * Checks the smaller pieces of stored progress: checkpoints, bosses, boxes, point counters, the
 * random craft line, learned and attuned spells, and coupons. Most tests call a
 * PlayerEntityOperator method and compare the static lists it keeps with the text in Stored(). The
 * craft tests first build their own packages, since a stored line is just pairs of package and
 * item positions and means nothing without them. Where a callback or a later value is expected, a
 * frame must run before it is checked.
 */
#include <gtest/gtest.h>

#include "game/data/spells/spells_storage.hpp"
#include "game/data/world/worlds_data.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using Op = PlayerEntityOperator;

class ProgressTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeCurrentCharacter(10);
  }
  // Replaces all packages. Each has item ids counting up from 400, a count of 1 per item, the
  // given sum as its weight, and sum / 100 as its colour, so a sum of 1000 reads back as colour
  // 10.
  void Packages(std::vector<std::pair<int, int>> sumsAndSizes) {
    Op::random_craft_Protected_packages.clear();
    for (auto [sum, size] : sumsAndSizes) {
      // The parentheses matter: states(size, 0) makes size zeros, while braces would make a list
      // of two numbers.
      std::vector<int> ids, states(size, 0), counts(size, 1);
      for (int i = 0; i < size; ++i) ids.push_back(400 + i);
      Op::random_craft_Protected_packages.emplace_back(ids, states, counts, sum, sum / 100);
    }
  }
};

TEST_F(ProgressTest, CheckpointsAreStoredOnceAndListedAsDestinations) {
  Op::SetKnowCp("0");
  Op::CheckSendKcps(7);
  EXPECT_EQ(Stored().kncp, "0_7");
  // Overwriting the stored text with a marker shows whether a write happens: checkpoint 7 is
  // already known, so the marker must survive the second call.
  Stored().kncp = "untouched";
  Op::CheckSendKcps(7);
  EXPECT_EQ(Stored().kncp, "untouched");
  app->worldData = std::make_shared<WorldsData>();
  // Key 3 is a real point that was never reached and -1 matches nothing, so of the four just 0 and
  // 7 may be offered.
  for (int key : {-1, 0, 7, 3}) {
    TeleportPointData point;
    point.key = key;
    app->worldData->TeleportPointData.push_back(point);
  }
  auto destinations = Op::CollectTPData();
  ASSERT_EQ(destinations.size(), 2u) << "exactly the points the list names; a point keyed 0 does not overflow";
  EXPECT_EQ(destinations[0].key, 0);
  EXPECT_EQ(destinations[1].key, 7);
  Op::SetKnowCp("");
  // Empty text still yields checkpoint 0, whereas a list that is really empty serializes with a
  // leading separator, as the last check shows.
  EXPECT_EQ(Op::weKnowCP, std::vector<int>{0});
  EXPECT_EQ(Op::MakeSerializedKNCP(5), "0_5");
  Op::weKnowCP.clear();
  EXPECT_EQ(Op::MakeSerializedKNCP(5), "_5");
}

TEST_F(ProgressTest, BossesAndBoxesAppendWithTheirSeparators) {
  Op::SetKnowBosses("0");
  Op::SendBosses(3);
  Op::SendBosses(3);
  // Unlike checkpoints, a boss beaten twice is appended twice.
  EXPECT_EQ(Stored().bosses, "0_3_3");
  Op::SetKnowBosses("0,_5");
  EXPECT_EQ(Op::weKnowBossProgress, (std::vector<int>{0, 5}));
  Op::SetBoxes("");
  EXPECT_TRUE(Op::usedBoxes.empty());
  Op::SetBoxUsed("bc12");
  // The first box is written after an empty piece, giving ",12". Reading that back adds a 0 in
  // front, which is why the next save begins with "0,12".
  EXPECT_EQ(Stored().boxes, ",12");
  Op::SetBoxes(Stored().boxes);
  EXPECT_EQ(Op::usedBoxes, (std::vector<int>{0, 12}));
  EXPECT_TRUE(Op::GetBoxUsed("bc12"));
  EXPECT_FALSE(Op::GetBoxUsed("bc4"));
  Op::SetBoxUsed("bc4");
  EXPECT_EQ(Stored().boxes, "0,12,4");
  Op::SetBoxUsed("chest");
  EXPECT_EQ(Stored().boxes, "0,12,4") << "an id without a number is no box";
  Op::SetKnowBosses("0_x_2");
  // An unreadable piece becomes 0 and keeps its place, so the entries after it do not shift.
  EXPECT_EQ(Op::weKnowBossProgress, (std::vector<int>{0, 0, 2}));
}

TEST_F(ProgressTest, CountersStayInTheirRanges) {
  Op::Points_open_world_MM = 2990;
  Op::PlusMMpts();
  // The gain is cut off at 2999 and the loss below at 0.
  EXPECT_EQ(Op::Points_open_world_MM, 2999);
  Op::Points_open_world_MM = 10;
  Op::MinusMMpts();
  EXPECT_EQ(Op::Points_open_world_MM, 0);
  EXPECT_EQ(Stored().MMpoints, 0);
  Op::PlusPVP();
  EXPECT_EQ(Stored().pvp, "1");
  auto snapshot = Op::GetCharacteristics();
  snapshot->AddAllParams(0, 10);
  EXPECT_EQ(Calculator().Characteristics->GetBaseParameterValue(0), 5) << "the snapshot is a copy";
}

TEST_F(ProgressTest, TheCraftLineDrawsWeightedPackagesAndNeverALastItem) {
  Packages({{1000, 5}, {500, 5}});
  bool refreshed = false;
  for (int round = 0; round < 30; ++round) {
    Op::RefreshCraftLine(engine::Action<>([&] { refreshed = true; }));
    // The flag is set and the line withheld until the store answers, so nobody can craft from a
    // line that is not saved yet.
    EXPECT_EQ(Op::craftInProcces, 1);
    EXPECT_TRUE(Op::GetCraftLine().empty()) << "no line while it is stored";
    RunFrames(1);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(Op::craftrows[k], 0);
      // Each package has five items, positions 0 to 4, and position 4 must not be drawn. Thirty
      // rounds repeat the check because the draw is random.
      EXPECT_LT(Op::craftLine[k], 4);
    }
  }
  EXPECT_TRUE(refreshed);
  EXPECT_EQ(Stored().CraftLine, Op::CraftLineText());
  EXPECT_EQ(Op::GetCraftLine().size(), 5u);

  // Package 0 has no weight here, so the four drawn entries can come from package 1 alone, while
  // the fifth still takes package 0 without a draw.
  Packages({{0, 3}, {1, 1}});
  Op::RefreshCraftLine(nullptr);
  RunFrames(1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Op::craftrows[k], 1);
  EXPECT_EQ(Op::craftrows[4], 0) << "the fifth entry is always package 0";
  EXPECT_EQ(Op::craftLine[0], 0) << "a package of one item gives item 0";
}

TEST_F(ProgressTest, TheLineDrawsItsPackagesBeforeItsItems) {
  Packages({{500, 5}, {1000, 5}});
  // Four package draws (the first misses package 0 and takes package 1), then five item draws of 0 to 3.
  engine::Random::Script({0.9f, 0.0f, 0.1f, 0.1f, 0.1f, 0.0f, 0.3f, 0.6f, 0.9f, 0.5f});
  Op::RefreshCraftLine(nullptr);
  RunFrames(1);
  EXPECT_EQ(Stored().CraftLine, "1_0,0_1,0_2,0_3,0_2");
}

TEST_F(ProgressTest, ContentWithoutAChanceCannotHangTheDraw) {
  Packages({{0, 3}});
  // With a total weight of zero no draw could succeed, so the refresh must log one error and give
  // up at once, leaving the busy flag clear.
  expectedErrors = 1;
  Op::RefreshCraftLine(nullptr);
  EXPECT_EQ(Op::craftInProcces, 0);
  EXPECT_TRUE(Op::craftrows.empty());
}

TEST_F(ProgressTest, CraftingGivesAnEntryOfTheFirstFourAndUsesTheLineUp) {
  Define(402, MetaItemArchType::Etc, ItemSlotType::NoItemSlot).StackableInInventory = true;
  Define(400, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
  Packages({{1000, 3}});
  Op::random_craft_Protected_packages[0].counts = {4, 4, 4};
  Op::BindCraftLine("0_1,0_1,0_1,0_1,0_0");
  Op::AddItemInInventory(402, 0, 10, true);
  // The first four entries all name position 2, item 402, and the fifth names item 400. Whichever
  // of the four is picked the reward is 402, so a 400 would reveal that the fifth was used.
  Op::BindCraftLine("0_2,0_2,0_2,0_2,0_0");
  ASSERT_EQ(Op::GetCraftLine().size(), 5u);
  Op::craftInProcces = 1;
  ItemRef given;
  Op::RandomCraft(engine::Action<ItemRef>([&](ItemRef item) { given = item; }));
  EXPECT_TRUE(Op::GetCraftLine().empty());
  EXPECT_EQ(Stored().CraftLine, "-1");
  RunFrames(1);
  ASSERT_TRUE(given);
  EXPECT_EQ(given->MetaID(), 402u);
  // The callback gets the reward itself, 4 pieces, and not the stack of 10 + 4 = 14 it was merged
  // into.
  EXPECT_EQ(given->Count, 4);
  ASSERT_EQ(Character().Inventory.size(), 1u);
  EXPECT_EQ(Character().Inventory[0]->Count, 14) << "a stackable reward joins its stack";
  EXPECT_EQ(Op::craftInProcces, 0);
}

TEST_F(ProgressTest, AStoredLineThatNoLongerFitsIsNoLine) {
  Packages({{1000, 3}, {1000, 2}});
  // One bad entry rejects the whole line: too few entries, an unreadable position, position 2 in a
  // package of two items, or package 9 of two. Here an unreadable piece is not taken as 0, as it
  // is for bosses.
  for (const char* text : {"-1", "", "0_1,0_1", "0_1,0_1,0_1,0_1,0_x", "0_1,0_1,0_1,0_1,1_2", "0_1,0_1,0_1,0_1,9_0"}) {
    Op::BindCraftLine(text);
    EXPECT_TRUE(Op::craftrows.empty()) << text;
    EXPECT_TRUE(Op::GetCraftLine().empty()) << text;
  }
  // The last item of a package is valid in a stored line, although a fresh draw does not choose
  // it.
  Op::BindCraftLine("1_1,0_1,0_0,0_2,0_0");
  EXPECT_EQ(Op::CraftLineText(), "1_1,0_1,0_0,0_2,0_0");
  EXPECT_EQ(Op::GetCraftColors(), (std::vector<int>{10, 10, 10, 10, 10}));
}

class SpellsTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    app->spellsStorage = std::make_shared<SpellsStorage>();
    ClassTree branch;
    branch.indexClass = 2;
    branch.spellPool = {12, 14, 36};
    // The caps match the pool by position: spells 12 and 14 may reach level 3, and 36 stays at 0.
    branch.maxSpellLevelReached = {3, 3, 0};
    app->spellsStorage->ClassTree = {branch};
  }
};

TEST_F(SpellsTest, LearningRaisesUpToTheCap) {
  Character().CharacterSpells.clear();
  Character().CharacterSpellsLevels.clear();
  Op::AddSpell(12, 0, 3);
  Op::AddSpell(12, 0, 3);
  // The first call learns the spell at level 0 and the second raises it to 1. Of the four calls
  // that follow, two reach the cap of 3 and two change nothing.
  EXPECT_EQ(Character().CharacterSpellsLevels[0], 1);
  for (int i = 0; i < 4; ++i) Op::AddSpell(12, 0, 3);
  EXPECT_EQ(Character().CharacterSpellsLevels[0], 3);
  Stored().gsps = "stale";
  Op::AddSpell(12, 0, 3);
  EXPECT_EQ(Stored().gsps, "12:3") << "a spell at its cap still saves";
}

TEST_F(SpellsTest, AMasterClassKeepsItsBranchAndTheReturnSpellOnce) {
  Character().CharacterSpells = {36, 12, 20, 14};
  Character().CharacterSpellsLevels = {0, 2, 1, 0};
  Character().AttunedSpells = {20, 12, -1, 20, -1, 36};
  int attuned = 0;
  Op::SpellsAttuned.Add(engine::Action<>([&] { ++attuned; }));
  Op::SetMasterClass(2);
  EXPECT_EQ(Op::PredictMasterClass, 2);
  // Spell 20 is outside the branch and is dropped, also from both of its slots. The others keep
  // their levels but are written in pool order, not in the order they were learned.
  EXPECT_EQ(Stored().gsps, "12:2,14:0,36:0");
  EXPECT_EQ(Stored().atnsps, "-1,12,-1,-1,-1,36");
  EXPECT_EQ(Stored().MasterClass, 2);
  EXPECT_EQ(attuned, 1);
  // The predicted class changes at once, the real one after the store has answered a frame later.
  EXPECT_EQ(Op::MasterClass, 0);
  RunFrames(1);
  EXPECT_EQ(Op::MasterClass, 2);
}

TEST_F(SpellsTest, AttuningStoresAllSixSlots) {
  Op::AttuneSpell(5, 14);
  EXPECT_EQ(Stored().atnsps, "-1,-1,-1,-1,-1,14");
  // Slots run from 0 to 5, so slot 6 is ignored and the stored text stays as it was.
  Op::AttuneSpell(6, 14);
  EXPECT_EQ(Stored().atnsps, "-1,-1,-1,-1,-1,14");
  Op::DeletAllSpells();
  EXPECT_EQ(Stored().gsps, "");
  EXPECT_EQ(Character().AttunedSpells[5], 14);
}

}  // namespace

namespace {

class CouponTest : public ProgressTest {};

TEST_F(CouponTest, BelowLevel25ACodeIsOnlyRecordedAndWithoutAConfiguredCodeNothingIsOffered) {
  Calculator().Characteristics->Level = 10;
  Op::RedeemCoupon("abcdefgh");
  RunFrames(1);
  EXPECT_EQ(Stored().coupons, "abcdefgh");
  Op::RedeemCoupon("zzzzzzzz");
  RunFrames(1);
  EXPECT_EQ(Stored().coupons, "abcdefgh_zzzzzzzz");
  Calculator().Characteristics->Level = 30;
  Op::RedeemCoupon("qqqqqqqq");
  RunFrames(1);
  // At level 10 codes were appended without a check. At level 30 a code is compared with the
  // configured gift, and without one it is neither paid nor recorded.
  EXPECT_EQ(Stored().coupons, "abcdefgh_zzzzzzzz") << "no gift is configured";
  engine::Settings::SetString("coupon_key", "qqqqqqqq");
  engine::Settings::SetString("coupon_items", "1102:3,bad,4001");
  auto gift = CouponGive::Configured();
  EXPECT_EQ(gift.key, "qqqqqqqq");
  // An entry without a number is skipped from both lists, and a missing count means 1, so ids and
  // counts stay in step.
  EXPECT_EQ(gift.ids, (std::vector<std::uint32_t>{1102, 4001}));
  EXPECT_EQ(gift.counts, (std::vector<int>{3, 1}));
}

}  // namespace
