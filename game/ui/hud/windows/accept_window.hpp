#pragma once
#include <string>

#include "engine/core/action.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
class Object;
}  // namespace engine

/// The confirmation pop-up (window 0): a question with a confirm and a cancel button, or with two answers and a
/// cancel button. Each handler runs at most once per showing.
///
/// Authored fields: "variantDva", "textLabel", "applyButtonLabel" (the two-button form), "variantTri",
/// "textLabeltRI", "applyButtonLabelLeft", "applyButtonLabelRight" (the three-button form).
class AcceptWindow : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Open() override;
  /// The two-button form: `accepted` receives true for confirm, false for cancel.
  void Show(const std::string& Text, engine::Action<bool> accepted, const std::string& ApplyButtonText);
  /// The three-button form: `left` receives true for the left answer, false for the right one; cancel answers
  /// nothing.
  void ShowThird(const std::string& Text, engine::Action<bool> left, const std::string& RightText,
                 const std::string& LeftText);
  void Apply();
  void Cancel();
  void ApplyLeft();
  void ApplyRight();

  engine::Action<bool> _accepted;
  engine::Ref<engine::Object> variantDva;
  engine::Ref<engine::Label> textLabel;
  engine::Ref<engine::Label> applyButtonLabel;
  engine::Action<bool> _acceptedTri;
  engine::Ref<engine::Object> variantTri;
  engine::Ref<engine::Label> textLabeltRI;
  engine::Ref<engine::Label> applyButtonLabelLeft;
  engine::Ref<engine::Label> applyButtonLabelRight;
};

/// An error message with a title and one button (window 10): the action button when an action is given, else OK.
///
/// Authored fields: "_buttonAction", "_buttonActionText", "_buttonOk", "_labelText", "_labelTittle".
class ErorrPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void SetStatus(const std::string& text, const std::string& tittletext, engine::Action<> action,
                 const std::string& textButton);
  /// The action button: hides itself, runs the action, closes.
  void Pressed();
  /// The OK button.
  void Ok();

  engine::Ref<engine::Object> _buttonAction;
  engine::Ref<engine::Label> _buttonActionText;
  engine::Ref<engine::Object> _buttonOk;
  engine::Action<> _cashedAction;
  engine::Ref<engine::Label> _labelText;
  engine::Ref<engine::Label> _labelTittle;
};

/// The client is too old for the cloud database (window 11): its one button goes back to the login screen, offline.
class FailedVersion : public UIWindow {
 public:
  UIWindow* Open() override;
  void ApplyRestrart();
};
