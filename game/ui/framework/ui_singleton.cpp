#include "game/ui/framework/ui_singleton.hpp"

#include "engine/core/log.hpp"

void UIWindow::InitWindow() { engine::Unbuilt("UIWindow::InitWindow"); }
UIWindow* UIWindow::Open() {
  engine::Unbuilt("UIWindow::Open");
  return this;
}
UIWindow* UIWindow::Close() {
  engine::Unbuilt("UIWindow::Close");
  return this;
}

UIWindow* UISingleton::ShowPopUp(const std::type_info&) {
  engine::Unbuilt("UISingleton::ShowPopUp");
  return nullptr;
}
UIWindow* UISingleton::ShowWindow(const std::type_info&) {
  engine::Unbuilt("UISingleton::ShowWindow");
  return nullptr;
}

void WarningPopUp::Show(const std::string&, engine::Action<>) { engine::Unbuilt("WarningPopUp::Show"); }
void MiniWarningPopUp::Show(const std::string&) { engine::Unbuilt("MiniWarningPopUp::Show"); }

TARNMAIN_COMPONENT(UISingleton);
