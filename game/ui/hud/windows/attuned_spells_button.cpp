/*
 * Draws one HUD spell slot and decides whether a release counts as a cast. OnPress records the
 * widget's position on press and compares it on release, then passes the event on to the roller.
 * Redraw reads the main character's cooldowns by ArchIndex and leaves the drawing to DrawCooldown,
 * which also keeps the remaining time in cd.
 */
#include "game/ui/hud/windows/attuned_spells_button.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/ui/hud/windows/spell_roller_widget.hpp"

TARNMAIN_COMPONENT(AttunedSpellsButton);

void AttunedSpellsButton::Fields(engine::FieldVisitor& v) {
  SimpleButton<int>::Fields(v);
  v("spellIcon", spellIcon);
  v("widget", widget);
  v("srW", srW);
  v("activatedMagnitude", activatedMagnitude);
  v("cdView", cdView);
  v("cdLabel", cdLabel);
}

engine::Vec3 AttunedSpellsButton::WidgetPosition() const {
  return widget ? widget->GetObject().Position() : GetObject().Position();
}

void AttunedSpellsButton::OnPress(bool pressed) {
  if (pressed) {
    startPosition = WidgetPosition();
  } else {
    engine::Vec3 moved = WidgetPosition() - startPosition;
    // The left side is a squared distance, so the default limit of 0.0004 means 0.02 units: a
    // shift of 0.01 gives 0.0001 and casts, one of 0.03 gives 0.0009 and does not.
    if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z < activatedMagnitude && !cantPress)
      SimpleButton<int>::OnPress(false);
  }
  // A roller already marked rotated receives neither press nor release.
  if (auto* roller = srW.Get(); roller && !roller->rotated) roller->OnPress(pressed);
}

void AttunedSpellsButton::OnDrag(const engine::Vec2&) {}

void AttunedSpellsButton::CantPress(bool w) {
  cantPress = w;
  SimpleButton<int>::CantPress(w);
}

void AttunedSpellsButton::Redraw() {
  auto* main = MainCharacterEntity::Current;
  auto* cooldowns = main ? main->CooldownComponent.get() : nullptr;
  if (!cooldowns) return;
  DrawCooldown(cooldowns->GetCD(ArchIndex), cooldowns->GetTotalCD(ArchIndex));
}

void AttunedSpellsButton::DrawCooldown(float remaining, float total) {
  cd = remaining;
  if (cd > 0) {
    // The check on total avoids a division by zero; 3 of 12 seconds fills a quarter.
    if (cdView) cdView->SetFillAmount(total > 0 ? cd / total : 0);
    // The fraction is cut off, so 7.8 seconds shows as 7.
    if (cdLabel) cdLabel->SetText(std::to_string(engine::TruncToInt(cd)));
    return;
  }
  if (cdView) cdView->SetFillAmount(0);
  if (cdLabel) cdLabel->SetText("");
}

void AttunedSpellsButton::SetIcon(const std::string& atlas, const std::string& spellIconName) {
  if (!spellIcon) return;
  spellIcon->SetAtlas(atlas);
  spellIcon->SetSpriteName(spellIconName);
}

void AttunedSpellsButton::Clear() { SetIcon("", ""); }

void AttunedSpellsButton::SetFullAlpha(float v) {
  if (widget) widget->SetAlpha(v);
}
