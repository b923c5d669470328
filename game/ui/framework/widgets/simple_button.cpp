/*
 * Turns press and release messages into button callbacks. The derived buttons first decide whether
 * a release counts, by how far the button moved or how long a drag step was, and then pass it to
 * the base OnPress(false). That checks the pointer and only then plays the sound, raises Pressed
 * and runs the bound operations. Setters that touch a caption, icon or background look up unset
 * parts first, so they also work before OnCreate has run.
 */
#include "game/ui/framework/widgets/simple_button.hpp"

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/ui/framework/ui_singleton.hpp"

namespace {

/// How much darker a held button's background is drawn.
constexpr float kHeldShade = 0.8f;

// Left squared, so callers must compare it with a squared limit.
float DistanceSquared(const engine::Vec3& a, const engine::Vec3& b) {
  engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// SimpleButton

template <class T>
void SimpleButton<T>::Fields(engine::FieldVisitor& v) {
  v("buttonCollider", buttonCollider);
  v("callBackObject", callBackObject);
  v("Sfx", Sfx);
  v("SFXKEY", SFXKEY);
  v("onClick", onClick);
}

template <class T>
void SimpleButton<T>::OnCreate() {
  // A button with neither an authored nor an own hit box gets a new one, so that CantPress has
  // something to switch.
  if (!buttonCollider) buttonCollider.Reset(GetObject().template GetOrAddComponent<engine::HitBox>());
}

template <class T>
bool SimpleButton<T>::ReleasedOverSelf() const {
  // Without a current pointer the answer is false, so a release sent from code outside pointer
  // handling raises nothing. The match is with this exact object, not with a child.
  auto pointer = engine::Widgets::CurrentPointer();
  return pointer && pointer->hovered.Get() == &GetObject();
}

template <class T>
void SimpleButton<T>::OnPress(bool pressed) {
  if (pressed || !ReleasedOverSelf()) return;
  if (Sfx) UISingleton::PlaySound(SFXKEY);
  // The value is copied: a handler may change it, or rebuild the list the button belongs to.
  T value = callBackObject;
  Pressed.Raise(value);
  // Copied after Pressed has run, so a handler's change to onClick applies to this same release.
  // The loop walks the copy, so an operation that edits the list cannot invalidate the iteration.
  auto bindings = onClick;
  for (auto& binding : bindings) binding.Invoke(GetObject());
}

template <class T>
void SimpleButton<T>::CantPress(bool active) {
  // The flag is inverted: true switches touches off. The object stays visible, unlike with
  // SetEnable.
  if (auto* collider = buttonCollider.Get()) collider->SetEnabled(!active);
}

template <class T>
void SimpleButton<T>::SetEnable(bool enable) {
  GetObject().SetActive(enable);
}

// The member bodies are visible only here, so another value type needs its own line here and a
// matching extern declaration in the header, or it will not link.
template class SimpleButton<int>;
template class SimpleButton<std::string>;

// SimpleTextButton

void SimpleTextButton::Fields(engine::FieldVisitor& v) {
  SimpleButton<int>::Fields(v);
  v("activedColor", activedColor);
  v("deActivedColor", deActivedColor);
  v("uILabel", uILabel);
  v("sprite", sprite);
  v("spriteNames", spriteNames);
  v("activatedMagnitude", activatedMagnitude);
}

void SimpleTextButton::OnCreate() {
  SimpleButton<int>::OnCreate();
  FindParts();
}

void SimpleTextButton::FindParts() {
  auto& object = GetObject();
  // Only unset references are looked up, so authored parts win, and a part not found is tried
  // again on the next call.
  if (!sprite) sprite.Reset(object.GetComponent<engine::Sprite>());
  if (!uILabel) uILabel.Reset(object.GetComponentInChildren<engine::Label>(true));
}

void SimpleTextButton::ShowHeld(bool held) {
  auto* background = sprite.Get();
  // A repeated state is ignored. Otherwise a second press would save the darkened colour as the
  // original: 1.0 is drawn as 0.8, then 0.8 is saved, and the release restores 0.8 instead of 1.0.
  if (!background || held == held_) return;
  held_ = held;
  if (held) {
    heldColor_ = background->GetColor();
    background->SetColor(
        {heldColor_.r * kHeldShade, heldColor_.g * kHeldShade, heldColor_.b * kHeldShade, heldColor_.a});
  } else {
    background->SetColor(heldColor_);
  }
}

void SimpleTextButton::ReleaseIfStill() {
  // The button's own position is compared, not the finger's. With the default 0.04, a move of 0.1
  // gives 0.01 and passes, while 0.3 gives 0.09 and is dropped.
  if (DistanceSquared(startPosition, GetObject().Position()) < activatedMagnitude) SimpleButton<int>::OnPress(false);
}

void SimpleTextButton::OnPress(bool pressed) {
  // The hold state and shade are updated before the release rule, so a dropped release still ends
  // the hold, and handlers already see Held() false.
  down_ = pressed;
  ShowHeld(pressed);
  if (pressed) {
    startPosition = GetObject().Position();
    return;
  }
  ReleaseIfStill();
}

void SimpleTextButton::CantPress(bool cant) {
  SetLabelColor(cant);
  SimpleButton<int>::CantPress(cant);
}

void SimpleTextButton::SetLabelColor(bool en) {
  FindParts();
  if (auto* label = uILabel.Get()) label->SetColor(en ? activedColor : deActivedColor);
}

void SimpleTextButton::SetText(const std::string& text) {
  FindParts();
  if (auto* label = uILabel.Get()) label->SetText(text);
}

void SimpleTextButton::Hightlight(int v) {
  FindParts();
  // An index outside spriteNames leaves the background as it is.
  if (auto* background = sprite.Get(); background && v >= 0 && v < static_cast<int>(spriteNames.size()))
    background->SetSpriteName(spriteNames[v]);
}

void SimpleTextButton::CantPressSpriteColor(bool cant, bool onlyhl) {
  FindParts();
  if (auto* background = sprite.Get()) {
    // The opposite sense to the caption: `cant` gives deActivedColor here but activedColor in
    // SetLabelColor.
    background->SetColor(cant ? deActivedColor : activedColor);
    // During a hold the saved colour must follow, or the release would bring back the one from
    // before this call.
    if (held_) heldColor_ = background->GetColor();
  }
  // Calls the base version directly, so the caption colour and a sprite button's icon stay
  // untouched.
  if (!onlyhl) SimpleButton<int>::CantPress(cant);
}

// SimpleSpriteButton

void SimpleSpriteButton::Fields(engine::FieldVisitor& v) {
  SimpleTextButton::Fields(v);
  v("disabledSpriteName", disabledSpriteName);
  v("enabledSpriteName", enabledSpriteName);
  v("uISprite", uISprite);
  v("uISpriteBG", uISpriteBG);
}

void SimpleSpriteButton::FindParts() {
  SimpleTextButton::FindParts();
  if (!uISprite)
    if (auto* icon = GetObject().Find("Icon")) uISprite.Reset(icon->GetComponent<engine::Sprite>());
}

void SimpleSpriteButton::CantPress(bool cant) {
  FindParts();
  // An empty enabledSpriteName turns the swap off for both states, so an icon chosen through
  // SetSprite survives CantPress.
  if (!enabledSpriteName.empty())
    if (auto* icon = uISprite.Get()) icon->SetSpriteName(cant ? disabledSpriteName : enabledSpriteName);
  SimpleTextButton::CantPress(cant);
}

void SimpleSpriteButton::SetSprite(const std::string& name, const std::string& atlas) {
  FindParts();
  auto* icon = uISprite.Get();
  if (!icon) return;
  icon->SetAtlas(atlas);
  icon->SetSpriteName(name);
}

std::string SimpleSpriteButton::GetIcon() const { return uISprite ? uISprite->SpriteName() : std::string(); }

std::string SimpleSpriteButton::GetAtlas() const {
  auto* icon = uISprite.Get();
  return icon && icon->Atlas() ? icon->Atlas()->Name() : std::string();
}

void SimpleSpriteButton::CantPressColored(bool cant) {
  FindParts();
  // Only the colour changes and the hit box is left alone. FindParts does not look for uISpriteBG,
  // so it has to be authored or assigned.
  if (auto* background = uISpriteBG.Get()) background->SetColor(cant ? deActivedColor : activedColor);
}

// SimpleDualTextButton

void SimpleDualTextButton::Fields(engine::FieldVisitor& v) {
  SimpleButton<int>::Fields(v);
  v("activedColor", activedColor);
  v("deActivedColor", deActivedColor);
  v("uILabelA", uILabelA);
  v("uILabelB", uILabelB);
  v("dragScrollView", dragScrollView);
  v("WantPressCallback", WantPressCallback);
  v("activatedMagnitude", activatedMagnitude);
}

void SimpleDualTextButton::OnCreate() {
  SimpleButton<int>::OnCreate();
  FindParts();
}

void SimpleDualTextButton::FindParts() {
  auto labels = GetObject().GetComponentsInChildren<engine::Label>(true);
  // A row with a single label leaves uILabelB unset, and SetText then drops its second text.
  if (!uILabelA && labels.size() > 0) uILabelA.Reset(labels[0]);
  if (!uILabelB && labels.size() > 1) uILabelB.Reset(labels[1]);
  if (!dragScrollView) dragScrollView.Reset(GetObject().GetComponent<engine::DragScrollView>());
}

void SimpleDualTextButton::OnPress(bool pressed) {
  if (pressed) {
    startPosition = GetObject().Position();
    return;
  }
  if (WantPressCallback && DistanceSquared(startPosition, GetObject().Position()) < activatedMagnitude)
    SimpleButton<int>::OnPress(false);
}

void SimpleDualTextButton::SetText(const std::string& textA, const std::string& textB) {
  FindParts();
  if (auto* label = uILabelA.Get()) label->SetText(textA);
  if (auto* label = uILabelB.Get()) label->SetText(textB);
}

void SimpleDualTextButton::HighlightText(bool active) {
  FindParts();
  // Label B keeps its colour in both states.
  if (auto* label = uILabelA.Get()) label->SetColor(active ? activedColor : deActivedColor);
  CantPress(active);
}

void SimpleDualTextButton::SetScrollView(engine::ScrollView* view) {
  FindParts();
  if (auto* drag = dragScrollView.Get()) drag->scrollView.Reset(view);
}

// SimpleLobbyButton

void SimpleLobbyButton::Fields(engine::FieldVisitor& v) {
  SimpleButton<std::string>::Fields(v);
  v("activedColor", activedColor);
  v("deActivedColor", deActivedColor);
  v("uILabel", uILabel);
  v("spriteNames", spriteNames);
  v("sprite", sprite);
}

void SimpleLobbyButton::OnCreate() {
  SimpleButton<std::string>::OnCreate();
  FindParts();
}

void SimpleLobbyButton::FindParts() {
  auto& object = GetObject();
  if (!sprite) sprite.Reset(object.GetComponent<engine::Sprite>());
  if (!uILabel) uILabel.Reset(object.GetComponentInChildren<engine::Label>(true));
}

void SimpleLobbyButton::OnPress(bool pressed) {
  if (pressed) {
    // Each press starts as a possible click. Once OnDrag clears the flag, only the next press sets
    // it again, so moving the finger back does not revive the click.
    nondragable = true;
    return;
  }
  if (nondragable) SimpleButton<std::string>::OnPress(false);
}

void SimpleLobbyButton::OnDrag(const engine::Vec2& delta) {
  // Steps are judged singly, not added up: (8, 4) gives 80 and is still allowed, (9, 0) gives 81
  // and cancels the click.
  if (delta.x * delta.x + delta.y * delta.y > kDragLimit) nondragable = false;
}

void SimpleLobbyButton::CantPress(bool cant) {
  FindParts();
  if (auto* label = uILabel.Get()) label->SetColor(cant ? activedColor : deActivedColor);
  SimpleButton<std::string>::CantPress(cant);
}

void SimpleLobbyButton::SetText(const std::string& text) {
  FindParts();
  if (auto* label = uILabel.Get()) label->SetText(text);
}

void SimpleLobbyButton::Hightlight(int v) {
  FindParts();
  // Here spriteNames starts empty, unlike the text button's, so without authored entries no index
  // passes and the background stays.
  if (auto* background = sprite.Get(); background && v >= 0 && v < static_cast<int>(spriteNames.size()))
    background->SetSpriteName(spriteNames[v]);
}

TARNMAIN_COMPONENT(SimpleTextButton);
TARNMAIN_COMPONENT(SimpleSpriteButton);
TARNMAIN_COMPONENT(SimpleDualTextButton);
TARNMAIN_COMPONENT(SimpleLobbyButton);
