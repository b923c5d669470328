/*
 * Runs a step-by-step lesson: pick up loot, bind up to three items to the consume panel, put on
 * armour. PassTutorial is the state machine; a step performs its effect, places text and
 * highlight, and then waits for Continue or moves on by itself. SkipTo enters a step with no
 * target, and LateUpdate keeps the highlight on the target and runs the step again if the target
 * disappears. Open prepares the loot and stands before step 0, so a Continue has to start it;
 * Release ends the lesson and gives back control.
 */
#include "game/ui/windows/tutorial_pop_up.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"
#include "game/ui/windows/inventory_pop_up.hpp"
#include "game/ui/windows/pop_up_loot_preview.hpp"

TARNMAIN_COMPONENT(TutorialPopUp);
TARNMAIN_UI_OPERATION(TutorialPopUp, Continue);

namespace {

/// Where the highlight waits while there is nothing to point at: off the screen.
const engine::Vec3 kParked{0, -9999, 0};

/// The step that binds entry `n` of the items (and goes on by itself), and the one that puts on the armour.
constexpr int BindStep(int n) { return 6 + 4 * n; }
// Both numbers mirror case labels in PassTutorial: BindStep gives 6, 10 and 14 for entries 0, 1
// and 2, and 17 is the case that calls SetItem. Renumbering the steps means changing them
// together.
constexpr int kWearStep = 17;

/// While locked the player's input neither moves nor acts the character.
void LockCharacter(bool locked) {
  if (auto* hero = MainCharacterEntity::Current) hero->cantControll = locked;
}

GamePlayWindow* Hud() { return UISingleton::Current()->GetWindow<GamePlayWindow>(); }

void Show(const engine::Ref<engine::Sprite>& sprite, bool shown) {
  if (sprite) sprite->GetObject().SetActive(shown);
}

}  // namespace

void TutorialPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("hl", hl);
  v("hlTransform", hlTransform);
  v("fakeIcon", fakeIcon);
  v("invIcon", invIcon);
  v("invSetIcon", invSetIcon);
  v("equipIcon", equipIcon);
  v("pickUpIcon", pickUpIcon);
  v("confirmIcon", confirmIcon);
  v("bindPanelFakeIcons", bindPanelFakeIcons);
  v("anchors", anchors);
  v("TextField", TextField);
  v("textLabel", textLabel);
  v("bindPanel", bindPanel);
  v("guidObject", guidObject);
  v("itemsIds", itemsIds);
  v("counts", counts);
  v("wantedPickUpOffset", wantedPickUpOffset);
}

UIWindow* TutorialPopUp::Open() {
  if (bindPanel) bindPanel->SetActive(false);
  // Bind hides these one by one, so a new run has to show them again.
  for (auto& slot : bindPanelFakeIcons) Show(slot, true);
  loot.clear();
  // The last id is left out of the loot: four ids give three items. Writing i + 1 on the left
  // keeps an empty list from wrapping around, as size() - 1 would.
  for (std::size_t i = 0; i + 1 < itemsIds.size(); ++i) {
    auto item = std::make_shared<ItemContainer>(static_cast<std::uint32_t>(itemsIds[i]));
    item->Count = i < counts.size() ? counts[i] : 1;
    loot.push_back(item);
  }
  currentTutorialPass = -1;
  target.Reset();
  pointed_ = false;
  return UIWindow::Open();
}

void TutorialPopUp::LateUpdate() {
  // What the step pointed at went away while it waited (the prompt taken down, a slot redrawn): the step looks again,
  // and passes over what is no longer there.
  if (pointed_ && !target) {
    // Cleared before the step runs again, so a step that finds nothing to point at is not repeated
    // every frame.
    pointed_ = false;
    PassTutorial(currentTutorialPass);
  }
  if (!hlTransform) return;
  auto* followed = target.Get();
  hlTransform->SetPosition(followed ? followed->Position() + currentOffset : kParked);
}

void TutorialPopUp::Continue() {
  // Stops at kLastStep, so a late press after Release starts nothing.
  if (currentTutorialPass < kLastStep) SkipTo(currentTutorialPass + 1);
}

// Builds three parallel lists, where one index means the same item in each; they must grow
// together.
void TutorialPopUp::Picked() {
  std::vector<std::uint32_t> ids;
  std::vector<std::int32_t> states, amounts;
  for (auto& item : loot) {
    ids.push_back(item->MetaID());
    states.push_back(item->State);
    amounts.push_back(item->Count);
  }
  PlayerEntityOperator::AddItemsInInventory(ids, states, amounts, false);
}

void TutorialPopUp::FocusHL(float width, float height, engine::Object* targetTransform) {
  target.Reset(targetTransform);
  // Remembers that a target was set, which lets LateUpdate tell one that went away from none at
  // all.
  pointed_ = targetTransform != nullptr;
  // The frame is 10 larger than its target in both directions: a 40 by 40 icon gets 50 by 50.
  if (hl) hl->SetSize({width + 10, height + 10});
}

void TutorialPopUp::FocusFakeIcon(engine::Sprite* sprite) {
  if (!fakeIcon) return;
  if (!sprite) {
    fakeIcon->SetAtlas("");
    fakeIcon->SetSpriteName("");
    return;
  }
  fakeIcon->SetAtlas(sprite->Atlas() ? sprite->Atlas()->Name() : std::string());
  fakeIcon->SetSpriteName(sprite->SpriteName());
  fakeIcon->SetSize({sprite->Width(), sprite->Height()});
}

// An anchor beyond the list leaves the text box where it was but still changes the words. The
// anchor must not be negative, as that is not checked.
void TutorialPopUp::Say(int anchor, const char* key) {
  if (TextField && anchor < static_cast<int>(anchors.size()) && anchors[anchor])
    TextField->SetPosition(anchors[anchor]->Position());
  if (textLabel) textLabel->SetText(engine::Widgets::Text(key));
}

void TutorialPopUp::HighlightSprite(engine::Sprite* sprite, bool fake) {
  // Null clears the copied icon but leaves the target alone; SkipTo has already dropped the
  // previous step's.
  if (!sprite) {
    FocusFakeIcon(nullptr);
    return;
  }
  FocusHL(sprite->Width(), sprite->Height(), &sprite->GetObject());
  FocusFakeIcon(fake ? sprite : nullptr);
}

// Looks the slot up by id on each call instead of keeping it, because slots can be redrawn. Null
// until step 3 has set ipup.
MetaItemSlot* TutorialPopUp::Item(int n) {
  auto* inventory = ipup.Get();
  if (!inventory || n < 0 || n >= static_cast<int>(itemsIds.size())) return nullptr;
  return inventory->GetItemContainerVirtual(itemsIds[n]);
}

void TutorialPopUp::HighlightItem(int n) {
  auto* slot = Item(n);
  HighlightSprite(slot ? slot->GetObject().GetComponent<engine::Sprite>() : nullptr, false);
  // Runs after HighlightSprite, which has just cleared the copied icon: the frame takes its size
  // from the slot, the picture comes from the item's sprite.
  FocusFakeIcon(slot ? slot->GetSprite() : nullptr);
}

void TutorialPopUp::Preview(int n) {
  if (auto* inventory = ipup.Get()) inventory->ShowSlotPrevew(n < 0 ? nullptr : Item(n), false);
}

void TutorialPopUp::Bind(int n) {
  if (n < static_cast<int>(bindPanelFakeIcons.size())) Show(bindPanelFakeIcons[n], false);
  // A missing item binds nothing; the tutorial goes on all the same.
  if (auto* slot = Item(n); slot && slot->ItemContainer)
    PlayerEntityOperator::SetBindConsumePanel(n, slot->ItemContainer);
}

void TutorialPopUp::Release() {
  // Moved out and cleared before raising, so a handler that subscribes again is kept for the next
  // run and none is raised twice.
  auto completed = std::move(Completed);
  Completed.Clear();
  completed.Raise();
  CameraProccesor::Current()->Lock(nullptr);
  LockCharacter(false);
  pulp.Reset();
  ipup.Reset();
  target.Reset();
  pointed_ = false;
  Close();
}

void TutorialPopUp::SkipTo(int pass) {
  // Set before the step runs, because a step may call Continue or SkipTo from inside PassTutorial
  // and Continue counts on from this value.
  currentTutorialPass = pass;
  target.Reset();
  pointed_ = false;
  PassTutorial(pass);
}

void TutorialPopUp::PassTutorial(int pass) {
  if (pass < 0 || pass > kLastStep) return;
  for (auto* icon : {&invIcon, &invSetIcon, &confirmIcon, &pickUpIcon, &equipIcon}) Show(*icon, false);
  if (bindPanel) bindPanel->SetActive(false);
  // Without this the offset of step 0 would shift the highlight of the later steps.
  currentOffset = engine::Vec3(0);
  // The effect comes before the highlight: the inventory must be open before its slots can be pointed at.
  switch (pass) {
    case 0: {
      Say(0, "itut1");
      auto* label = Hud() ? Hud()->GetPopPreview(guidObject) : nullptr;
      HighlightSprite(label ? label->sprite.Get() : nullptr, true);
      currentOffset = wantedPickUpOffset;
      LockCharacter(true);
      CameraProccesor::Current()->Lock(LookPoint.Get());
      // With the prompt gone there is nothing to tap: the satchel is taken as pressed.
      if (!label || !label->sprite) return Continue();
      break;
    }
    case 1:
      Say(1, "itut2");
      Show(pickUpIcon, true);
      HighlightSprite(pickUpIcon.Get(), false);
      if (auto* hud = Hud()) hud->OnPopHide(guidObject);
      if (auto* window = UISingleton::Current()->ShowPopUp<PopUpLootPreview>()) {
        pulp.Reset(window);
        window->SetItems(loot, engine::Widgets::Text("pickupit"), engine::Widgets::Text("itut2"));
      }
      break;
    case 2:
      Say(0, "itut3");
      Show(invIcon, true);
      HighlightSprite(invIcon.Get(), false);
      if (auto* hud = Hud()) hud->EnableTopContainer(true);
      // The loot has to be in the inventory before step 3 opens it and looks for the first item.
      Picked();
      if (auto* window = pulp.Get()) window->Close();
      break;
    case 3:
      Say(1, "itut4");
      if (auto* window = UISingleton::Current()->ShowPopUp<InventoryPopUp>()) ipup.Reset(window);
      // ipup is set just above, as Item reads it. If item 0 is missing, step 6 binds nothing and
      // carries straight on to step 7.
      if (!Item(0)) return SkipTo(BindStep(0));
      HighlightItem(0);
      break;
    case 4:
    case 8:
    case 12:
      // Each item takes four steps, so 4, 8 and 12 give entries 0, 1 and 2; the steps from 5 and
      // from 6 use the same arithmetic.
      if (!Item((pass - 4) / 4)) return SkipTo(BindStep((pass - 4) / 4));
      Say(1, "itut5");
      Show(invSetIcon, true);
      HighlightSprite(invSetIcon.Get(), false);
      Preview((pass - 4) / 4);
      break;
    case 5:
    case 9:
    case 13: {
      static constexpr const char* kKeys[] = {"itut6", "itut8", "itut10"};
      int n = (pass - 5) / 4;
      if (!Item(n)) return SkipTo(BindStep(n));
      Say(1, kKeys[n]);
      if (bindPanel) bindPanel->SetActive(true);
      HighlightSprite(n < static_cast<int>(bindPanelFakeIcons.size()) ? bindPanelFakeIcons[n].Get() : nullptr, false);
      Preview(-1);
      break;
    }
    case 6:
    case 10:
    // Waits for no press: the binding is done and the lesson moves on at once to 7, 11 or 15.
    case 14: Bind((pass - 6) / 4); return Continue();
    case 7:
      if (!Item(1)) return SkipTo(BindStep(1));
      Say(1, "itut7");
      HighlightItem(1);
      break;
    case 11:
      if (!Item(2)) return SkipTo(BindStep(2));
      Say(1, "itut9");
      HighlightItem(2);
      break;
    case 15: {
      Say(1, "itut11");
      int armour = 0;
      for (auto& item : PlayerEntity::GetInventoryItems())
        if (item && item->MetaItem && item->MetaItem->MetaItemArchType == MetaItemArchType::Armor) {
          armour = static_cast<int>(item->MetaID());
          break;
        }
      if (itemsIds.size() < 4) itemsIds.resize(4, 0);
      // The first armour found is stored as entry 3, so that Item, Preview and the wearing step
      // can treat it like the others. With none found the id is 0.
      itemsIds[3] = armour;
      if (!Item(3)) return SkipTo(kWearStep);
      HighlightItem(3);
      break;
    }
    case 16:
      // Checked again because the slot may have gone since step 15; step 17 makes its own check
      // and then continues to 18 either way.
      if (!Item(3)) return SkipTo(kWearStep);
      Say(1, "itut12");
      Show(equipIcon, true);
      HighlightSprite(equipIcon.Get(), false);
      Preview(3);
      break;
    case 17: {
      Preview(-1);
      if (auto* slot = Item(3); slot && slot->ItemContainer) PlayerEntityOperator::SetItem(slot->ItemContainer, true);
      return Continue();
    }
    case 18:
      Say(1, "itut13");
      Show(confirmIcon, true);
      HighlightSprite(confirmIcon.Get(), false);
      break;
    case kLastStep: return Release();
  }
}
