// The loot preview as a pickup opens it: leaving takes nothing, taking runs the pickup's own action once.
#include <memory>
#include <vector>

#include "game/ui/windows/pop_up_loot_preview.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"

namespace {

// A counter in the pickup action shows how often taking really runs it. The local open function
// does what a pickup does: show the window, hand it the items and then the action. Calling Open on
// the window alone skips that, so it shows whether an old action survived.
TEST_F(JourneyWindows, TheLootPreviewTakesOnceAndLeavingTakesNothing) {
  Enter();
  std::vector<ItemRef> loot = {std::make_shared<ItemContainer>(2004u), std::make_shared<ItemContainer>(4001u)};
  int taken = 0;
  auto open = [&] {
    auto* window = UISingleton::Current()->ShowPopUp<PopUpLootPreview>();
    window->SetItems(loot, T("pickupit"), T("itut2"));
    window->PickUp(engine::Action<>([&taken] { ++taken; }));
    return window;
  };
  auto* window = open();
  ASSERT_TRUE(window);
  EXPECT_TRUE(UISingleton::PickUpActived);
  Wait(0.3f);
  TapOn(&SlotOf(window->metaInventorySlots, 4001)->GetObject());
  EXPECT_EQ(window->previewWidget->Alpha(), 1);
  EXPECT_EQ(TextOf(window, "Frame/Take/Label"), T("itut2"));
  Screenshot("loot_preview");
  TapOn(window, "Frame/Leave");
  EXPECT_EQ(taken, 0) << "leaving takes nothing";
  EXPECT_FALSE(UISingleton::PickUpActived);
  // The action set before leaving must be gone by now, or this Take would run it late.
  window->Open();
  TapOn(window, "Frame/Take");
  EXPECT_EQ(taken, 0) << "reopened without a new action, taking only closes";

  window = open();
  TapOn(window, "Frame/Take");
  EXPECT_EQ(taken, 1);
  EXPECT_FALSE(Shown<PopUpLootPreview>());
  window->Open();
  TapOn(window, "Frame/Take");
  EXPECT_EQ(taken, 1) << "one pickup is taken once";
}

}  // namespace
