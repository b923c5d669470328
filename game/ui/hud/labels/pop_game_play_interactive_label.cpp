/*
 * Fills an interaction prompt and turns the use key or a tap into its stored action. A press sets
 * `nondragable`, a large drag step clears it, and the release runs the action only if it still
 * stands.
 */
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"

#include "engine/core/log.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"

TARNMAIN_COMPONENT(PopGamePlayInteractiveLabel);

void PopGamePlayInteractiveLabel::Fields(engine::FieldVisitor& v) {
  v("sprite", sprite);
  v("label", label);
}

void PopGamePlayInteractiveLabel::SetData(const engine::Vec3& at, const std::string& atlas,
                                          const std::string& spriteName, const std::string& text,
                                          engine::Action<> action) {
  point = at;
  if (sprite) {
    sprite->SetAtlas(atlas);
    sprite->SetSpriteName(spriteName);
  }
  if (label) label->SetText(text);
  callback = std::move(action);
}

void PopGamePlayInteractiveLabel::PressExt() {
  engine::Log::Warning("callback pop inter");
  // Copied: the action may remove this prompt.
  auto action = callback;
  action();
}

void PopGamePlayInteractiveLabel::OnPress(bool down) {
  if (down) {
    nondragable = true;
    return;
  }
  if (!nondragable) return;
  auto action = callback;
  action();
}

void PopGamePlayInteractiveLabel::OnDrag(const engine::Vec2& delta) {
  // Squares are compared, which saves the root: a step of (8, 4) gives 80 and stays a tap, (9, 0)
  // gives 81 and does not.
  if (delta.x * delta.x + delta.y * delta.y > kDragLimit) nondragable = false;
}
