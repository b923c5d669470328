/*
 * Gives the lobby window, the loading progress and the splash screen methods that do nothing but
 * pass their own name to engine::Unbuilt, whatever argument they receive.
 */
#include "engine/core/log.hpp"
#include "game/ui/framework/loading_progress.hpp"
#include "game/ui/framework/lobby_window.hpp"
#include "game/ui/framework/splash_screen.hpp"

void LobbyWindow::SelectedButtonHL(const std::string&) { engine::Unbuilt("LobbyWindow::SelectedButtonHL"); }
void LoadingProgress::Init(int) { engine::Unbuilt("LoadingProgress::Init"); }
void LoadingProgress::Push(const std::string&) { engine::Unbuilt("LoadingProgress::Push"); }
void SplashScreen::HideCurrent() { engine::Unbuilt("SplashScreen::HideCurrent"); }

TARNMAIN_COMPONENT(SplashScreen);
