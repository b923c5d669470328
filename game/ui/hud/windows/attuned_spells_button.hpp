#pragma once
#include <string>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

namespace engine {
class Label;
class Sprite;
class Widget;
}  // namespace engine
class SpellRollerWidget;

/// A spell button of the HUD: the attuned spell's icon and its cooldown (a sweep and the whole seconds left). It
/// casts on release only when its widget barely moved since the press, so a button carried away by the turning
/// roller casts nothing; every press is also handed to the roller, which may start a turn.
///
/// Authored fields beside the button's: "spellIcon", "widget", "srW", "activatedMagnitude", "cdView", "cdLabel".
class AttunedSpellsButton : public SimpleButton<int> {
 public:
  /// The cooldown key of a button without a spell.
  static constexpr int kNoSpell = -999;

  void Fields(engine::FieldVisitor& v) override;
  void OnPress(bool pressed) override;
  void OnDrag(const engine::Vec2& delta) override;
  void CantPress(bool w) override;

  /// The cooldown display from the main character's cooldowns.
  void Redraw();
  /// The cooldown display for `remaining` of `total` seconds.
  void DrawCooldown(float remaining, float total);
  void SetIcon(const std::string& atlas, const std::string& spellIconName);
  void Clear();
  void SetFullAlpha(float v);

  engine::Ref<engine::Sprite> spellIcon;
  engine::Ref<engine::Widget> widget;
  bool cantPress = false;
  engine::Vec3 startPosition{0};
  engine::Ref<SpellRollerWidget> srW;
  float activatedMagnitude = 0.0004f;
  engine::Ref<engine::Sprite> cdView;
  engine::Ref<engine::Label> cdLabel;
  int ArchIndex = kNoSpell;
  float cd = 0;

 private:
  engine::Vec3 WidgetPosition() const;
};
