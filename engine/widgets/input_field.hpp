#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/scene/operations.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {

class Label;
class Widget;

/// A line of text the player types into. A press gives it the focus (it becomes the selected object, the input
/// folder starts the system's text input and keys stop moving the character); typing inserts at the caret,
/// Backspace and Delete remove, Left, Right, Home and End move the caret, Enter submits (and, unless `multiLine`,
/// drops the focus), Escape drops the focus. A press elsewhere drops it too. The caret blinks after the text.
///
/// `label` shows the value, or `defaultText` (in `defaultColor`) while the value is empty and the field has no
/// focus. A value longer than `characterLimit` characters (code points; 0: any) is cut.
///
/// Authored fields: "label" (a label), "caret" (a widget, optional: a thin bar under the label is made at the first
/// focus when absent), "value", "defaultText", "defaultColor" (0.6 grey), "characterLimit" (0), "multiLine" (false),
/// "password" (false: shows "*" per character), "onSubmit", "onChange" (operation bindings).
class InputField : public Component, public PointerHandler {
 public:
  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnDisable() override;
  void Update() override;

  Ref<Label> label;
  Ref<Widget> caret;
  std::string defaultText;
  Color defaultColor{0.6f, 0.6f, 0.6f, 1};
  int characterLimit = 0;
  bool multiLine = false;
  bool password = false;
  std::vector<OperationBinding> onSubmit;
  std::vector<OperationBinding> onChange;
  /// Raised with the value after each typed change (not after `SetValueSilently`).
  Event<const std::string&> changed;
  /// Raised with the value on Enter.
  Event<const std::string&> submitted;
  /// Raised when the focus is taken (true) or dropped (false).
  Event<bool> focusChanged;

  const std::string& Value() const { return value_; }
  /// Sets the value (cut to the limit), moves the caret to its end and raises `changed`.
  void SetValue(std::string value);
  /// Sets the value without raising anything.
  void SetValueSilently(std::string value);
  bool HasFocus() const { return focused_; }
  void SetFocus(bool focus);
  /// Caret position in code points from the start.
  int CaretPosition() const { return caret_; }

  /// Types text at the caret as the keyboard would (UTF-8); "\b" removes the character before the caret, "\n"
  /// submits. The focus is not needed.
  void Type(std::string_view text);

  void OnPress(bool down) override;
  void OnSelect(bool selected) override;

 private:
  void Show();
  void Edited();

  std::string value_;
  int caret_ = 0;
  bool focused_ = false;
  float blink_ = 0;
};

}  // namespace engine
