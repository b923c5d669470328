// The inventory tutorial as its trigger starts it: fifteen taps on what it points at take the loot, bind three
// consumables to the quick bar and put on the first carried piece of armour; with the prompt it first points at taken
// down, it still ends.
#include <sstream>

#include "engine/scene/object.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"
#include "game/ui/windows/inventory_pop_up.hpp"
#include "game/ui/windows/pop_up_loot_preview.hpp"
#include "game/ui/windows/tutorial_pop_up.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"
#include "tests/support/monkey.hpp"

namespace {

/// Over a window the tutorial's text box (an opaque panel) lies on the window's title, whole, so that none of the
/// title shows beside it.
void ExpectTheTipHides(TutorialPopUp* tutorial, UIWindow* window, const std::string& title) {
  ASSERT_TRUE(window) << "the window of this step is not open";
  auto* tip = tutorial->TextField ? tutorial->TextField->GetComponent<engine::Widget>() : nullptr;
  auto* under = window->GetObject().Find(title);
  auto* titleWidget = under ? under->GetComponent<engine::Widget>() : nullptr;
  ASSERT_TRUE(tip && titleWidget);
  engine::Vec3 a[4], b[4];
  tip->WorldCorners(a);
  titleWidget->WorldCorners(b);
  EXPECT_TRUE(a[0].x <= b[0].x && a[0].y <= b[0].y && b[2].x <= a[2].x && b[2].y <= a[2].y)
      << "the title of " << window->GetObject().Name() << " shows beside the tutorial's text";
}

class JourneyTutorial : public JourneyWindows {
 protected:
  /// What the trigger does when the hero first walks in: the prompt, the lesson opened and its first step, with its
  /// completions counted in `completed`.
  TutorialPopUp* StartAsTheTriggerDoes() {
    hud->OnPopUsePreview({0, 1, 4}, "tutorialFirstPass", "icons", "control_interact", "", nullptr);
    auto* tutorial = UISingleton::Current()->ShowPopUp<TutorialPopUp>();
    EXPECT_TRUE(tutorial);
    if (!tutorial) return nullptr;
    tutorial->Completed += engine::Action<>([this] { ++completed; });
    tutorial->Continue();
    Wait(0.2f);
    return tutorial;
  }

  int completed = 0;
};

TEST_F(JourneyTutorial, TheInventoryTutorialBindsThreeConsumablesAndWearsArmour) {
  Enter();
  ItemRef armour;
  for (auto& item : Character().Inventory)
    if (item && item->MetaItem && item->MetaItem->MetaItemArchType == MetaItemArchType::Armor) {
      armour = item;
      break;
    }
  ASSERT_TRUE(armour) << "every hero starts with a piece of armour to put on";
  auto* tutorial = StartAsTheTriggerDoes();
  ASSERT_TRUE(tutorial);
  EXPECT_EQ(TextOf(tutorial, "TextBox/Text"), T("itut1"));
  ASSERT_TRUE(MainCharacterEntity::Current);
  EXPECT_TRUE(MainCharacterEntity::Current->cantControll) << "the hero stands still while the tutorial runs";
  // The first tap is asked of the prompt's icon: the highlight and its copy of the icon lie right over it.
  {
    auto* prompt = hud->GetPopPreview("tutorialFirstPass");
    auto* highlight = tutorial->GetObject().Find("Highlight");
    auto* mark = highlight ? highlight->GetComponent<engine::Widget>() : nullptr;
    ASSERT_TRUE(prompt && prompt->sprite && mark);
    engine::Vec3 icon[4], over[4];
    prompt->sprite->WorldCorners(icon);
    mark->WorldCorners(over);
    const float height = icon[2].y - icon[0].y;
    EXPECT_NEAR((over[0].x + over[2].x) / 2, (icon[0].x + icon[2].x) / 2, height * 0.1f);
    EXPECT_NEAR((over[0].y + over[2].y) / 2, (icon[0].y + icon[2].y) / 2, height * 0.1f)
        << "the highlight stands off the prompt's icon";
  }
  Screenshot("tutorial_start");
  std::vector<int> items = tutorial->itemsIds;
  for (int press = 0; press < 15; ++press) {
    ASSERT_TRUE(Shown<TutorialPopUp>()) << "closed early, at step " << tutorial->currentTutorialPass;
    if (press == 1) {
      Screenshot("tutorial_loot");
      ExpectTheTipHides(tutorial, Shown<PopUpLootPreview>(), "Frame/TitleBack");
    }
    if (press == 3) ExpectTheTipHides(tutorial, Shown<InventoryPopUp>(), "Frame/Title");
    if (press == 4) Screenshot("tutorial_bind");
    TapOn(tutorial, "Highlight");
    Wait(0.1f);
  }
  EXPECT_FALSE(Shown<TutorialPopUp>());
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(MainCharacterEntity::Current->cantControll) << "control is back";
  EXPECT_FALSE(Shown<PopUpLootPreview>());
  std::stringstream bar(Op::ConsumePanelText());
  std::string bound;
  for (int k = 0; k < 3 && std::getline(bar, bound, ','); ++k)
    EXPECT_EQ(bound, std::to_string(items[k])) << "quick slot " << k;
  auto slot = static_cast<int>(armour->MetaItem->ItemSlotType);
  ASSERT_TRUE(PlayerEntity::GetEquipedItems()[slot]);
  EXPECT_EQ(PlayerEntity::GetEquipedItems()[slot]->MetaID(), armour->MetaID());
  tutorial->Continue();
  EXPECT_EQ(completed, 1) << "a finished tutorial runs nothing more";
}

/// The prompt the lesson first points at may be taken down while it waits (the HUD clears its prompts): the lesson
/// goes on from the loot, and the shade, which takes every tap but the lesson's own, never stays up with nothing a
/// finger can tap.
TEST_F(JourneyTutorial, TheInventoryTutorialGoesOnWhenItsPromptIsTakenDown) {
  Enter();
  auto* tutorial = StartAsTheTriggerDoes();
  ASSERT_TRUE(tutorial);
  hud->OnPopHideAll();
  Wait(0.2f);
  for (int press = 0; press < 15 && Shown<TutorialPopUp>(); ++press) {
    auto* highlight = Part(tutorial, "Highlight");
    ASSERT_TRUE(testing_support::Reachable(highlight)) << "nothing to tap at step " << tutorial->currentTutorialPass;
    TapOn(highlight);
    Wait(0.1f);
  }
  EXPECT_FALSE(Shown<TutorialPopUp>()) << "still open at step " << tutorial->currentTutorialPass;
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(MainCharacterEntity::Current->cantControll) << "control is back";
}

}  // namespace
