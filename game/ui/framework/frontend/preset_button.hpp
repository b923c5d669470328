#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

namespace engine {
class DragScrollView;
class Label;
class ScrollView;
class Sprite;
}  // namespace engine

/// A tile of a scrolling list in the creator (a preset face, a class): a caption and a picture. A drag step longer
/// than about 12 screen pixels (squared 140) makes the release not count, unless a later, smaller step comes
/// before it.
///
/// Authored fields beside the button's: "uILabel", "previewSprite", "sprite" (the background), "spriteNames"
/// ("Button", "ButtonActived"), "Colored" (highlight by colour instead of by sprite), "coloring" (plain and
/// highlighted colours), "uIDragScrollView".
class PresetButton : public SimpleButton<int> {
 public:
  static constexpr float kDragLimit = 140;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnPress(bool pressed) override;
  void OnDrag(const engine::Vec2& delta) override;

  void Init(const std::string& caption, engine::ScrollView* view);
  void ChangePreviewSprite(const std::string& name);
  void Hightlight(int v);

  engine::Ref<engine::Label> uILabel;
  engine::Ref<engine::Sprite> previewSprite;
  engine::Ref<engine::Sprite> sprite;
  std::vector<std::string> spriteNames = {"Button", "ButtonActived"};
  bool Colored = false;
  std::vector<engine::Color> coloring = {engine::Color::Black(), {0, 1, 1, 1}};
  engine::Ref<engine::DragScrollView> uIDragScrollView;
  bool nondragable = false;
};

/// A hair style's button; also the base of the head piece buttons.
///
/// Authored field beside the sprite button's: "scrollDragView".
class HairButton : public SimpleSpriteButton {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  /// Shows the icon and the button.
  HairButton* Upload(const std::string& atlas, const std::string& iconName);
  void SetScrollView(engine::ScrollView* view);
  /// Forgets its press handlers and its icon, and hides.
  void Disable();

  engine::Ref<engine::DragScrollView> scrollDragView;
};

/// A head piece's button.
class SpecialObjectButton : public HairButton {};
