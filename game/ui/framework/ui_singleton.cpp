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

UIWindow* UISingleton::GetWindow(const std::type_info&) {
  engine::Unbuilt("UISingleton::GetWindow");
  return nullptr;
}
void UISingleton::HideWindow(const std::type_info&) { engine::Unbuilt("UISingleton::HideWindow"); }
void UISingleton::INIT() { engine::Unbuilt("UISingleton::INIT"); }
void UISingleton::HideAll() { engine::Unbuilt("UISingleton::HideAll"); }
void UISingleton::DefailtGameConfig() { engine::Unbuilt("UISingleton::DefailtGameConfig"); }

// Until the window manager is built its phases only report ready, so that the game states still walk.
void UISingleton::EnterGameState() {
  engine::Unbuilt("UISingleton::EnterGameState");
  ready();
}
void UISingleton::LoginState() {
  engine::Unbuilt("UISingleton::LoginState");
  ready();
}
void UISingleton::LobbyState() {
  engine::Unbuilt("UISingleton::LobbyState");
  ready();
}
void UISingleton::CharacterCreationState() {
  engine::Unbuilt("UISingleton::CharacterCreationState");
  ready();
}
void UISingleton::GamePlayState() {
  engine::Unbuilt("UISingleton::GamePlayState");
  ready();
}
void UISingleton::DisconnectState() { engine::Unbuilt("UISingleton::DisconnectState"); }
void UISingleton::Dispose() {
  engine::Unbuilt("UISingleton::Dispose");
  ready();
}

void WarningPopUp::Show(const std::string&, engine::Action<>) { engine::Unbuilt("WarningPopUp::Show"); }
void MiniWarningPopUp::Show(const std::string&) { engine::Unbuilt("MiniWarningPopUp::Show"); }

TARNMAIN_COMPONENT(UISingleton);
