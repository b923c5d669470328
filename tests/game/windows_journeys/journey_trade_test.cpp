// Buying from and selling to a trader, as the trader's services open the windows.
#include <memory>
#include <vector>

#include "engine/input/input_script.hpp"

#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/buy_item_window.hpp"
#include "game/ui/windows/count_selection_pop_up.hpp"
#include "game/ui/windows/sell_items_window.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"

namespace {

// Runs the trader's buy and sell windows on a real character, checking gold, bag and labels after
// each deal. A tap on a slot selects the item and fills the preview, the preview's action opens a
// count pop-up or a warning, and the pop-up's Ok settles the deal. Slots are looked up by item id,
// so the checks do not hang on list positions. The buying test carries its gold and potions from
// one step to the next, so its steps cannot be reordered.
constexpr std::uint32_t kPotion = 1102;

TEST_F(JourneyWindows, BuyingPotionsStopsAtWhatTheGoldPaysAndSellingPaysAQuarter) {
  Enter();
  int price = EntityObjectsSystem::Current()->GetMetaItem(kPotion)->Price;
  // Pays for three potions with 20 left over, as long as a potion costs more than 20; the limit of
  // 3 and the final 20 gold below both rest on this sum.
  Gold(3 * price + 20);
  int before = Held(kPotion);
  // The trader's provisions: new items of its list, shown cheapest first.
  std::vector<ItemRef> goods;
  // The potion is put in the middle, so finding it first later shows that the list was sorted.
  for (std::uint32_t id : {3001u, kPotion, 2001u}) goods.push_back(std::make_shared<ItemContainer>(id));
  auto* shop = UISingleton::Current()->ShowPopUp<BuyItemWindow>();
  ASSERT_TRUE(shop);
  shop->SetItemContainers(goods, T("npcdbc"), true, false);
  Wait(0.5f);
  // The check reads the test's own vector: the window sorts the list it was handed in place.
  EXPECT_EQ(goods.front()->MetaID(), kPotion) << "the cheapest comes first";
  EXPECT_FALSE(Part(shop, "Frame/Sorting")->ActiveSelf());
  TapOn(&SlotOf(shop->cashedSlotsVendor, kPotion)->GetObject());
  EXPECT_EQ(TextOf(shop, "Frame/Preview/Action/Label"), T("buyfor") + " " + std::to_string(price));
  Screenshot("trade_shop");
  // Two presses of the action: one count pop-up, one answer.
  TapOn(shop, "Frame/Preview/Action");
  TapOn(shop, "Frame/Preview/Action");
  auto* count = Shown<CountSelectionPopUp>();
  ASSERT_TRUE(count);
  EXPECT_EQ(count->_limit, 3);
  // Held for 0.4 s the up button steps once by itself (after 0.276 s), and once more as it is let go.
  {
    engine::Vec2 up = ScreenPoint(Part(count, "Frame/Up"));
    engine::InputScript hold;
    hold.At(0).TouchDown(0, up).At(24).TouchUp(0, up);
    Play(hold);
  }
  // The count starts from 0, so the two steps of the held button show 2.
  EXPECT_EQ(TextOf(count, "Frame/Current"), "2");
  // From 2, five more presses would reach 7; the limit holds the count at 3.
  for (int press = 0; press < 5; ++press) TapOn(count, "Frame/Up");
  EXPECT_EQ(TextOf(count, "Frame/Current"), "3") << "the count stops at what the gold pays for";
  Screenshot("trade_count");
  TapOn(count, "Frame/Ok");
  EXPECT_FALSE(Shown<CountSelectionPopUp>());
  EXPECT_EQ(Character().GetGold, 20u);
  EXPECT_EQ(Held(kPotion), before + 3);
  EXPECT_EQ(TextOf(shop, "Frame/Gold/Value"), "20");

  // A piece of armour is too dear now.
  TapOn(&SlotOf(shop->cashedSlotsVendor, 3001)->GetObject());
  // Only 20 gold is left, so the action answers with a warning in place of the question.
  TapOn(shop, "Frame/Preview/Action");
  EXPECT_TRUE(Shown<WarningPopUp>());
  EXPECT_FALSE(Shown<AcceptWindow>());
  TapOn(Shown<WarningPopUp>(), "Frame/Ok");
  TapOn(shop, "Frame/Close");

  auto* sell = UISingleton::Current()->ShowPopUp<SellItemsWindow>();
  ASSERT_TRUE(sell);
  Wait(0.5f);
  TapOn(&SlotOf(sell->cashedSlotsVendor, kPotion)->GetObject());
  // Whole-number division: a price of 50 would sell for 12.
  EXPECT_EQ(TextOf(sell, "Frame/Preview/Action/Label"), T("sellfor") + " " + std::to_string(price / 4));
  Screenshot("trade_sell");
  TapOn(sell, "Frame/Preview/Action");
  count = Shown<CountSelectionPopUp>();
  ASSERT_TRUE(count);
  TapOn(count, "Frame/Up");
  TapOn(count, "Frame/Up");
  TapOn(count, "Frame/Ok");
  // The quarter is rounded for each piece before it is multiplied: at a price of 50 two potions
  // pay 24, not 25.
  EXPECT_EQ(Character().GetGold, 20u + 2 * (price / 4));
  // Three bought and two sold leave one more than at the start.
  EXPECT_EQ(Held(kPotion), before + 1);
  EXPECT_EQ(sell->widgetShowInfo->Alpha(), 0) << "a sale hides the preview";

  // A coin stack cannot be sold.
  Op::AddItemInInventory(61023, 0, 5, true);
  // The window was filled before the coins came into the bag; opening it again lists them.
  sell->Open();
  Wait(0.5f);

  TapOn(&SlotOf(sell->cashedSlotsVendor, 61023)->GetObject());
  EXPECT_EQ(TextOf(sell, "Frame/Preview/Action/Label"), T("sellcant"));
  Wait(0.2f);
  Screenshot("trade_sell_coins");
  // The action is pressed all the same: the label alone would not show that the press does
  // nothing.
  TapOn(sell, "Frame/Preview/Action");
  EXPECT_FALSE(Shown<CountSelectionPopUp>());
}

// Selects each added item in turn and compares the preview with the item's text and price taken
// straight from the game's data, so a changed price needs no change here.
TEST_F(JourneyWindows, TheKeepsProvisionsShowTheDraughtsAndTheRelicsByNameAndPrice) {
  Enter();
  // The quartermaster's provisions: the mana potion, the vigour scroll and the four relics of online play.
  const std::vector<std::uint32_t> added = {1110u, 1105u, 1106u, 1107u, 1108u, 1109u};
  std::vector<ItemRef> goods;
  // Two further goods stand in the list but are not checked.
  for (std::uint32_t id : {1102u, 1201u}) goods.push_back(std::make_shared<ItemContainer>(id));
  for (std::uint32_t id : added) goods.push_back(std::make_shared<ItemContainer>(id));
  auto* shop = UISingleton::Current()->ShowPopUp<BuyItemWindow>();
  ASSERT_TRUE(shop);
  shop->SetItemContainers(goods, T("npcdbc"), true, false);
  Wait(0.5f);
  for (std::uint32_t id : added) {
    auto* slot = SlotOf(shop->cashedSlotsVendor, id);
    ASSERT_TRUE(slot) << id;
    TapOn(&slot->GetObject());
    const std::string name = TextOf(shop, "Frame/Preview/Name");
    EXPECT_EQ(name, T(std::to_string(id).c_str()));
    // The check above would also pass if a missing text came back as its own key on both sides;
    // this one rules that out.
    EXPECT_NE(name, std::to_string(id)) << "the name shows, not its key";
    int price = EntityObjectsSystem::Current()->GetMetaItem(id)->Price;
    EXPECT_EQ(TextOf(shop, "Frame/Preview/Action/Label"), T("buyfor") + " " + std::to_string(price));
    if (id == 1106u) Screenshot("trade_relics");
  }
}

// Measures a slot's place on the screen before and after its preview opens, once in the buying
// window and once in the selling one, through one shared check.
TEST_F(JourneyWindows, TheListsSlotsStayWhereTheyStandWhenAnItemsPreviewOpens) {
  Enter();
  // Tapped, a slot opens the preview; the list under it does not move.
  auto stays = [this](ItemVendorWindow* window, MetaItemSlot* slot) {
    Wait(1.5f);  // the list has sprung into place
    Screenshot("trade_list_before_" + window->GetObject().Name());
    engine::Vec2 before = ScreenPoint(&slot->GetObject());
    TapOn(&slot->GetObject());
    Wait(1.5f);
    // Without an open preview, a slot that stayed in place would prove nothing.
    EXPECT_FALSE(TextOf(window, "Frame/Preview/Name").empty()) << "the preview is open";
    Screenshot("trade_list_" + window->GetObject().Name());
    engine::Vec2 after = ScreenPoint(&slot->GetObject());
    // Half a unit of slack allows for rounding, but not for a shift of the list.
    EXPECT_NEAR(after.x, before.x, 0.5f);
    EXPECT_NEAR(after.y, before.y, 0.5f) << window->GetObject().Name() << ": the slots moved as the preview opened";
  };
  std::vector<ItemRef> goods;
  for (std::uint32_t id : {2001u, 2004u}) goods.push_back(std::make_shared<ItemContainer>(id));
  auto* shop = UISingleton::Current()->ShowPopUp<BuyItemWindow>();
  ASSERT_TRUE(shop);
  shop->SetItemContainers(goods, T("npcdbc"), false, false);
  // The slot is checked here because the shared check uses it without looking for null.
  ASSERT_TRUE(SlotOf(shop->cashedSlotsVendor, 2004));
  stays(shop, SlotOf(shop->cashedSlotsVendor, 2004));
  TapOn(shop, "Frame/Close");
  // Makes sure that the bag holds at least one potion, so the selling list has a slot to tap.
  Op::AddItemInInventory(kPotion, 0, 1, true);
  auto* sell = UISingleton::Current()->ShowPopUp<SellItemsWindow>();
  ASSERT_TRUE(sell);
  ASSERT_TRUE(SlotOf(sell->cashedSlotsVendor, kPotion));
  stays(sell, SlotOf(sell->cashedSlotsVendor, kPotion));
}

}  // namespace
