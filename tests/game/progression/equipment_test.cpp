/*
 * Checks wearing and removing equipment, the stats that follow from it, inventory stacks, and the
 * character preview and roster. Items defined in `SetUp` go through the static methods of
 * `PlayerEntityOperator`. Results are read in three places that must agree: the live character,
 * the stored character and the calculator. The calculator is adjusted by adding and withdrawing
 * parts, so several tests go there and back and expect the starting numbers. Three counters record
 * the events raised, and they are reset before a step whose events are counted.
 */
#include <gtest/gtest.h>

#include "tests/game/support/game_fixture.hpp"

namespace {

using Op = PlayerEntityOperator;

class EquipmentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeCurrentCharacter(10);
    // Items 100 to 103 form one set of four, one for each of the slots 0 to 3. They share the
    // requirement value 4, and only the piece in slot 0 carries the 200 health that the full set
    // grants.
    for (int slot = 0; slot <= 3; ++slot) {
      auto& piece = Define(100 + slot, MetaItemArchType::Armor, static_cast<ItemSlotType>(slot));
      piece.CustomBaseStats = {10, 4};
      piece.CustomRequirment = 4;
      piece.EnchantType = EnchantType::ArmNDC;
      piece.CustomAdditiveStats = {1};
      piece.CustomAdditiveStatsValue = {slot == 0 ? 200 : 0};
    }
    // Its value 5 differs from the set's 4, so wearing this helmet breaks the set.
    Define(110, MetaItemArchType::Armor, ItemSlotType::Helmet).CustomRequirment = 5;
    auto& shield = Define(120, MetaItemArchType::Armor, ItemSlotType::Shield);
    shield.CustomBaseStats = {30, 0};
    shield.EnchantType = EnchantType::ShieldNDC;
    auto& sword = Define(130, MetaItemArchType::Weapon, ItemSlotType::Weapon);
    sword.CustomBaseStats = {100, 0};
    sword.CustomAdditiveStatsValue = {5, 20, 30};
    // Only the sword has this mark. In the tests below a shield counts beside the sword and not
    // beside the staff.
    sword.CustomMark = true;
    auto& staff = Define(131, MetaItemArchType::Weapon, ItemSlotType::Weapon);
    staff.CustomBaseStats = {40, 60};
    staff.CustomAdditiveStatsValue = {2, 10, 10};
    Define(140, MetaItemArchType::Jewerly, ItemSlotType::Ring).CustomBaseStats = {0, 7};
    auto& potion = Define(150, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
    potion.StackableInInventory = true;
    Define(151, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
    // The three listeners hold `this` and also fire while a test is still preparing its items.
    Op::StatsUpdated.Add(engine::Action<>([this] { ++stats; }));
    Op::WeaponsChanged.Add(engine::Action<>([this] { ++weapons; }));
    Op::InventoryChanged.Add(engine::Action<>([this] { ++inventory; }));
  }

  // Registers the item in the live inventory and in storage, so that a test can see it leave both
  // when it is put on.
  ItemRef Give(std::uint32_t id, int state = 0) {
    auto item = std::make_shared<ItemContainer>(id);
    item->State = state;
    Character().Inventory.push_back(item);
    PlayerEntity::UploadInventoryItem(PlayerEntity::MainCharacterGUID(), item->UID, item->Serialize());
    return item;
  }
  int Defence() { return Calculator().cashedPDefence; }
  std::string StoredSlot(int slot) { return Stored().Equiped[slot].value; }
  bool StoredInInventory(const ItemRef& item) {
    for (auto& pair : Stored().Inventory)
      if (pair.key == item->UID) return true;
    return false;
  }

  int stats = 0, weapons = 0, inventory = 0;
};

TEST_F(EquipmentTest, TheFourthPieceOfASetAddsTheBonusAndTheGlow) {
  int levels[] = {0, 3, 4, 6};
  for (int slot = 0; slot <= 2; ++slot) Op::SetWear(Give(100 + slot, levels[slot]), true);
  // Three of the four pieces are on, which gives nothing yet. The bonus is all or nothing.
  EXPECT_FALSE(Op::setoviyBonusActiven);
  EXPECT_EQ(Calculator().additiveHp, 0) << "the body armour's additive part is the set bonus";
  Op::SetWear(Give(103, levels[3]), true);
  EXPECT_TRUE(Op::setoviyBonusActiven);
  EXPECT_EQ(Calculator().additiveHp, 200);
  EXPECT_EQ(Op::ExtractColorWear(), 4);
  EXPECT_EQ(StoredSlot(3), Character().Equiped[3]->Serialize());
  // Putting an item on moves it: it leaves the live inventory and the stored one, and its text
  // appears in the stored slot.
  EXPECT_TRUE(Character().Inventory.empty());
  EXPECT_FALSE(StoredInInventory(Character().Equiped[3]));

  Op::SetWear(Give(110), true);
  EXPECT_FALSE(Op::setoviyBonusActiven) << "a helmet of another set ends the bonus";
  EXPECT_EQ(Calculator().additiveHp, 0);
  ASSERT_EQ(Character().Inventory.size(), 1u) << "the old helmet went back";
  // The entry at index 0 is the set's helmet that the other one displaced. Wearing it again
  // completes the set a second time.
  Op::SetWear(Character().Inventory[0], true);
  EXPECT_TRUE(Op::setoviyBonusActiven);
  Op::UnequipItem(3);
  EXPECT_FALSE(Op::setoviyBonusActiven);
  EXPECT_EQ(Calculator().additiveHp, 0);
  EXPECT_EQ(StoredSlot(3), "-1");
}

TEST_F(EquipmentTest, AddingAndWithdrawingTheEquipmentLeavesTheCalculatorAsBefore) {
  // Written straight into the slots, past `SetWear`, so none of these items has been counted in
  // the calculator yet.
  for (int slot = 0; slot <= 3; ++slot) Character().Equiped[slot] = std::make_shared<ItemContainer>(100u + slot);
  Character().Equiped[0]->State = 5;
  Character().Equiped[5] = std::make_shared<ItemContainer>(120u);
  Character().Equiped[10] = std::make_shared<ItemContainer>(130u);
  Character().Equiped[17] = std::make_shared<ItemContainer>(140u);
  // Withdraws the stats but leaves the items in their slots, which is why `ReCalculateFullEquiped`
  // can count them again below. The numbers taken after this call are those of a character without
  // equipment.
  Op::ClearEquiped();
  int pdef = Calculator().basePdef, mdef = Calculator().baseMdef, hp = Calculator().GetHPValue();
  int cashedP = Calculator().cashedPDefence, cashedM = Calculator().cashedMDefence;
  Op::ReCalculateFullEquiped();
  EXPECT_TRUE(Op::setoviyBonusActiven);
  EXPECT_TRUE(Op::shieldStatAdded);
  EXPECT_GT(Calculator().cashedPDefence, cashedP);
  EXPECT_EQ(Calculator().cashedPAttackWeapon, 100);
  Op::ClearEquiped();
  // Every part added must come out in the same amount, including what level 5 adds to the first
  // piece, the set bonus and the shield. A part withdrawn by a different rule than it was added
  // would leave a remainder.
  EXPECT_EQ(Calculator().basePdef, pdef);
  EXPECT_EQ(Calculator().baseMdef, mdef);
  EXPECT_EQ(Calculator().GetHPValue(), hp);
  EXPECT_EQ(Calculator().cashedPDefence, cashedP);
  EXPECT_EQ(Calculator().cashedMDefence, cashedM);
  EXPECT_EQ(Calculator().cashedPAttackWeapon, 1) << "unarmed again";
}

TEST_F(EquipmentTest, AShieldCountsOnlyWithAWeaponThatLetsItBlock) {
  Op::SetWeaponToSlot(Give(131), 10);
  int bare = Defence();
  Op::SetWear(Give(120), true);
  EXPECT_FALSE(Op::shieldStatAdded);
  EXPECT_EQ(Defence(), bare);
  Op::SetWeaponToSlot(Give(130), 11);
  // The slot in hand is set directly, so nothing has been recalculated until `SetWeaponFromCWSlot`
  // is told about it.
  Character().CWSlot = 11;
  weapons = stats = 0;
  Op::SetWeaponFromCWSlot(11, true);
  EXPECT_TRUE(Op::shieldStatAdded);
  EXPECT_EQ(Defence(), bare + 30);
  EXPECT_EQ(weapons, 1);
  EXPECT_EQ(stats, 1);
  // Swapping goes round the slots 10, 11 and 12. Slot 12 is empty, so the attack falls to the
  // unarmed 1 and the shield's 30 is withdrawn. Two more swaps pass the staff in slot 10 and
  // return to the sword in 11.
  Op::WantSwapWeapon();
  EXPECT_EQ(Character().CWSlot, 12);
  EXPECT_EQ(Defence(), bare) << "an empty slot cannot block";
  EXPECT_EQ(Calculator().cashedPAttackWeapon, 1);
  EXPECT_EQ(Stored().CWSlot, "12");
  Op::WantSwapWeapon();
  EXPECT_EQ(Character().CWSlot, 10);
  Op::WantSwapWeapon();
  EXPECT_EQ(Character().CWSlot, 11);
  EXPECT_EQ(Defence(), bare + 30);
}

TEST_F(EquipmentTest, UnequippingTheWeaponInHandTakesTheShieldsStatsOut) {
  Op::SetWeaponToSlot(Give(130), 10);
  Op::SetWear(Give(120), true);
  ASSERT_TRUE(Op::shieldStatAdded);
  int withShield = Defence();
  Op::UnequipItem(10);
  EXPECT_FALSE(Op::shieldStatAdded);
  // 30 is the base defence of the shield, which stays in its slot and only stops counting.
  EXPECT_EQ(Defence(), withShield - 30);
  // Withdrawing, adding and withdrawing again shows whether `shieldStatAdded` told the truth: if
  // the shield were still marked as counted, its 30 would be taken out once too often.
  Op::ClearEquiped();
  Op::ReCalculateFullEquiped();
  Op::ClearEquiped();
  EXPECT_EQ(Calculator().cashedPDefence, 0) << "nothing is left over";
  // The sword is the last entry because unequipping it appended it to the inventory.
  Op::SetWeaponToSlot(Character().Inventory.back(), 10);
  EXPECT_EQ(Calculator().cashedPAttackWeapon, 100);
}

TEST_F(EquipmentTest, JewelsGoWhereTheyAreSentAndSwapBack) {
  auto first = Give(140), second = Give(140);
  Op::SetJewerly(first, 8, true);
  Op::SetJewerly(second, 9, true);
  EXPECT_EQ(Character().Equiped[8], first) << "a ring into slot 9 leaves slot 8 alone";
  EXPECT_EQ(Character().Equiped[9], second);
  EXPECT_EQ(Calculator().cashedMDefence, 14);
  auto third = Give(140);
  // The slot is taken, so the new ring's 7 replaces the old ring's 7 and the total stays 14. The
  // displaced ring goes back to the inventory.
  Op::SetJewerly(third, 8, false);
  EXPECT_EQ(Calculator().cashedMDefence, 14);
  ASSERT_EQ(Character().Inventory.size(), 1u);
  EXPECT_EQ(Character().Inventory[0], first);
  Op::SetItem(Give(140), false);
  EXPECT_EQ(Character().Equiped[7], nullptr) << "outside a world a jewel is not put on";
}

TEST_F(EquipmentTest, UnequippingAnEmptySlotStillStoresIt) {
  // A value that cannot come from the game, so that the "-1" below proves a write took place.
  Stored().Equiped[14].value = "x";
  inventory = stats = 0;
  Op::UnequipItem(14);
  EXPECT_EQ(StoredSlot(14), "-1");
  EXPECT_EQ(inventory, 1);
  EXPECT_EQ(stats, 1);
}

TEST_F(EquipmentTest, StacksGrowAndDuplicatesMergeAfterALoad) {
  // A count of 0 is taken as one item.
  Op::AddItemInInventory(150, 0, 0, true);
  ASSERT_EQ(Character().Inventory.size(), 1u);
  EXPECT_EQ(Character().Inventory[0]->Count, 1);
  Character().Inventory[0]->State = 3;
  // Adds 4 to the stack of 1. The state 5 passed here is ignored: the existing stack keeps its own
  // state 3.
  Op::AddItemInInventory(150, 5, 4, true);
  ASSERT_EQ(Character().Inventory.size(), 1u);
  EXPECT_EQ(Character().Inventory[0]->Count, 5);
  EXPECT_EQ(Character().Inventory[0]->State, 3);
  Op::AddItemInInventory(151, 0, 2, true);
  Op::AddItemInInventory(151, 0, 1, false);
  EXPECT_EQ(Character().Inventory.size(), 3u) << "items that do not stack get entries of their own";
  // An id without a definition adds nothing.
  Op::AddItemInInventory(999, 0, 1, true);
  EXPECT_EQ(Character().Inventory.size(), 3u);

  Character().Inventory.clear();
  std::vector<ItemRef> stacks;
  // Three entries of the same stackable item, as a load may leave them. The fix adds them up to 2
  // + 5 + 1 = 8 in the first one and removes the other two, from storage as well. The item that
  // does not stack stays as the second entry.
  for (int count : {2, 5, 1}) {
    auto stack = Give(150);
    stack->Count = count;
    stacks.push_back(stack);
  }
  Give(151);
  Op::AutoFixNonStackableItems();
  ASSERT_EQ(Character().Inventory.size(), 2u);
  EXPECT_EQ(Character().Inventory[0], stacks[0]);
  EXPECT_EQ(stacks[0]->Count, 8);
  EXPECT_FALSE(StoredInInventory(stacks[1]));
  EXPECT_FALSE(StoredInInventory(stacks[2]));
}

TEST_F(EquipmentTest, RemovingCallsBackAfterTheFrame) {
  auto item = Give(151);
  bool removed = false;
  Op::RemoveFromInventory(item, engine::Action<>([&] { removed = true; }));
  EXPECT_TRUE(Character().Inventory.empty());
  // The item is gone at once, but the callback waits for the next frame. Code that relies on the
  // callback must not expect it within the call.
  EXPECT_FALSE(removed);
  RunFrames(1);
  EXPECT_TRUE(removed);
  // A null item is accepted by both calls, which simply return.
  Op::RemoveFromInventory(nullptr, nullptr);
  Op::ReturnToInventory(nullptr);
}

TEST_F(EquipmentTest, TheCreationPreviewDressesByClassAndStoresTheStockLook) {
  ClassInfo warrior;
  warrior.MetaItemIds = {100, 101};
  warrior.HandIds = {130};
  warrior.InvMetaItemsIds = {150, 151};
  // Counts for the ids in the line above, matched by position: three of 150 and one of 151.
  warrior.C_InvMetaItemsIds = {3, 1};
  warrior.LearnedSpells = {36};
  warrior.CharCharacteristics.characterParameters = {5, 5, 5, 5, 5, 4, 3, 3};
  PreviewSetContainer costume;
  costume.set = {102};
  costume.handids = {131};
  warrior.previewSets = {costume};
  app->characterBalance->ClassInfo = {warrior};
  Op::ResetCharInfo();
  // The second argument decides whether weapons are shown and the third whether the costume is.
  // Here that gives piece 102 in slot 2 and nothing in the weapon slot.
  Op::ApplyClassIndex(0, false, true, 0);
  EXPECT_TRUE(Character().Equiped[2]);
  EXPECT_FALSE(Character().Equiped[10]) << "a costume without weapons";
  Op::ApplyClassIndex(0, true, false, 0);
  // Applied twice on purpose: each application has to replace the starting items, otherwise there
  // would be four of them.
  Op::ApplyClassIndex(0, true, false, 0);
  EXPECT_FALSE(Character().Equiped[2]);
  EXPECT_TRUE(Character().Equiped[0] && Character().Equiped[1] && Character().Equiped[10]);
  EXPECT_EQ(Character().Inventory.size(), 2u) << "switching classes never piles up starting items";
  auto equipment = Op::SerializeFullEquiped();
  EXPECT_EQ(equipment.size(), 19u);
  EXPECT_EQ(equipment[3], "-1");
  // Leaves the costume and its staff on, so that `CreateCharacter` has to go back to the class's
  // own items: slot 2 empty and sword 130 in slot 10.
  Op::ApplyClassIndex(0, true, true, 0);
  Op::CreateCharacter("Brom");
  ASSERT_EQ(PlayerEntity::AccData->CharacterSlots.size(), 2u);
  // The fixture's character already holds index 0, so the created one is at index 1.
  auto& created = PlayerEntity::AccData->CharacterSlots[1];
  EXPECT_EQ(created.CharacterName, "Brom");
  EXPECT_NE(created.Equiped[0].value, "-1") << "the stock look, not the costume";
  EXPECT_EQ(created.Equiped[2].value, "-1");
  EXPECT_EQ(created.Equiped[10].value.substr(0, 4), "130_");
  EXPECT_EQ(created.Inventory.size(), 2u);
  EXPECT_EQ(created.Characteristics, (std::vector<int>{5, 5, 5, 5, 5, 4, 3, 3}));
  EXPECT_EQ(created.Level, "1");
  EXPECT_EQ(created.gsps, "36");
}

TEST_F(EquipmentTest, TheRosterIsRebuiltAndSelectionShowsWeaponSlotTen) {
  std::vector<std::string> items(19, "-1");
  items[10] = "130_0_1_aaaaaaaa";
  items[11] = "131_0_1_bbbbbbbb";
  std::vector<std::string> slots;
  for (int i = 0; i < 19; ++i) slots.push_back(std::to_string(i));
  Op::SetCharacters({"", "", ""}, {"A", "B", "C"}, {"g1", "g2", "g3"}, {items, items, items}, {slots, slots, slots});
  // The second call replaces the roster. Had it appended, there would be five characters and index
  // 1 would still be "B".
  Op::SetCharacters({"", ""}, {"D", "E"}, {"g4", "g5"}, {items, items}, {slots, slots});
  ASSERT_EQ(Op::GetCharCount(), 2);
  EXPECT_EQ(Op::GetNameOfCharacter(1), "E");
  // Changed so that the reset shows: selecting a character puts the weapon in hand back to slot
  // 10.
  Op::tempCharsInfo[1]->CWSlot = 11;
  EXPECT_EQ(Op::SelectCharacterByIndex(1), "g5");
  EXPECT_EQ(Character().CWSlot, 10);
  EXPECT_EQ(PlayerEntity::CurrentCharacter, Op::tempCharsInfo[1]);
  // An unknown GUID leaves the earlier selection in place.
  Op::SelectCharacterByGuid("nobody");
  EXPECT_EQ(PlayerEntity::MainCharacterGUID(), "g5");
  Op::Clear();
  EXPECT_EQ(Op::GetCharCount(), 0);
  // Index -1 still answers "E", the name of the selected character, although the roster itself is
  // empty.
  EXPECT_EQ(Op::GetNameOfCharacter(-1), "E");
}

}  // namespace
