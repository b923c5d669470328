#pragma once
#include <cstdint>
#include <string>

#include "engine/core/math.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

/// The banner with the name of a place (window 20): it fades in over 3.4 s, stays about 2.4 s, fades its
/// background out over 1.2 s and closes.
///
/// Authored fields: "llbl" (the name), "beginCOlor", "endColor" (the name's colour shown and first), "bg".
class PreviewLocationPopUp : public UIWindow {
 public:
  static constexpr float kInSeconds = 3.4f;
  /// The hiding fade starts from this value, so the banner stays fully shown until it falls below 1.
  static constexpr float kHideFrom = 3;
  static constexpr float kHideSeconds = 3.6f;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Close() override;
  void Show(const std::string& text);
  /// The fade-in's setter.
  void Show(float alpha);
  /// The hiding fade's setter.
  void Hide(float alpha);

  std::int32_t hashCode = 0;
  engine::Ref<engine::Label> llbl;
  engine::Color beginCOlor = engine::Color::White();
  engine::Color endColor{1, 1, 1, 0};
  engine::Ref<engine::Sprite> bg;
};
