// Rules of the online and travel windows: reading room names, the siege bands and paying for a siege once.
#include <gtest/gtest.h>

#include "engine/scene/object.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/hud/online/search_worlds_pop_up.hpp"
#include "game/ui/hud/online/siege_registration_window.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

// A listed name splits into prefix, host, level and a last number. The host may itself hold
// underscores, so level and number count from the end: "qelvan-1_Ann_Lee_30_7" gives "Ann_Lee" and
// 30. Another prefix, the player's own room, a missing part or a level that is no number gives no
// row.
TEST(SearchWorldsPopUP, ReadsTheHostAndLevelOfARoomName) {
  const struct {
    const char* room;
    bool listed;
    const char* name;
    int level;
  } cases[] = {
      {"qelvan-1_Ann_12_4411", true, "Ann", 12}, {"qelvan-1_Ann_Lee_30_7", true, "Ann_Lee", 30},
      {"qelvan-1_A_b_c_5_9", true, "A_b_c", 5},  {"qelvan-2_Ann_12_4411", false, "", 0},
      {"qelvan-1_Mine_3_1", false, "", 0},       {"qelvan-1", false, "", 0},
      {"qelvan-1_Ann_12", false, "", 0},         {"qelvan-1_Ann_high_1", false, "", 0},
  };
  for (const auto& c : cases) {
    auto row = SearchWorldsPopUP::ReadRoom(c.room, "qelvan-1", "qelvan-1_Mine_3_1");
    ASSERT_EQ(row.has_value(), c.listed) << c.room;
    // A refused room has no row to read; the empty name and zero level in its case are only
    // fillers.
    if (!row) continue;
    EXPECT_EQ(row->name, c.name) << c.room;
    EXPECT_EQ(row->lvl, c.level) << c.room;
    EXPECT_EQ(row->roomadress, c.room);
  }
}

// Level 10 sits on the edge of both bands and goes to the earlier one, 11 and 20 go to the second,
// and 25, above every band, falls back to index 0.
TEST(SiegeRegistrationWindow, TakesTheFirstBandThatHoldsTheLevel) {
  std::vector<SiegeLimitations> bands(2);
  bands[0].maxLevel = 10;
  bands[1].minLevel = 10;
  bands[1].maxLevel = 20;
  EXPECT_EQ(SiegeRegistrationWindow::BandOf(bands, 10), 0);
  EXPECT_EQ(SiegeRegistrationWindow::BandOf(bands, 11), 1);
  EXPECT_EQ(SiegeRegistrationWindow::BandOf(bands, 20), 1);
  EXPECT_EQ(SiegeRegistrationWindow::BandOf(bands, 25), 0);
}

using SiegePaymentTest = GameTest;

TEST_F(SiegePaymentTest, ASecondRegistrationWhileThePaymentIsStoredPaysNothing) {
  Define(SiegeRegistrationWindow::kSiegeCurrency, MetaItemArchType::Etc, ItemSlotType::NoItemSlot)
      .StackableInInventory = true;
  MakeCurrentCharacter(12);
  PlayerEntityOperator::AddItemInInventory(SiegeRegistrationWindow::kSiegeCurrency, 0, 25, true);
  auto* window = engine::Object::Create("Siege")->AddComponent<SiegeRegistrationWindow>();
  window->instanceRewardData.payForEnterTarn = 10;
  window->AcceptRegistation(false);
  // The first call takes 10 of the 25 and leaves locker set; a second payment would leave 5
  // instead of 15.
  window->AcceptRegistation(false);
  EXPECT_EQ(PlayerEntityOperator::CheckConsume(SiegeRegistrationWindow::kSiegeCurrency), 15);
  EXPECT_TRUE(window->locker);
}

// Holding 9 against a price of 10, the player keeps all 9, and locker stays unset.
TEST_F(SiegePaymentTest, TooLittleCurrencyIsRefused) {
  Define(SiegeRegistrationWindow::kSiegeCurrency, MetaItemArchType::Etc, ItemSlotType::NoItemSlot)
      .StackableInInventory = true;
  MakeCurrentCharacter(12);
  PlayerEntityOperator::AddItemInInventory(SiegeRegistrationWindow::kSiegeCurrency, 0, 9, true);
  auto* window = engine::Object::Create("Siege")->AddComponent<SiegeRegistrationWindow>();
  window->instanceRewardData.payForEnterTarn = 10;
  window->AcceptRegistation(false);
  EXPECT_EQ(PlayerEntityOperator::CheckConsume(SiegeRegistrationWindow::kSiegeCurrency), 9);
  EXPECT_FALSE(window->locker);
}

}  // namespace
