// The coin shop: a package paid in coins and delivered once, the random craft's refresh and countdown, and the
// categories that need the online shop.
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/coin_window.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"

namespace {

// Both tests open the coin window from the HUD, tap through it and compare the bag and the labels
// before and after. A spend takes two steps: the shop's button raises a question, and only its
// Apply button carries the action out, so the tests wait a moment before they read what is held.
constexpr std::uint32_t kCoins = CoinWindow::kCoins, kMarks = CoinWindow::kMarks, kPotion = 1102;

TEST_F(JourneyWindows, APackageIsPaidOnceAndArrivesWithItsMessage) {
  Enter();
  // Fifty coins would pay the price of 20 twice, so a double charge would leave 10 instead of
  // being refused for lack of coins.
  Op::AddItemInInventory(kCoins, 0, 50, true);
  int potions = Held(kPotion);
  TapOn(hud, "Top/Coins");
  auto* shop = Shown<CoinWindow>();
  ASSERT_TRUE(shop);
  Wait(0.3f);
  TapOn(shop, "Frame/Shop/Contexts/Ctx1");
  ASSERT_FALSE(shop->packages.empty());
  TapOn(&shop->packages.front()->GetObject());
  ASSERT_TRUE(shop->previewPackagePan->ActiveSelf());
  EXPECT_EQ(TextOf(shop, "Frame/Package/Price"), "20 " + T("coins"));
  Screenshot("coin_shop_package");
  TapOn(shop, "Frame/Package/Buy");
  TapOn(shop, "Frame/Package/Buy");  // a second press while asked gives one question
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  Wait(0.2f);
  EXPECT_EQ(Held(kCoins), 30) << "paid once";
  EXPECT_EQ(Held(kPotion), potions + 5);
  auto* told = Shown<WarningPopUp>();
  ASSERT_TRUE(told) << "the message comes with the delivery";
  EXPECT_EQ(told->textLabel->Text(), T("iapcompleted"));
  Screenshot("coin_shop_delivered");
  TapOn(told, "Frame/Ok");

  TapOn(shop, "Frame/Cat1");
  ASSERT_TRUE(Shown<WarningPopUp>()) << "offline the supplies stay shut";
  EXPECT_EQ(Shown<WarningPopUp>()->textLabel->Text(), T("noiapoffline"));
}

TEST_F(JourneyWindows, TheRandomCraftRefreshesCountsDownAndGivesOneOfTheFirstFour) {
  Enter();
  // Topped up to exactly one refresh and one craft: 120 - 20 = 100, then 100 - 100 = 0.
  Op::AddItemInInventory(kMarks, 0, 120 - Held(kMarks), true);
  ASSERT_EQ(Op::RefreshPrice, 20);
  ASSERT_EQ(Op::CraftPrice, 100);
  TapOn(hud, "Top/Coins");
  auto* shop = Shown<CoinWindow>();
  ASSERT_TRUE(shop);
  Wait(0.3f);
  // No line has been drawn yet, so even a confirmed craft spends nothing.
  TapOn(shop, "Frame/Shop/Craft/Make");
  auto* question = Shown<AcceptWindow>();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->textLabel->Text(), T("iap_craft_ne"));
  TapOn(question, "Two/Frame/Apply");
  EXPECT_EQ(Held(kMarks), 120);

  TapOn(shop, "Frame/Shop/Craft/Refresh");
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  Wait(0.2f);
  EXPECT_EQ(Held(kMarks), 100);
  // The line is kept in a local because the craft empties the original, and its entries are needed
  // afterwards to look for the prize.
  auto line = Op::GetCraftLine();
  ASSERT_EQ(line.size(), 5u);
  EXPECT_EQ(TextOf(shop, "Frame/Balance/Value"), "100");
  Screenshot("coin_shop_craft_line");

  TapOn(shop, "Frame/Shop/Craft/Make");
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  EXPECT_EQ(TextOf(shop, "Frame/Process/Box/Cancel/Label"), T("cancel") + " (2)");
  Wait(0.75f);
  EXPECT_EQ(TextOf(shop, "Frame/Process/Box/Cancel/Label"), T("cancel") + " (1)");
  Screenshot("coin_shop_crafting");

  Wait(1);
  EXPECT_EQ(TextOf(shop, "Frame/Process/Box/Cancel/Label"), T("cancel") + " (0)");
  Wait(1.5f);
  EXPECT_EQ(TextOf(shop, "Frame/Process/Box/Cancel/Label"), T("iap_craft_com"));
  EXPECT_EQ(Held(kMarks), 0);
  EXPECT_TRUE(Op::GetCraftLine().empty()) << "a craft uses the line up";
  int found = 0;
  for (int k = 0; k < 4; ++k) found += Held(line[k]->MetaID()) > 0;
  // More than one of the four may be held, as the character can already carry one, so the check
  // asks for at least one.
  EXPECT_GT(found, 0) << "one of the first four is in the bag";
  Screenshot("coin_shop_crafted");
  TapOn(shop, "Frame/Process/Box/Cancel");
  EXPECT_FALSE(shop->craft_viewProcces->ActiveSelf());
}

}  // namespace
