// The inventory as a player uses it: open it from the HUD, look at an item, wear it and take it off.
#include "engine/widgets/grid.hpp"
#include "engine/widgets/widget.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"
#include "game/ui/windows/inventory_pop_up.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"

namespace {

// The tests work the open inventory by taps and compare its cells with the character's own item
// list, which is the measure for counts and order. Wearing, filtering, binding and selling all
// redraw the cells, so a cell is looked up again by item id after a change instead of being kept.
// The last two tests cover the quick bar that shares the screen and the reuse of cells over
// repeated rounds.
TEST_F(JourneyWindows, TheInventoryWearsAndTakesOffWhatIsCarried) {
  Enter();
  Op::AddItemInInventory(3502, 0, 1, true);
  Op::AddItemInInventory(1102, 0, 4, true);
  Op::AddGold(1234);
  Screenshot("inventory_hud");
  TapOn(hud, "Top/Inventory");
  auto* inventory = Shown<InventoryPopUp>();
  ASSERT_TRUE(inventory);
  Wait(0.5f);
  EXPECT_EQ(TextOf(inventory, "Frame/Gold/Value"), std::to_string(Character().GetGold));
  ASSERT_EQ(inventory->metaInventorySlots.size(), Character().Inventory.size());
  auto* bracers = inventory->GetItemContainerVirtual(3502);
  ASSERT_TRUE(bracers);
  TapOn(&bracers->GetObject());
  EXPECT_EQ(inventory->previewWidget->Alpha(), 1);
  EXPECT_EQ(TextOf(inventory, "Frame/Preview/Action/Label"), T("invequip"));
  Screenshot("inventory_preview");
  TapOn(inventory, "Frame/Preview/Action");
  // Index 18 of the worn items is the same place as the window's Slot18, tapped below to take the
  // bracers off again.
  ASSERT_TRUE(PlayerEntity::GetEquipedItems()[18]) << "the bracers are worn";
  EXPECT_EQ(inventory->GetItemContainerVirtual(3502), nullptr);
  EXPECT_EQ(inventory->previewWidget->Alpha(), 0) << "the redraw hides the preview";
  TapOn(inventory, "Frame/Equipment/Slot18");
  EXPECT_EQ(TextOf(inventory, "Frame/Preview/Action/Label"), T("unequp"));
  Screenshot("inventory_equipped");
  TapOn(inventory, "Frame/Preview/Action");
  EXPECT_FALSE(PlayerEntity::GetEquipedItems()[18]);
  EXPECT_TRUE(inventory->GetItemContainerVirtual(3502));

  // A family filter shows only that family; all of them again come back in the inventory's order.
  Op::AddItemInInventory(2004, 0, 1, true);
  TapOn(inventory, "Frame/Sort1");
  int shown = 0;
  // A filter switches cells off instead of removing them, so inactive cells have to be skipped
  // here, as do empty entries.
  for (auto& slot : inventory->metaInventorySlots)
    if (slot && slot->GetObject().ActiveSelf()) {
      ++shown;
      EXPECT_EQ(slot->MetaItemArchType, MetaItemArchType::Weapon);
    }
  int weapons = 0;
  // The expected number is counted from the bag itself, so weapons the character already carried
  // are included along with the one just added.
  for (auto& item : Character().Inventory) weapons += item->MetaItem->MetaItemArchType == MetaItemArchType::Weapon;
  EXPECT_GE(weapons, 1);
  EXPECT_EQ(shown, weapons);
  Screenshot("inventory_weapons");
  TapOn(inventory, "Frame/Sort0");
  auto placed = inventory->grid->PlacedChildren();
  ASSERT_EQ(placed.size(), Character().Inventory.size());
  // The order on screen is compared item by item, since the right number of cells could still come
  // back in a different order after the filter.
  for (std::size_t i = 0; i < placed.size(); ++i)
    EXPECT_EQ(placed[i]->GetComponent<MetaItemSlot>()->ItemContainer, Character().Inventory[i]) << "slot " << i;
  TapOn(inventory, "Frame/Close");
  EXPECT_FALSE(Shown<InventoryPopUp>());
}

}  // namespace

namespace {

TEST_F(JourneyWindows, ABoundConsumableGoesToEveryQuickSlotTappedAndClosingGivesTheBarBack) {
  Enter();
  TapOn(hud, "Top/Inventory");
  auto* inventory = Shown<InventoryPopUp>();
  ASSERT_TRUE(inventory);
  Wait(0.3f);
  // No potion is added in this test, so the entered character has to carry item 1102 already.
  auto* potion = inventory->GetItemContainerVirtual(1102);
  ASSERT_TRUE(potion);
  TapOn(&potion->GetObject());
  EXPECT_TRUE(Part(inventory, "Frame/Preview/Consume")->ActiveSelf());
  EXPECT_FALSE(Part(inventory, "Frame/Preview/Action")->ActiveSelf()) << "a consumable is never worn";
  TapOn(inventory, "Frame/Preview/Consume/Bind");
  auto* bar = Shown<BindedConsumePopUP>();
  ASSERT_TRUE(bar) << "the quick bar stays over the inventory";
  // Binding stays active after the first tap, so the second slot gets the same potion without
  // pressing Bind again. Two neighbouring slots make the panel text contain "1102,1102".
  TapOn(bar, "Anchor/Bar/Slot2");
  TapOn(bar, "Anchor/Bar/Slot3");
  std::string text = Op::ConsumePanelText();
  EXPECT_NE(text.find("1102,1102"), std::string::npos) << text;
  Screenshot("inventory_bound");
  // The bar lies over the inventory by design, for binding: in the frame's margin, clear of its lists.
  for (const char* slot : {"Anchor/Bar/Slot0", "Anchor/Bar/Slot3"})
    for (const char* list : {"Frame/ListBack", "Frame/EquipmentBack"}) {
      engine::Vec3 a[4], b[4];
      Part(bar, slot)->GetComponent<engine::Widget>()->WorldCorners(a);
      Part(inventory, list)->GetComponent<engine::Widget>()->WorldCorners(b);
      // Corner 0 is the lower left and corner 2 the upper right. The slot is clear of the list if
      // it ends below it, to its left or to its right; lying above the list is not accepted.
      EXPECT_TRUE(a[2].y <= b[0].y || a[2].x <= b[0].x || b[2].x <= a[0].x) << slot << " lies on " << list;
    }
  // ... and within the frame, not across its border.
  {
    engine::Vec3 a[4], frame[4];
    Part(bar, "Anchor/Bar/Slot0")->GetComponent<engine::Widget>()->WorldCorners(a);
    Part(inventory, "Frame")->GetComponent<engine::Widget>()->WorldCorners(frame);
    EXPECT_GE(a[0].y, frame[0].y) << "the quick bar crosses the inventory's lower border";
  }
  TapOn(inventory, "Frame/Close");
  EXPECT_TRUE(Shown<BindedConsumePopUP>()) << "the HUD has its bar again";

  // Everything closing at once (a scene change) leaves nothing open, the bar included.
  TapOn(hud, "Top/Inventory");
  ASSERT_TRUE(Shown<InventoryPopUp>());
  UISingleton::Current()->HideAll();
  EXPECT_FALSE(Shown<BindedConsumePopUP>());
  EXPECT_FALSE(Shown<InventoryPopUp>());
}

}  // namespace

namespace {

TEST_F(JourneyWindows, ItemsGainedAndSoldWithTheInventoryOpenComeBackToTheSameCells) {
  Enter();
  TapOn(hud, "Top/Inventory");
  auto* inventory = Shown<InventoryPopUp>();
  ASSERT_TRUE(inventory);
  const std::size_t carried = Character().Inventory.size();
  std::size_t objects = 0;
  for (int round = 0; round < 3; ++round) {
    // Because the blades do not stack, sixty of them need sixty new cells, which makes the later
    // counts exact.
    for (int i = 0; i < 60; ++i) Op::AddItemInInventory(2001, 0, 1, true);  // a blade that does not stack
    Wait(0.2f);
    ASSERT_EQ(inventory->metaInventorySlots.size(), carried + 60);
    while (Character().Inventory.size() > carried) Op::RemoveFromInventory(Character().Inventory.back(), nullptr);
    // Raised after the last removal, so the open window redraws from the final bag before its
    // cells are counted.
    Op::InventoryChanged.Raise();
    Wait(0.2f);
    EXPECT_EQ(inventory->metaInventorySlots.size(), carried);
    // Still 60 after the third round, not 180: the next round has to take its cells out of the
    // pool before making any.
    EXPECT_EQ(inventory->poolSlots.size(), 60u) << "the cells of what went wait for the next items";
    // The first round has to create the cells, so the number of objects is recorded only at its
    // end. Rounds two and three must then match it exactly.
    if (round == 0) objects = engine::Scenes::AllObjects().size();
    EXPECT_EQ(engine::Scenes::AllObjects().size(), objects) << "round " << round << " made cells anew";
  }
  TapOn(inventory, "Frame/Close");
}

}  // namespace
