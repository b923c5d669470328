#pragma once
#include <cstdint>
#include <string>

#include "engine/core/action.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
}
class SimpleTextButton;

/// A message with an OK button (window 28). Callers open it with `ShowPopUp`, then `Show` a localised text and,
/// when they want, the action its OK button runs; the action stays pending until OK is pressed. It takes no part
/// in language changes.
///
/// Authored fields: "textLabel", "okButton" (the first button among the children when not set).
class WarningPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  /// The text, and a new OK action when one is given (none keeps the pending one).
  void Show(const std::string& Text, engine::Action<> calling = nullptr);
  /// The OK button: runs the pending action once, then closes.
  void SClose();

  engine::Ref<engine::Label> textLabel;
  engine::Ref<SimpleTextButton> okButton;
  engine::Action<> OnClick;
};

/// A short message that fades out over 6 s while the pop-up stays open (window 18).
///
/// Authored field: "messageField".
class MiniWarningPopUp : public UIWindow {
 public:
  static constexpr float kFadeSeconds = 6;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  void Show(const std::string& txxt);
  void TextMove(float alpha);

  std::int32_t hashCode = 0;
  engine::Ref<engine::Label> messageField;
};

/// A status line (window 27); nothing in the game opens it.
///
/// Authored field: "label".
class StatusPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void SetStatus(const std::string& text);

  engine::Ref<engine::Label> label;
};
