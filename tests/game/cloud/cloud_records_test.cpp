// The text forms of the cloud character record.
#include "game/cloud/cloud_records.hpp"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/random.hpp"
#include "engine/core/text.hpp"

using services::tree::Leaf;

namespace {

// Keys the entries by path for direct lookup, which loses their stored order. A path that occurs
// twice keeps its last leaf, so the creation test checks order and entry count on the batch
// itself.
std::map<std::string, Leaf> AsMap(const services::tree::UpdateEntries& entries) {
  std::map<std::string, Leaf> map;
  for (const auto& [path, leaf] : entries) map[path] = leaf;
  return map;
}

const std::string kGuid = "0f8c2a4e-1b7d-4c3e-9a5f-6d2e8b1c0a47";

}  // namespace

TEST(CloudRecords, ReadsIntegersFromEitherFormAndNeverThrows) {
  struct Case {
    const char* text;
    std::int32_t asInt;
    std::uint32_t asUnsigned;
  };
  // The -7 is the fallback handed to ParseInt, returned when the whole text is not a number in the
  // signed range: 2147483648 is one above the signed maximum, yet fits unsigned. ParseUnsigned
  // falls back to 0 and takes -5 in its wrapped form, 4294967296 - 5 = 4294967291. Trailing
  // letters spoil the text, so 12abc does not read as 12.
  for (auto c :
       {Case{"12", 12, 12}, Case{"-5", -5, 4294967291u}, Case{"4294967295", -7, 4294967295u},
        Case{"2147483648", -7, 2147483648u}, Case{"", -7, 0}, Case{"12abc", -7, 0}, Case{"99999999999", -7, 0}}) {
    EXPECT_EQ(CloudRecords::ParseInt(c.text, -7), c.asInt) << c.text;
    EXPECT_EQ(CloudRecords::ParseUnsigned(c.text), c.asUnsigned) << c.text;
  }
}

TEST(CloudRecords, SpellTextsFillSixAttunementSlots) {
  struct Case {
    std::vector<std::int32_t> learned;
    const char* attuned;
    const char* learnedText;
  };
  // The attuned text takes the first six learned spells in order and pads with -1, so of eight
  // spells the last two are cut. The learned text has neither limit nor padding, and an empty list
  // gives an empty text.
  for (const auto& c : {Case{{}, "-1,-1,-1,-1,-1,-1", ""}, Case{{5, 7, 9}, "5,7,9,-1,-1,-1", "5,7,9"},
                        Case{{1, 2, 3, 4, 5, 6}, "1,2,3,4,5,6", "1,2,3,4,5,6"},
                        Case{{1, 2, 3, 4, 5, 6, 7, 8}, "1,2,3,4,5,6", "1,2,3,4,5,6,7,8"}}) {
    EXPECT_EQ(CloudRecords::AttunementText(c.learned), c.attuned);
    EXPECT_EQ(CloudRecords::LearnedSpellsText(c.learned), c.learnedText);
  }
}

TEST(CloudRecords, CouponsJoinAndSplitKeepingEmptyPieces) {
  EXPECT_EQ(CloudRecords::CouponsText({"a", "b", "c"}), "a_b_c");
  EXPECT_EQ(CloudRecords::CouponsText({"", "x"}), "_x");
  // An empty list does not survive the round trip: it joins to an empty text, which splits into
  // one empty piece, not into none.
  EXPECT_EQ(CloudRecords::CouponsText({}), "");
  EXPECT_EQ(CloudRecords::SplitCoupons("a_b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(CloudRecords::SplitCoupons(""), (std::vector<std::string>{""}));
}

TEST(CloudRecords, KeysThatWouldRetargetARequestAreRefused) {
  // A key becomes one step of a database path, so a slash would add a level and an empty key would
  // leave the path at its parent. The reserved inventory entry passes here; the request that
  // removes an item refuses it separately.
  for (const char* bad : {"", "/", "a/b", "../x", "\n"}) EXPECT_FALSE(CloudRecords::IsUsableKey(bad)) << bad;
  for (const char* good : {"7", "_ReservedSlot", kGuid.c_str()}) EXPECT_TRUE(CloudRecords::IsUsableKey(good));
  EXPECT_EQ(CloudRecords::ItemUid("61023_0_5_7"), "7");
  EXPECT_EQ(CloudRecords::ItemUid("61023_0_5"), "");
}

TEST(CloudRecords, CreationBatchHoldsTheWholeInitialRecord) {
  std::vector<std::string> equiped(19, "-1");
  equiped[10] = "100_0_1_3";
  // The item text "broken" has no fourth piece to serve as an instance id, so it yields no
  // inventory entry.
  auto batch = CloudRecords::CreationBatch(kGuid, "wrap", equiped, {"61023_0_5_7", "broken"}, {1, 2, 3, 4, 5, 6, 7, 8},
                                           1, {5, 7, 9});
  auto map = AsMap(batch);
  const std::string at = "/Ch/" + kGuid + "/";
  // The entries come in their stored order: appearance first, the spells last.
  EXPECT_EQ(batch.front().first, at + "CharacterWrapperData");
  EXPECT_EQ(batch.back().first, at + "gsps");
  struct Expected {
    const char* suffix;
    Leaf value;
  };
  for (const auto& e : {Expected{"Level", "1"},
                        Expected{"Exp", "0"},
                        Expected{"dead", "-1"},
                        Expected{"pos", "-0_41?1_29?-11_62"},
                        Expected{"scene", "0"},
                        Expected{"hpp", "100"},
                        Expected{"pg", "0"},
                        Expected{"LC", "0"},
                        Expected{"Fp", "0"},
                        Expected{"kncp", "0"},
                        Expected{"bs", "0"},
                        Expected{"chGold", std::int32_t{0}},
                        Expected{"CWSlot", "10"},
                        Expected{"Inventory/_ReservedSlot", "_ReservedInfo"},
                        Expected{"Inventory/7", "61023_0_5_7"},
                        Expected{"SharingParams/0", "1"},
                        Expected{"SharingParams/1", "2"},
                        Expected{"Characteristics/0", std::int32_t{1}},
                        Expected{"Characteristics/7", std::int32_t{8}},
                        Expected{"Equiped/10", "100_0_1_3"},
                        Expected{"Equiped/18", "-1"},
                        Expected{"atnsps", "5,7,9,-1,-1,-1"},
                        Expected{"gsps", "5,7,9"}}) {
    // Checked before the lookup, because operator[] on a missing path would insert an empty leaf
    // and hide that the entry was absent.
    ASSERT_TRUE(map.count(at + e.suffix)) << e.suffix;
    EXPECT_EQ(map[at + e.suffix], e.value) << e.suffix;
  }
  // The name has a write of its own, and an item without an instance id would land beside the inventory.
  EXPECT_FALSE(map.count(at + "CharacterName"));
  EXPECT_FALSE(map.count(at + "Inventory/"));
  // Fourteen single values, the reserved entry and one item, two shared parameters, eight
  // characteristics, nineteen slots and two spell texts make 47. Counting the batch rather than
  // the map also catches a path written twice.
  EXPECT_EQ(batch.size(), 14u + 2u + 2u + 8u + 19u + 2u);
}

TEST(CloudRecords, CharacteristicsUpdateWritesNumbersAndFreePointsAsText) {
  auto map = AsMap(CloudRecords::CharacteristicsUpdate(kGuid, {4, 5}, 3));
  // Two characteristics and the free points make three entries; the list index becomes the child
  // key, so 5 lands under 1.
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map["/Ch/" + kGuid + "/Characteristics/1"], Leaf(std::int32_t{5}));
  EXPECT_EQ(map["/Ch/" + kGuid + "/Fp"], Leaf("3"));
  EXPECT_EQ(CloudRecords::CharacteristicsUpdate(kGuid, {}, 0).size(), 1u);
}

TEST(CloudRecords, InventoryLeavesOutTheReservedEntry) {
  services::tree::Snapshot node;
  node.exists = true;
  for (auto [key, text] :
       {std::pair{"3", "61023_0_1_3"}, std::pair{"12", "100_0_1_12"}, std::pair{"_ReservedSlot", "_ReservedInfo"}}) {
    services::tree::Snapshot child;
    child.exists = child.is_leaf = true;
    child.key = key;
    child.leaf = Leaf(text);
    node.children.push_back(child);
  }
  EXPECT_EQ(CloudRecords::InventoryItems(node), (std::vector<std::string>{"61023_0_1_3", "100_0_1_12"}));
  EXPECT_TRUE(CloudRecords::InventoryItems(services::tree::Snapshot{}).empty());
}

TEST(CloudRecords, CloudGuidsAreWellFormedAndDifferUnderOneSeed) {
  engine::Random::Seed(1);
  std::string first = CloudRecords::NewCloudGuid();
  // Reseeding with the same value would replay the same sequence, so two different ids show that
  // the seeded generator alone does not decide them.
  engine::Random::Seed(1);
  std::string second = CloudRecords::NewCloudGuid();
  EXPECT_TRUE(engine::text::IsGuid(first)) << first;
  // Index 14 opens the third group, after eight digits, a dash, four digits and a dash; in a
  // random GUID that digit is the version, 4.
  EXPECT_EQ(first[14], '4');
  EXPECT_NE(first, second);
}
