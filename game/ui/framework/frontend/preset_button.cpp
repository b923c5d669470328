/*
 * Fills, highlights and handles presses on the tiles of the creator's scrolling lists. A preset
 * tile holds back its press until release, and OnDrag decides through nondragable whether that
 * release still counts as a press. The hair button is reusable: Upload gives it an icon and shows
 * it, Disable empties and hides it.
 */
#include "game/ui/framework/frontend/preset_button.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"

void PresetButton::Fields(engine::FieldVisitor& v) {
  SimpleButton<int>::Fields(v);
  v("uILabel", uILabel);
  v("previewSprite", previewSprite);
  v("sprite", sprite);
  v("spriteNames", spriteNames);
  v("Colored", Colored);
  v("coloring", coloring);
  v("uIDragScrollView", uIDragScrollView);
}

void PresetButton::OnCreate() {
  SimpleButton<int>::OnCreate();
  auto& object = GetObject();
  // Authored references are kept; only those left unset are looked up on the object and its
  // children.
  if (!sprite) sprite.Reset(object.GetComponent<engine::Sprite>());
  if (!uILabel) uILabel.Reset(object.GetComponentInChildren<engine::Label>(true));
  if (!previewSprite)
    if (auto* picture = object.Find("Picture")) previewSprite.Reset(picture->GetComponent<engine::Sprite>());
  if (!uIDragScrollView) uIDragScrollView.Reset(object.GetComponent<engine::DragScrollView>());
}

// The base hears only of the release, and only while nondragable holds, so scrolling the list by a
// tile doesn't select it.
void PresetButton::OnPress(bool pressed) {
  if (pressed) {
    nondragable = true;
    return;
  }
  if (nondragable) SimpleButton<int>::OnPress(false);
}

void PresetButton::OnDrag(const engine::Vec2& delta) {
  // Compares squared lengths, so no root is needed. A step of (8, 8) gives 128 and keeps the
  // press; (10, 8) gives 164 and cancels it.
  nondragable = delta.x * delta.x + delta.y * delta.y <= kDragLimit;
}

void PresetButton::Init(const std::string& caption, engine::ScrollView* view) {
  if (auto* drag = uIDragScrollView.Get()) drag->scrollView.Reset(view);
  if (auto* label = uILabel.Get()) label->SetText(caption);
}

void PresetButton::ChangePreviewSprite(const std::string& name) {
  if (auto* picture = previewSprite.Get()) picture->SetSpriteName(name);
}

// The value is an index into the sprite names or the colours, whichever Colored selects. With the
// default names, 1 shows "ButtonActived", while 2 or a negative value changes nothing.
void PresetButton::Hightlight(int v) {
  auto* background = sprite.Get();
  if (!background || v < 0) return;
  if (!Colored) {
    if (v < static_cast<int>(spriteNames.size())) background->SetSpriteName(spriteNames[v]);
  } else if (v < static_cast<int>(coloring.size())) {
    background->SetColor(coloring[v]);
  }
}

void HairButton::Fields(engine::FieldVisitor& v) {
  SimpleSpriteButton::Fields(v);
  v("scrollDragView", scrollDragView);
}

void HairButton::OnCreate() {
  SimpleSpriteButton::OnCreate();
  if (!scrollDragView) scrollDragView.Reset(GetObject().GetComponent<engine::DragScrollView>());
}

HairButton* HairButton::Upload(const std::string& atlas, const std::string& iconName) {
  SetSprite(iconName, atlas);
  SetEnable(true);
  return this;
}

void HairButton::SetScrollView(engine::ScrollView* view) {
  if (auto* drag = scrollDragView.Get()) drag->scrollView.Reset(view);
}

void HairButton::Disable() {
  // Handlers must be added again after the next Upload, which sets only the icon and the
  // visibility.
  Pressed.Clear();
  if (auto* icon = uISprite.Get()) {
    icon->SetAtlas(std::string());
    icon->SetSpriteName("");
  }
  SetEnable(false);
}

TARNMAIN_COMPONENT(PresetButton);
TARNMAIN_COMPONENT(HairButton);
TARNMAIN_COMPONENT(SpecialObjectButton);
