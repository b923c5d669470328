/*
 * Checks how items are used up, bound to the consume panel and enchanted, comparing the live item
 * with its stored text at each step. `Give` puts an item in both places, the static methods of
 * `PlayerEntityOperator` act on it, and `StoredItem` reads back what was saved. The two may differ
 * on purpose: paying skips some saves, and enchanting saves a frame before the live item changes.
 * Random draws are scripted before each enchantment, so results are fixed.
 */
#include <gtest/gtest.h>

#include "tests/game/support/game_fixture.hpp"

namespace {

using Op = PlayerEntityOperator;

class ConsumablesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeCurrentCharacter(10);
    auto& flask = Define(300, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
    flask.ExcliseveAdditiveStatsValue = 4;
    flask.EnchantType = EnchantType::ChargedConsume;
    Define(301, MetaItemArchType::Etc, ItemSlotType::NoItemSlot).ExcliseveAdditiveStatsValue = 3;
    Define(302, MetaItemArchType::Etc, ItemSlotType::NoItemSlot).StackableInInventory = true;
    auto& cloak = Define(310, MetaItemArchType::Armor, ItemSlotType::Cloak);
    cloak.CustomBaseStats = {0, 10};
    cloak.EnchantType = EnchantType::CapeNDC;
    auto& shield = Define(320, MetaItemArchType::Armor, ItemSlotType::Shield);
    shield.CustomBaseStats = {20, 0};
    shield.EnchantType = EnchantType::ShieldNDC;
    auto& blade = Define(330, MetaItemArchType::Weapon, ItemSlotType::Weapon);
    blade.CustomBaseStats = {100, 0};
    blade.CustomAdditiveStatsValue = {1, 1, 1};
    blade.EnchantType = EnchantType::WeapC_big;
  }
  // Adds the item to the live inventory and to storage, so that a test starts with both in
  // agreement and `StoredItem` finds the entry from the beginning.
  ItemRef Give(std::uint32_t id, int count = 1, int state = 0) {
    auto item = std::make_shared<ItemContainer>(id);
    item->Count = count;
    item->State = state;
    Character().Inventory.push_back(item);
    PlayerEntity::UploadInventoryItem(PlayerEntity::MainCharacterGUID(), item->UID, item->Serialize());
    return item;
  }
  std::string StoredItem(const ItemRef& item) {
    for (auto& pair : Stored().Inventory)
      if (pair.key == item->UID) return pair.value;
    return "none";
  }
};

// The full charge is the level plus 3: level 2 gives 5, and level 1 gives 4.
TEST_F(ConsumablesTest, RechargeableFlasksHoldTheirLevelPlusThreeCharges) {
  auto flask = Give(300, 1, 2);
  Op::RestoreChargeConsumes();
  EXPECT_EQ(flask->Count, 5);
  for (int use = 0; use < 5; ++use) Op::PayConsumeChargeItem(300);
  EXPECT_EQ(flask->Count, 0);
  ASSERT_EQ(Character().Inventory.size(), 1u) << "an empty flask stays";
  EXPECT_EQ(Op::CheckConsume(300), 0);
  // An empty flask gives 0 and an item not held gives -1. `CheckConsume` answers 0 to both, so
  // only this call tells them apart.
  EXPECT_EQ(Op::CheckConsumeChargable(300), 0);
  EXPECT_EQ(Op::CheckConsumeChargable(999), -1);
  EXPECT_EQ(Op::CheckConsume(999), 0);
  flask->State = 1;
  flask->Count = 9;
  Op::RestoreChargeConsumes();
  EXPECT_EQ(flask->Count, 4) << "a refill also lowers";
  EXPECT_EQ(StoredItem(flask), flask->Serialize());
}

// Paying with a step of 3 saves only when the remaining count is a multiple of 3. Seven shots take
// 20 down to 13 and pass 18 and 15, so there are two saves, and storage still says 15 while 13 are
// left. The stored text starts with id, state and count.
TEST_F(ConsumablesTest, PayingArrowsStoresOnlyEveryThirdCount) {
  auto arrows = Give(302, 20);
  std::vector<std::string> stored;
  for (int shot = 0; shot < 7; ++shot) {
    std::string before = StoredItem(arrows);
    Op::PayConsumeItem(302, 3);
    if (StoredItem(arrows) != before) stored.push_back(StoredItem(arrows));
  }
  EXPECT_EQ(arrows->Count, 13);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].substr(0, 9), "302_0_18_");
  EXPECT_EQ(stored[1].substr(0, 9), "302_0_15_");
  arrows->Count = 1;
  Op::PayConsumeItem(302, 3);
  EXPECT_TRUE(Character().Inventory.empty());
  EXPECT_EQ(StoredItem(arrows), "none") << "a used-up stack leaves storage";
}

TEST_F(ConsumablesTest, EachPaymentKindTreatsAnEmptiedEntryItsOwnWay) {
  int payed = 0;
  auto coins = Give(302, 5);
  Op::PayConsumeItem(302, 5, engine::Action<>([&] { ++payed; }));
  EXPECT_EQ(coins->Count, 0);
  EXPECT_EQ(Character().Inventory.size(), 1u) << "paying by id never removes";
  EXPECT_EQ(payed, 1);
  // The emptied coins are still in the inventory at this point, so a size of 1 after the next
  // payment means that the ticket is the entry that went.
  auto ticket = Give(301, 2);
  Op::PayConsumeItem(ticket->UID, 2, engine::Action<>([&] { ++payed; }));
  EXPECT_EQ(Character().Inventory.size(), 1u) << "paying by instance removes at zero";
  EXPECT_EQ(payed, 1) << "and the removal calls nothing";
  Op::PayConsumeItem(777u, 1, 1);
  Op::PayConsumeItem(std::string("nothing"), 1, nullptr);
}

// The panel is a comma-separated text in which -1 marks a free slot. Setting it from text changes
// the live slots only, whereas binding an item to a slot also saves the panel.
TEST_F(ConsumablesTest, ThePanelTextHasEightSlotsAndReadsLeniently) {
  int changed = 0;
  Op::ConsumeWindowBindChanged.Add(engine::Action<>([&] { ++changed; }));
  Op::SetBindConsumePanel("-1,12,-1,-1,-1,-1,-1,-1");
  EXPECT_EQ(Op::ConsumeBind[1], 12);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Stored().consumeBind, "-1,-1,-1,-1,-1,-1,-1,-1") << "loading stores nothing";
  Op::ConsumeBind.fill(7);
  Op::SetBindConsumePanel("");
  EXPECT_EQ(Op::ConsumeBind[0], -1);
  EXPECT_EQ(Op::ConsumeBind[1], 7);
  // Ten values for eight slots: the 8 lands in slot 7, and the 9 and 10 are ignored.
  Op::SetBindConsumePanel("1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(Op::ConsumeBind[7], 8);
  Op::SetBindConsumePanel(1, Give(301));
  EXPECT_EQ(Stored().consumeBind, "1,301,3,4,5,6,7,8");
  Op::SetBindConsumePanel(4, Character().Inventory[0]);
  Op::RemoveAndSetBindConsumePanel(301);
  EXPECT_EQ(Op::ConsumePanelText(), "1,-1,3,4,-1,6,7,8");
  // Slots run from 0 to 7, so these two lie just outside either end and only have to return.
  Op::SetBindConsumePanel(8, nullptr);
  Op::SetBindConsumePanel(-1, nullptr);
}

TEST_F(ConsumablesTest, UsingAnItemNoLongerHeldUnbindsIt) {
  // Item 301 is bound twice but was never given to the character, so using it finds nothing held.
  Op::ConsumeBind = {-1, -1, 301, -1, -1, 301, -1, -1};
  Op::UsedConsume(301);
  EXPECT_EQ(Op::ConsumeBind[2], -1);
  EXPECT_EQ(Op::ConsumeBind[5], 301) << "only the first slot";
}

// Success needs a draw strictly above the fail value: 0.5 against 0 lifts level 3 to 4, but 0
// against 0 fails. Failure resets the level to 0 unless the attempt is blessed, which keeps 7 at
// 7. With a safe level of 3, an item at level 2 succeeds even with a draw of 0 against 1.
TEST_F(ConsumablesTest, TheDrawDecidesUnlessTheLevelIsSafe) {
  struct Case {
    float draw, fail;
    int state, safe;
    bool blessed;
    bool success;
    int level;
  } cases[] = {{0.5f, 0, 3, 0, false, true, 4}, {0, 0, 3, 0, false, false, 0}, {1, 1, 7, 0, false, false, 0},
               {1, 1, 7, 0, true, false, 7},    {0, 1, 2, 3, false, true, 3},  {0.9f, 0.5f, 7, 0, false, true, 8}};
  for (auto& c : cases) {
    auto blade = Give(330, 1, c.state);
    engine::Random::Script({c.draw});
    // Starts as the opposite of the expected result, so a callback that never runs fails the
    // check.
    bool reported = !c.success;
    Op::TryEnchant(blade, engine::Action<bool>([&](bool ok) { reported = ok; }), c.safe, c.fail, c.blessed);
    EXPECT_EQ(Op::CurrentlyEnchantWorker, 1);
    EXPECT_EQ(StoredItem(blade), blade->Serialize(c.level)) << "storage has the new level first";
    EXPECT_EQ(blade->State, c.state);
    RunFrames(1);
    EXPECT_EQ(blade->State, c.level);
    EXPECT_EQ(reported, c.success);
    EXPECT_EQ(Op::CurrentlyEnchantWorker, 0);
  }
}

// Level 1 becomes 2, and the refill then gives 2 + 3 = 5 charges.
TEST_F(ConsumablesTest, AnEnchantedFlaskGetsOneMoreCharge) {
  auto flask = Give(300, 3, 1);
  engine::Random::Script({1});
  Op::TryEnchant(flask, nullptr, 0, 0.5f, false);
  RunFrames(1);
  Op::RestoreChargeConsumes();
  EXPECT_EQ(flask->Count, 5);
}

TEST_F(ConsumablesTest, EnchantingWhatIsWornFollowsTheStats) {
  auto cloak = Give(310, 1, 2);
  Op::SetWear(cloak, true);
  int before = Calculator().cashedMDefence;
  int stats = 0;
  Op::StatsUpdated.Add(engine::Action<>([&] { ++stats; }));
  engine::Random::Script({1});
  Op::TryEnchant(cloak, nullptr, 0, 0.5f, false);
  RunFrames(1);
  EXPECT_EQ(cloak->State, 3);
  // At 1.6 a level the bonus goes from 3.2 at level 2 to 4.8 at level 3. Counted in whole points
  // that is 3 to 4, hence one more.
  EXPECT_EQ(Calculator().cashedMDefence, before + 1) << "a cape grows 1.6 per early level";
  EXPECT_EQ(Stored().Equiped[4].value, cloak->Serialize());
  EXPECT_EQ(stats, 1);

  auto spare = Give(330, 1, 0);
  Op::SetWeaponToSlot(spare, 11);
  int attack = Calculator().cashedPAttackWeapon;
  engine::Random::Script({1});
  Op::TryEnchant(spare, nullptr, 0, 0.5f, false);
  RunFrames(1);
  EXPECT_EQ(spare->State, 1);
  EXPECT_EQ(Calculator().cashedPAttackWeapon, attack) << "a weapon not in hand changes no attack";

  auto kept = Give(310, 1, 0);
  // The listener has been counting since the cloak, so the count starts afresh for the item in the
  // inventory.
  stats = 0;
  engine::Random::Script({1});
  Op::TryEnchant(kept, nullptr, 0, 0.5f, false);
  RunFrames(1);
  EXPECT_EQ(stats, 0) << "an item in the inventory changes no stats";
}

TEST_F(ConsumablesTest, EnchantingAShieldThatCannotBlockLeavesTheDefenceAlone) {
  auto shield = Give(320, 1, 0);
  Op::SetWear(shield, true);
  ASSERT_FALSE(Op::shieldStatAdded) << "no weapon in hand";
  int before = Calculator().cashedPDefence;
  // The shield is worn but not counted, so none of the three new levels may reach the defence.
  for (int attempt = 0; attempt < 3; ++attempt) {
    engine::Random::Script({1});
    Op::TryEnchant(shield, nullptr, 0, 0.5f, false);
    RunFrames(1);
  }
  EXPECT_EQ(shield->State, 3);
  EXPECT_EQ(Calculator().cashedPDefence, before);
  Op::SetWeaponToSlot(Give(330), 10);
  // Withdraws the stats of everything worn. Points that slipped in during the enchanting would
  // remain here, or be taken out twice, and the total would not be 0.
  Op::ClearEquiped();
  EXPECT_EQ(Calculator().cashedPDefence, 0) << "no defence is left over after the withdrawal";
}

}  // namespace
