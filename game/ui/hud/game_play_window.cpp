#include "game/ui/hud/game_play_window.hpp"

#include "engine/core/log.hpp"

void GamePlayWindow::HorizontalTracker::PushMarks(const std::vector<std::shared_ptr<QuestExecutionOrder>>&) {
  engine::Unbuilt("GamePlayWindow::HorizontalTracker::PushMarks");
}
void EventPopUp::OpenView(const std::string&, const std::string&, const std::string&, bool) {
  engine::Unbuilt("EventPopUp::OpenView");
}
void DialoguePopUp::SetTextPull(const std::vector<std::string>&, const std::vector<std::string>&, engine::Action<>) {
  engine::Unbuilt("DialoguePopUp::SetTextPull");
}
void DialoguePopUp::SetTextOneShot(const std::string&, const std::string&) {
  engine::Unbuilt("DialoguePopUp::SetTextOneShot");
}
void GamePlayWindow::EnableFightPad(bool) { engine::Unbuilt("GamePlayWindow::EnableFightPad"); }
void GamePlayWindow::EnableTopContainer(bool) { engine::Unbuilt("GamePlayWindow::EnableTopContainer"); }
void GamePlayWindow::ClearLabels() { engine::Unbuilt("GamePlayWindow::ClearLabels"); }
void GamePlayWindow::EnableChat(bool) { engine::Unbuilt("GamePlayWindow::EnableChat"); }
void GamePlayWindow::OnPopHideAll() { engine::Unbuilt("GamePlayWindow::OnPopHideAll"); }
