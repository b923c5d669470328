#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/operations.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {
class DragScrollView;
class HitBox;
class Label;
class ScrollView;
class Sprite;
}  // namespace engine

/// The game's button: it turns the toolkit's press and release into a typed callback with a fixed value and a
/// click sound. A press-down does nothing; a release counts only when the finger is still over the button's own
/// object, and then plays `SFXKEY` (when `Sfx`), calls `Pressed` with `callBackObject` and runs the operations the
/// template binds in "onClick".
///
/// Authored fields: "buttonCollider" (the hit box that takes touches: the object's own when not set),
/// "callBackObject", "Sfx" (true), "SFXKEY" (the click sound), "onClick" (operation bindings run after `Pressed`).
template <class T>
class SimpleButton : public engine::Component, public engine::PointerHandler {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  /// Called by the toolkit with true at the press and false at the release.
  void OnPress(bool pressed) override;
  /// True makes the button unpressable (its hit box off); false pressable again.
  virtual void CantPress(bool active);
  /// Shows or hides the button's object.
  void SetEnable(bool enable);
  void SetCallbackValue(T value) { callBackObject = std::move(value); }

  engine::Ref<engine::HitBox> buttonCollider;
  T callBackObject{};
  engine::Event<T> Pressed;
  bool Sfx = true;
  std::string SFXKEY;
  std::vector<engine::OperationBinding> onClick;

 protected:
  /// Whether the finger of the running call is over this button's object now.
  bool ReleasedOverSelf() const;
};

extern template class SimpleButton<int>;
extern template class SimpleButton<std::string>;

/// The button most windows use: a background sprite and a caption. A release fires only when the button has moved
/// less than 0.2 world units since the press, so a button dragged along with its list does not fire. In a group of
/// choices `CantPress(true)` marks the chosen one (caption in `activedColor`, unpressable) and `CantPress(false)`
/// the others (caption in `deActivedColor`). While held, the background is drawn a little darker.
///
/// Authored fields beside the button's: "activedColor" (white), "deActivedColor" (grey 0.5), "uILabel", "sprite"
/// (the background), "spriteNames" (the background's plain and highlighted sprites: "Button", "ButtonActived"),
/// "activatedMagnitude" (0.04, a squared distance in world units).
class SimpleTextButton : public SimpleButton<int> {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnPress(bool pressed) override;
  void CantPress(bool cant) override;

  void SetLabelColor(bool en);
  void SetText(const std::string& text);
  /// The background shows entry `v` of `spriteNames`.
  void Hightlight(int v);
  /// Colours the background by `cant`; unless `onlyhl`, also switches the hit box as `CantPress` does.
  void CantPressSpriteColor(bool cant, bool onlyhl);
  /// True from a press on the button until its release, wherever the finger went: what hold-to-repeat reads.
  bool Held() const { return down_; }

  engine::Color activedColor = engine::Color::White();
  engine::Color deActivedColor{0.5f, 0.5f, 0.5f, 1};
  engine::Ref<engine::Label> uILabel;
  engine::Ref<engine::Sprite> sprite;
  std::vector<std::string> spriteNames = {"Button", "ButtonActived"};
  /// World position at the press.
  engine::Vec3 startPosition{0};
  float activatedMagnitude = 0.04f;

 protected:
  /// A background or caption the template leaves unset is the sprite on the button's object and the first label
  /// below it, so that one button template serves everywhere. Looked for again by each operation, as a button made
  /// under a closed window is set up only when the window opens.
  virtual void FindParts();
  /// The release rule of the text buttons: passes the release on only when the button barely moved.
  void ReleaseIfStill();
  void ShowHeld(bool held);

 private:
  engine::Color heldColor_ = engine::Color::White();
  bool held_ = false;
  bool down_ = false;
};

/// Lists of buttons made from one template keep the buttons they no longer show for reuse. This takes one from
/// `pool`, moved under `parent`, or else makes one from `templatePath` there; enabled, or null when the template
/// makes no button of that kind.
template <class Button>
Button* TakePooledButton(std::vector<engine::Ref<Button>>& pool, const std::string& templatePath,
                         engine::Object* parent) {
  Button* button = nullptr;
  if (!pool.empty()) {
    button = pool.front().Get();
    pool.erase(pool.begin());
    if (button) button->GetObject().SetParent(parent, false);
  } else if (auto* made = engine::Templates::Instantiate(templatePath, parent)) {
    button = made->template GetComponent<Button>();
  }
  if (button) button->SetEnable(true);
  return button;
}
/// Puts a button a list no longer shows into `pool`: under `keeper`, disabled, its presses forgotten.
template <class Button>
void PoolButton(std::vector<engine::Ref<Button>>& pool, Button& button, engine::Object* keeper) {
  button.GetObject().SetParent(keeper, false);
  button.SetEnable(false);
  button.Pressed.Clear();
  pool.emplace_back(&button);
}

/// A text button with an icon: `SetSprite` shows a sprite of an atlas; with `enabledSpriteName` set, `CantPress`
/// also swaps the icon between `disabledSpriteName` and `enabledSpriteName`.
///
/// Authored fields beside the text button's: "disabledSpriteName", "enabledSpriteName", "uISprite" (the icon),
/// "uISpriteBG" (a second background).
class SimpleSpriteButton : public SimpleTextButton {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void CantPress(bool cant) override;
  /// The icon: the atlas first, then the sprite's name.
  virtual void SetSprite(const std::string& name, const std::string& atlas);
  std::string GetIcon() const;
  std::string GetAtlas() const;
  engine::Sprite* GetSprite() const { return uISprite.Get(); }
  void CantPressColored(bool cant);

  std::string disabledSpriteName;
  std::string enabledSpriteName;
  engine::Ref<engine::Sprite> uISprite;
  engine::Ref<engine::Sprite> uISpriteBG;

 protected:
  /// Also the icon: the sprite of the child named "Icon" when the template leaves it unset.
  void FindParts() override;
};

/// A row with two texts (a name and a value). It calls `Pressed` only when `WantPressCallback` is set; otherwise a
/// release does nothing at all, not even the sound.
///
/// Authored fields beside the button's: "activedColor", "deActivedColor", "uILabelA", "uILabelB", "dragScrollView",
/// "WantPressCallback", "activatedMagnitude" (0.04).
class SimpleDualTextButton : public SimpleButton<int> {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnPress(bool pressed) override;

  void SetText(const std::string& textA, const std::string& textB);
  /// Label A in the active or inactive colour, then `CantPress` with `active`.
  void HighlightText(bool active);
  void SetScrollView(engine::ScrollView* view);

  engine::Color activedColor = engine::Color::White();
  engine::Color deActivedColor{0.5f, 0.5f, 0.5f, 1};
  engine::Ref<engine::Label> uILabelA;
  engine::Ref<engine::Label> uILabelB;
  engine::Ref<engine::DragScrollView> dragScrollView;
  bool WantPressCallback = false;
  float activatedMagnitude = 0.04f;
  engine::Vec3 startPosition{0};

 private:
  /// Labels left unset are the first two labels below the row; the drag link the one on the row.
  void FindParts();
};

/// A character row of the lobby, carrying the character's GUID. A drag step longer than about 9 screen pixels
/// (squared 80) makes the release not count, so scrolling the list selects nothing.
///
/// Authored fields beside the button's: "activedColor", "deActivedColor", "uILabel", "spriteNames" (plain and
/// highlighted), "sprite".
class SimpleLobbyButton : public SimpleButton<std::string> {
 public:
  /// Squared screen pixels of one drag step past which the press is a scroll.
  static constexpr float kDragLimit = 80;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnPress(bool pressed) override;
  void OnDrag(const engine::Vec2& delta) override;
  void CantPress(bool cant) override;

  void SetText(const std::string& text);
  void Hightlight(int v);

  engine::Color activedColor = engine::Color::White();
  engine::Color deActivedColor{0.5f, 0.5f, 0.5f, 1};
  engine::Ref<engine::Label> uILabel;
  bool nondragable = false;
  std::vector<std::string> spriteNames;
  engine::Ref<engine::Sprite> sprite;

 private:
  /// As the text button: the own sprite and the first label below are the defaults.
  void FindParts();
};
