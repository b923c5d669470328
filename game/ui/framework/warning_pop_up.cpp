#include "game/ui/framework/warning_pop_up.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

void WarningPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("textLabel", textLabel);
  v("okButton", okButton);
}

void WarningPopUp::InitWindow() {
  // Neither the panel nor the language redraw: the text is always given already localised.
  if (!okButton) okButton.Reset(GetObject().GetComponentInChildren<SimpleTextButton>(true));
}

UIWindow* WarningPopUp::Open() {
  if (textLabel) textLabel->SetText("");
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

void WarningPopUp::Show(const std::string& Text, engine::Action<> calling) {
  if (textLabel) textLabel->SetText(Text);
  if (!calling.Empty()) OnClick = std::move(calling);
}

void WarningPopUp::SClose() {
  // Run from a copy, as the action may replace itself; then cleared and closed, in that order, so a pop-up that
  // the action opened again is closed too.
  auto action = OnClick;
  action();
  OnClick = nullptr;
  UIWindow::Close();
}

void MiniWarningPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("messageField", messageField);
}

void MiniWarningPopUp::InitWindow() {
  hashCode = UISingleton::NewHashCode();
  UIWindow::InitWindow();
}

UIWindow* MiniWarningPopUp::Open() {
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

void MiniWarningPopUp::Show(const std::string& txxt) {
  if (messageField) {
    messageField->SetText(txxt);
    messageField->SetAlpha(1);
  }
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &MiniWarningPopUp::TextMove), 1.0f, kFadeSeconds,
                                      hashCode);
}

void MiniWarningPopUp::TextMove(float alpha) {
  if (messageField) messageField->SetAlpha(alpha);
}

void StatusPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("label", label);
}

void StatusPopUp::SetStatus(const std::string& text) {
  if (label) label->SetText(text);
}

TARNMAIN_COMPONENT(WarningPopUp);
TARNMAIN_COMPONENT(MiniWarningPopUp);
TARNMAIN_COMPONENT(StatusPopUp);
TARNMAIN_UI_OPERATION(WarningPopUp, SClose);
