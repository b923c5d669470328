/*
 * Shows a question with two or three answers, an error message, or a notice that leads back to the
 * login screen. AcceptWindow must be opened before it is filled, because Open hides both button
 * forms and Show or ShowThird then reveals one. The answer methods call the stored handler and
 * then close the window. ErorrPopUp is filled through SetStatus, which chooses the button that
 * Pressed or Ok answers.
 */
#include "game/ui/hud/windows/accept_window.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "game/cloud/fire_base_processor.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"

namespace {
void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}
void ShowObject(const engine::Ref<engine::Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

void AcceptWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("variantDva", variantDva);
  v("textLabel", textLabel);
  v("applyButtonLabel", applyButtonLabel);
  v("variantTri", variantTri);
  v("textLabeltRI", textLabeltRI);
  v("applyButtonLabelLeft", applyButtonLabelLeft);
  v("applyButtonLabelRight", applyButtonLabelRight);
}

UIWindow* AcceptWindow::Open() {
  ShowObject(variantDva, false);
  ShowObject(variantTri, false);
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

void AcceptWindow::Show(const std::string& Text, engine::Action<bool> accepted, const std::string& ApplyButtonText) {
  // Replaces the handler of an earlier question; if that one was still unanswered, it is dropped
  // without being called.
  _accepted = std::move(accepted);
  SetText(applyButtonLabel, ApplyButtonText);
  SetText(textLabel, Text);
  ShowObject(variantDva, true);
  ShowObject(variantTri, false);
}

void AcceptWindow::ShowThird(const std::string& Text, engine::Action<bool> left, const std::string& RightText,
                             const std::string& LeftText) {
  _acceptedTri = std::move(left);
  // With the two-button handler cleared, Cancel in this form cannot answer a question that was
  // shown earlier.
  _accepted = nullptr;
  SetText(applyButtonLabelLeft, LeftText);
  SetText(applyButtonLabelRight, RightText);
  SetText(textLabeltRI, Text);
  ShowObject(variantDva, false);
  ShowObject(variantTri, true);
}

void AcceptWindow::Apply() {
  // The handler leaves the member before it runs, so a second press, even one made while it runs,
  // cannot answer twice.
  auto handler = std::move(_accepted);
  _accepted = nullptr;
  handler(true);
  UIWindow::Close();
}

void AcceptWindow::Cancel() {
  auto handler = std::move(_accepted);
  _accepted = nullptr;
  handler(false);
  UIWindow::Close();
}

void AcceptWindow::ApplyLeft() {
  auto handler = _acceptedTri;
  handler(true);
  UIWindow::Close();
}

void AcceptWindow::ApplyRight() {
  auto handler = _acceptedTri;
  handler(false);
  UIWindow::Close();
}

void ErorrPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("_buttonAction", _buttonAction);
  v("_buttonActionText", _buttonActionText);
  v("_buttonOk", _buttonOk);
  v("_labelText", _labelText);
  v("_labelTittle", _labelTittle);
}

void ErorrPopUp::OnCreate() {
  // The buttons' clicks are bound in the template (Pressed and Ok); both start hidden.
  ShowObject(_buttonAction, false);
  ShowObject(_buttonOk, false);
}

void ErorrPopUp::SetStatus(const std::string& text, const std::string& tittletext, engine::Action<> action,
                           const std::string& textButton) {
  SetText(_buttonActionText, textButton);
  SetText(_labelTittle, tittletext);
  SetText(_labelText, text);
  _cashedAction = std::move(action);
  // Tested on the member, since the parameter has been moved from. The action alone decides the
  // button: with an empty one OK is shown, even if textButton has a text.
  bool withAction = !_cashedAction.Empty();
  ShowObject(_buttonAction, withAction);
  ShowObject(_buttonOk, !withAction);
  UISingleton::PlaySound("popup");
}

void ErorrPopUp::Pressed() {
  // The visible button is hidden before the action runs, so it cannot be pressed again while the
  // action works.
  ShowObject(_cashedAction.Empty() ? _buttonOk : _buttonAction, false);
  auto action = _cashedAction;
  action();
  Close();
}

void ErorrPopUp::Ok() { UIWindow::Close(); }

UIWindow* FailedVersion::Open() {
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

void FailedVersion::ApplyRestrart() {
  // The switch to offline comes before the login window is reopened, so its Open already runs in
  // that state. Closing it first makes a window that is still open go through its opening again.
  FireBaseProcessor::Current()->Offline();
  if (auto* login = UISingleton::Current()->GetWindow<LoginWindow>()) {
    login->Close();
    login->Open();
  }
  Close();
}

TARNMAIN_COMPONENT(AcceptWindow);
TARNMAIN_COMPONENT(ErorrPopUp);
TARNMAIN_COMPONENT(FailedVersion);
TARNMAIN_UI_OPERATION(AcceptWindow, Apply);
TARNMAIN_UI_OPERATION(AcceptWindow, Cancel);
TARNMAIN_UI_OPERATION(AcceptWindow, ApplyLeft);
TARNMAIN_UI_OPERATION(AcceptWindow, ApplyRight);
TARNMAIN_UI_OPERATION(ErorrPopUp, Pressed);
TARNMAIN_UI_OPERATION(ErorrPopUp, Ok);
TARNMAIN_UI_OPERATION(FailedVersion, ApplyRestrart);
