/*
 * Checks how item values grow with enchanting, when a purchase is allowed, and how items and
 * colours travel as text. The growth tests build a definition directly and read the lists that
 * GetStats returns for a level. The text tests go both ways through ItemContainer and
 * HelperExtension, where an item is written as id, state, count and unique id joined by
 * underscores. Texts that cannot be read must end as an empty place, not as a half-filled item.
 */
#include <gtest/gtest.h>

#include "game/app/helper_extension.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

TEST(ItemStats, EnchantGrowthIsARunningSinglePrecisionSum) {
  struct Case {
    float multiplier;
    // The rows fit a sum that adds the multiplier for levels 1 to 4 and one and a half times it
    // from level 5 on, with the fraction cut at the end. For 7 at level 5 that is 28 + 10.5 =
    // 38.5, so 38. For 5.7 at level 8 the single precision total lies just under 57 and gives 56,
    // so a change of number type or summing order can move a result by one.
    int level;
    int growth;
  } cases[] = {{7, 0, 0},    {7, 1, 7},    {7, 2, 14},    {7, 3, 21},     {7, 4, 28},    {7, 5, 38},
               {7, 6, 49},   {7, 7, 59},   {7, 8, 70},    {5.7f, 1, 5},   {5.7f, 4, 22}, {5.7f, 8, 56},
               {3.8f, 2, 7}, {1.2f, 5, 6}, {1.96f, 4, 7}, {1.37f, 10, 17}};
  for (auto& c : cases) {
    EXPECT_EQ(MetaItemObject::GetEnchantMult(c.level, c.multiplier), c.growth) << c.multiplier << " x " << c.level;
  }
}

TEST(ItemStats, EachFamilyGrowsItsOwnValues) {
  // The type picks which values grow. WeapC_big raises both base values, JewNDC the second and
  // ArmNDC_H the first, while WeapN_low also drops the third. For OlfKanore, level 3 gives 1 x 2
  // and 2 x 2. ScaleSphere multiplies by level + 1 and stops at level 5: 5 x 6 = 30, also at level
  // 9. With no base values the last two rows stay as they were.
  struct Case {
    EnchantType type;
    std::vector<int> base;
    std::vector<int> bonus;
    int level;
    std::vector<int> expectBase;
    std::vector<int> expectBonus;
  } cases[] = {
      {EnchantType::WeapC_big, {100, 0}, {}, 5, {138, 38}, {}},
      {EnchantType::JewNDC, {0, 10}, {}, 3, {0, 16}, {}},
      {EnchantType::ArmNDC_H, {10, 10}, {}, 2, {18, 10}, {}},
      {EnchantType::WeapN_low, {50, 20, 9}, {}, 1, {51, 21}, {}},
      {EnchantType::OlfKanore, {1, 1}, {2, 2}, 0, {1, 1}, {0, 0}},
      {EnchantType::OlfKanore, {1, 1}, {2, 2}, 1, {1, 1}, {0, 2}},
      {EnchantType::OlfKanore, {1, 1}, {2, 2}, 3, {1, 1}, {2, 4}},
      {EnchantType::ScaleSphere, {1, 1}, {5}, 0, {1, 1}, {5}},
      {EnchantType::ScaleSphere, {1, 1}, {5}, 4, {1, 1}, {25}},
      {EnchantType::ScaleSphere, {1, 1}, {5}, 5, {1, 1}, {30}},
      {EnchantType::ScaleSphere, {1, 1}, {5}, 9, {1, 1}, {30}},
      {EnchantType::ChargedConsume, {4, 4}, {1}, 6, {4, 4}, {1}},
      {EnchantType::NotEnchanted, {4, 4, 4}, {1}, 6, {4, 4, 4}, {1}},
      {EnchantType::OlfKanore, {}, {2, 2}, 3, {}, {2, 2}},
      {EnchantType::ScaleSphere, {}, {5}, 3, {}, {5}},
  };
  for (auto& c : cases) {
    MetaItemObject item(1);
    item.EnchantType = c.type;
    item.CustomBaseStats = c.base;
    item.CustomBonusEffectValue = c.bonus;
    item.CustomBonusEffects = std::vector<int>(c.bonus.size(), 0);
    ItemStats stats = item.GetStats(c.level);
    // List 0 of the result holds the base values and list 4 the values of the bonus effects.
    EXPECT_EQ(stats[0], c.expectBase) << static_cast<int>(c.type) << " at " << c.level;
    EXPECT_EQ(stats[4], c.expectBonus) << static_cast<int>(c.type) << " at " << c.level;
  }
}

TEST(ItemStats, AreCopiesThatLeaveTheDefinitionAlone) {
  MetaItemObject item(1);
  item.CustomBaseStats = {10, 20};
  ItemStats stats = item.GetStats(3);
  // GetStats has to return its own lists. A shared one would let this write change the definition
  // for every item made from it.
  stats[0][0] = 999;
  EXPECT_EQ(item.CustomBaseStats[0], 10);
}

TEST(TradeCall, RefusesWhatGoldCannotCoverAndNonPositivePricesUnlessIgnored) {
  // The price may equal the gold, but one more is refused. The flag lets a price of 0 or below
  // pass.
  struct Case {
    std::int32_t cost;
    bool ignore;
    ResultTrade result;
  } cases[] = {{100, false, ResultTrade::success},  {101, false, ResultTrade::notEnought},
               {0, false, ResultTrade::notEnought}, {0, true, ResultTrade::success},
               {-5, true, ResultTrade::success},    {-5, false, ResultTrade::notEnought}};
  for (auto& c : cases) EXPECT_EQ(TradeCall(100, c.cost, c.ignore).rt, c.result) << c.cost << " " << c.ignore;
  // Gold is unsigned. Read as a signed 32-bit number, 3000000000 would be negative and the largest
  // price would be refused.
  EXPECT_EQ(TradeCall(3000000000u, 2147483647, false).rt, ResultTrade::success) << "gold above 2^31 still pays";
}

class ItemStringTest : public GameTest {};

TEST_F(ItemStringTest, WritesAndReadsTheFourFields) {
  Define(61023, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
  auto item = std::make_shared<ItemContainer>(61023u);
  item->Count = 250;
  item->UID = "0f3a9c1e";
  EXPECT_EQ(item->Serialize(), "61023_0_250_0f3a9c1e");
  // The argument replaces the state in the text only; the item's own State is still 0 afterwards.
  EXPECT_EQ(item->Serialize(5), "61023_5_250_0f3a9c1e");
  EXPECT_EQ(item->State, 0);
  // Text after the fourth field is ignored, so a longer form still reads.
  auto back = ItemContainer::Parse("61023_0_250_0f3a9c1e_extra");
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->MetaItem);
  EXPECT_EQ(back->MetaItem->MetaID, 61023u);
  EXPECT_EQ(back->Count, 250);
  EXPECT_EQ(back->UID, "0f3a9c1e");
}

TEST_F(ItemStringTest, AnIdTheCatalogLacksIsKeptThroughARoundTrip) {
  // No definition for 777 is made here, so MetaItem is null and the id has to be kept in the
  // container itself. Otherwise writing the item back would lose it.
  auto item = ItemContainer::Parse("777_2_1_aaaaaaaa");
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->MetaItem);
  EXPECT_EQ(item->Serialize(), "777_2_1_aaaaaaaa");
}

TEST_F(ItemStringTest, MalformedTextsReadAsNoItem) {
  // The texts cover too few fields, letters in each number, a negative id, an id beyond 32 bits
  // and an empty field. "-1" is the usual mark for an empty place.
  for (const char* text : {"", "-1", "5_0_1", "x_0_1_aaaa", "5_y_1_aaaa", "5_0_z_aaaa", "-3_0_1_aaaa",
                           "99999999999_0_1_aaaa", "5__1_aaaa"}) {
    EXPECT_FALSE(ItemContainer::Parse(text)) << text;
  }
}

TEST_F(ItemStringTest, NewIdsAreEightLowerCaseHexDigits) {
  for (int i = 0; i < 50; ++i) {
    std::string uid = ItemContainer::GenerateUID();
    ASSERT_EQ(uid.size(), 8u);
    EXPECT_EQ(uid.find_first_not_of("0123456789abcdef"), std::string::npos) << uid;
  }
}

TEST_F(ItemStringTest, TheEquipmentListPlacesEntriesBySlotText) {
  std::vector<std::string> empty(19, "-1"), slots, reversed;
  for (int i = 0; i < 19; ++i) {
    slots.push_back(std::to_string(i));
    reversed.push_back(std::to_string(18 - i));
  }
  for (auto& slot : HelperExtension::DeserializeItemContainers(empty, slots)) EXPECT_FALSE(slot);

  std::vector<std::string> items(19, "-1");
  // The entry's position does not matter: item 0 is paired with the slot text "18" and lands
  // there.
  items[0] = "5_1_1_aaaaaaaa";
  auto placed = HelperExtension::DeserializeItemContainers(items, reversed);
  ASSERT_TRUE(placed[18]);
  EXPECT_EQ(placed[18]->UID, "aaaaaaaa");
  EXPECT_FALSE(placed[0]);

  std::vector<std::string> full(19, "5_0_1_bbbbbbbb");
  // Nineteen items meet two slot texts, so the items past the second have no place to go and are
  // left out.
  auto partial = HelperExtension::DeserializeItemContainers(full, {"0", "1"});
  EXPECT_TRUE(partial[0] && partial[1]);
  EXPECT_FALSE(partial[2]) << "slots no entry names stay empty";
}

TEST_F(ItemStringTest, AnEquipmentListFromAnotherPlayerCannotReachOutsideTheSlots) {
  // Slots run from 0 to 18, so "19" and "-1" lie outside and "x" is no number; slot 3 is named but
  // its item is unreadable. Only the pair for slot 4 is whole, and the slot texts after it have no
  // item.
  auto placed = HelperExtension::DeserializeItemContainers(
      {"5_0_1_aaaaaaaa", "5_0_1_bbbbbbbb", "5_0_1_cccccccc", "garbage", "5_0_1_dddddddd"},
      {"19", "-1", "x", "3", "4", "5", "6"});
  for (int slot = 0; slot < 19; ++slot) {
    if (slot == 4) {
      ASSERT_TRUE(placed[4]);
      EXPECT_EQ(placed[4]->UID, "dddddddd");
    } else {
      EXPECT_FALSE(placed[slot]) << slot;
    }
  }
}

TEST_F(ItemStringTest, TheInventoryListKeepsPlacesForEmptyEntries) {
  // Without slot texts the position is the place, so an empty entry has to stay as null. Dropping
  // it would move the later items forward.
  auto items = HelperExtension::DeserializeItemContainers(std::vector<std::string>{"-1", "5_0_1_aaaaaaaa"});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(items[0]);
  ASSERT_TRUE(items[1]);
  EXPECT_EQ(items[1]->MetaID(), 5u);
}

TEST(ColourText, UsesAPointAndAtMostSevenDigits) {
  EXPECT_EQ(HelperExtension::SerializeColor({1, 0.5f, 0.25f, 1}), "1#0.5#0.25#1");
  EXPECT_EQ(HelperExtension::SerializeColor({0.2f, 0.1f, 1e-5f, 0}), "0.2#0.1#1E-05#0");
  // Seven significant digits are written, so 1/3 does not come back exactly as the same float.
  EXPECT_EQ(HelperExtension::SerializeColor({1.0f / 3, 0, 0, 1}), "0.3333333#0#0#1");
  engine::Color read = HelperExtension::ParseColor("0.2#0.4#0.6#1");
  EXPECT_EQ(read, engine::Color(0.2f, 0.4f, 0.6f, 1));
  // A comma is refused as the decimal sign, and so is a colour with fewer than four parts.
  EXPECT_FALSE(HelperExtension::TryParseColor("0,2#0#0#1"));
  EXPECT_FALSE(HelperExtension::TryParseColor("1#1#1"));
}

}  // namespace
