#pragma once
#include <any>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"
#include "game/ui/framework/ui_window_enum.hpp"

namespace engine {
class Label;
class Panel;
}  // namespace engine

/// The base of every screen, window and pop-up, a component on the window's root object. The window manager
/// (`UISingleton`) makes each window once from its template, calls `InitWindow` once, and from then on only `Open`
/// and `Close`, which switch the root object on and off; whatever a window holds survives between showings unless
/// its own `Open` or `Close` resets it.
///
/// Authored fields: "WindowEnum" (int, the window's id; its template's place in the window list) and
/// "autoTranslatedLabels" (labels whose texts follow their keys when the language changes).
class UIWindow : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;

  /// Set-up, once: caches the panel, follows language changes for good, and draws the fixed labels.
  virtual void InitWindow();
  /// Does nothing; no window needs it.
  virtual void SetIObject(std::any infObject);
  /// Marks the window open and activates its root object.
  virtual UIWindow* Open();
  /// Marks the window closed and deactivates its root object.
  virtual UIWindow* Close();
  /// Each label of `autoTranslatedLabels` shows the current language's text of its key.
  void RedrawLanguage();

  /// The window's own panel, cached by `InitWindow`.
  engine::Ref<engine::Panel> _panel;
  /// True between `Open` and `Close`.
  bool opened = false;
  UIWindowEnum WindowEnum = UIWindowEnum::AcceptWindow;
  std::vector<engine::Ref<engine::Label>> autoTranslatedLabels;
};
