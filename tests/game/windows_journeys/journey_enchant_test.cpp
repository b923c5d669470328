// Enchanting at the blacksmith: the next level compared, a double press that cancels and spends nothing, and an
// attempt that takes the ore and raises the sword.
#include "game/data/items/meta_item_object.hpp"
#include "game/ui/windows/enchant_item_window.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"

namespace {

// The test puts a sword and ore into the bag, opens the smith's window directly instead of walking
// to it, and follows one sword through a cancelled and a completed attempt. The preview must move
// on with the item's level, and switching the service type relists the same window for another
// kind of item.
constexpr std::uint32_t kSword = 2001, kOre = 1201, kFlask = 1101, kCrystal = 1203;

TEST_F(JourneyWindows, EnchantingComparesTheNextLevelAndADoublePressSpendsNothing) {
  Enter();
  Op::AddItemInInventory(kSword, 0, 1, true);
  Op::AddItemInInventory(kOre, 0, 3, true);
  int ore = Held(kOre);
  auto* smith = UISingleton::Current()->ShowPopUp<EnchantItemWindow>();
  ASSERT_TRUE(smith);
  smith->SetTypeEnchanting(0);
  Wait(0.3f);
  auto* sword = SlotOf(smith->cashedSlotsVendor, kSword);
  ASSERT_TRUE(sword);
  ItemRef item = sword->ItemContainer;
  auto stats = item->MetaItem->GetStats(0), next = item->MetaItem->GetStats(1);
  TapOn(&sword->GetObject());
  EXPECT_EQ(TextOf(smith, "Frame/Preview/Info/Value0"),
            std::to_string(stats[0][0]) + " => " + std::to_string(next[0][0]));
  EXPECT_EQ(TextOf(smith, "Frame/Preview/Action/Label"), T("tryench") + " +1");
  EXPECT_EQ(TextOf(smith, "Frame/Preview/Owned"), std::to_string(ore));
  Screenshot("enchant_preview");

  TapOn(smith, "Frame/Preview/Action");
  EXPECT_EQ(TextOf(smith, "Frame/Preview/Action/Label"), T("cancel"));
  TapOn(smith, "Frame/Preview/Action");
  // This wait is longer than the 0.75 seconds in which the attempt below finishes, so an attempt
  // that was not really cancelled would have taken its ore by now.
  Wait(1);
  EXPECT_EQ(Held(kOre), ore) << "a cancelled attempt takes nothing";
  EXPECT_EQ(item->State, 0);

  TapOn(smith, "Frame/Preview/Action");
  Wait(0.25f);
  Screenshot("enchant_progress");
  Wait(0.5f);
  EXPECT_EQ(Held(kOre), ore - 1);
  EXPECT_EQ(item->State, 1) << "attempts from the safe levels always succeed";
  // At level 1 the preview compares levels 1 and 2, so the former right-hand value becomes the
  // left one.
  auto after = item->MetaItem->GetStats(2);
  EXPECT_EQ(TextOf(smith, "Frame/Preview/Info/Value0"),
            std::to_string(next[0][0]) + " => " + std::to_string(after[0][0]));
  EXPECT_EQ(TextOf(smith, "Frame/Preview/Action/Label"), T("tryench") + " +2");
  Screenshot("enchant_done");

  // The bottle service lists the flask alone, in the short preview, and says what charging it lacks.
  smith->SetTypeEnchanting(1);
  Wait(0.2f);
  ASSERT_EQ(smith->cashedSlotsVendor.size(), static_cast<std::size_t>(Held(kFlask)));
  TapOn(&SlotOf(smith->cashedSlotsVendor, kFlask)->GetObject());
  EXPECT_EQ(TextOf(smith, "Frame/Preview/StatName"), T("nb"));
  EXPECT_EQ(TextOf(smith, "Frame/Preview/Info/Value0"), "");
  // The expected label follows the crystals the character happens to carry, so the check holds
  // with or without them.
  EXPECT_EQ(TextOf(smith, "Frame/Preview/Action/Label"),
            Op::CheckConsume(kCrystal) > 0 ? T("tryench") + " +1" : T("errorcharge"));
  Screenshot("enchant_bottle");
}

}  // namespace
