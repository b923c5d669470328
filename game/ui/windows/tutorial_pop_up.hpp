#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/data/items/item_container.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
class Object;
class Sprite;
}  // namespace engine
class InventoryPopUp;
class MetaItemSlot;
class PopUpLootPreview;

/// The inventory tutorial (window 32), started by the tutorial trigger of the first world: twenty steps that take
/// the player through a first loot pickup, the inventory, binding three consumables to the quick-use bar and
/// wearing a piece of armour. A text box, a highlight frame and fake copies of icons sit over the real loot and
/// inventory windows, which the tutorial drives; the character changes are ordinary character operations. While it
/// runs the character does not answer the controls and the camera looks at the trigger. What a step would point at
/// may be missing (the prompt taken down, a consumable or the armour no longer carried): the steps about it are then
/// passed over, so that the shade, which takes every other tap, never stays up with nothing left to tap.
///
/// Authored fields: "hl", "hlTransform", "fakeIcon", "invIcon", "invSetIcon", "equipIcon", "pickUpIcon",
/// "confirmIcon", "bindPanelFakeIcons" (3), "anchors" (2), "TextField", "textLabel", "bindPanel", "guidObject",
/// "itemsIds" (4), "counts" (3), "wantedPickUpOffset".
class TutorialPopUp : public UIWindow {
 public:
  static constexpr int kLastStep = 19;

  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Open() override;
  void LateUpdate() override;

  /// The next step.
  void Continue();
  void PassTutorial(int pass);
  /// Gives the loot to the character.
  void Picked();
  void FocusHL(float width, float height, engine::Object* targetTransform);
  void FocusFakeIcon(engine::Sprite* sprite);

  engine::Ref<engine::Sprite> hl;
  engine::Ref<engine::Object> hlTransform;
  engine::Ref<engine::Sprite> fakeIcon;
  engine::Ref<engine::Sprite> invIcon;
  engine::Ref<engine::Sprite> invSetIcon;
  engine::Ref<engine::Sprite> equipIcon;
  engine::Ref<engine::Sprite> pickUpIcon;
  engine::Ref<engine::Sprite> confirmIcon;
  std::vector<engine::Ref<engine::Sprite>> bindPanelFakeIcons;
  std::vector<engine::Ref<engine::Object>> anchors;
  engine::Ref<engine::Object> TextField;
  engine::Ref<engine::Label> textLabel;
  engine::Ref<engine::Object> bindPanel;
  int currentTutorialPass = -1;
  engine::Ref<engine::Object> target;
  std::vector<ItemRef> loot;
  std::string guidObject = "tutorialFirstPass";
  std::vector<int> itemsIds;
  std::vector<int> counts;
  engine::Ref<PopUpLootPreview> pulp;
  engine::Ref<InventoryPopUp> ipup;
  engine::Ref<engine::Object> LookPoint;
  engine::Vec3 currentOffset{0};
  engine::Vec3 wantedPickUpOffset{0, -0.042f, 0};
  /// Run once when the lesson ends, and dropped then: whoever waits for its end adds a handler (and may take it off).
  engine::Event<> Completed;

 private:
  void Say(int anchor, const char* key);
  void HighlightSprite(engine::Sprite* sprite, bool fake);
  /// The inventory's slot of entry `n` of the tutorial's items, or none.
  MetaItemSlot* Item(int n);
  void HighlightItem(int n);
  void Preview(int n);
  void Bind(int n);
  /// Goes to step `pass`: the next one, or the first past those about what is missing.
  void SkipTo(int pass);
  void Release();
  /// Whether the step's highlight was given something to follow.
  bool pointed_ = false;
};
