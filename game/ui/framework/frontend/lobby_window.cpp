/*
 * Lists the account's characters as rows and starts the actions that leave the lobby. Open clears
 * the state of the last visit, sends old rows to a pool and builds new ones from parallel lists of
 * names and GUIDs; a row press selects by GUID. Deleting and entering the world run as chains of
 * callbacks from the persistence layer, with steps posted to the main thread, and finish by
 * queuing the next game state. The oneShot flag, cleared in Open, stops a second delete, create or
 * enter request from starting while one is under way.
 */
#include "game/ui/framework/frontend/lobby_window.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/game_judge.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

namespace {
/// Posts an action to the main thread's after-frame step, as every answer of the persistence layer is handled.
void Post(engine::Action<> action) { AppHelper::Current()->DeferredInvoke(std::move(action)); }
}  // namespace

void LobbyWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("_enterWorldButton", _enterWorldButton);
  v("_createCharButton", _createCharButton);
  v("_deleteButton", _deleteButton);
  v("_acceptDeleteButton", _acceptDeleteButton);
  v("_cancelDeleteButton", _cancelDeleteButton);
  v("_acceptWidget", _acceptWidget);
  v("_labelDeleteCharacter", _labelDeleteCharacter);
  v("rowTemplate", rowTemplate);
  v("_uiGrid", _uiGrid);
  v("uIScrollView", uIScrollView);
  v("locker", locker);
}

void LobbyWindow::InitWindow() { UIWindow::InitWindow(); }

UIWindow* LobbyWindow::Open() {
  // A request of the last visit may have left the locker shown and oneShot set, since leaving the
  // lobby does not reset them; without this the window would open covered and refuse its actions.
  ShowLocker(false);
  oneShot = false;
  HideDeleteCharacter();
  CasheSelectCharacterButtons();
  std::vector<std::string> names, guids;
  PlayerEntityOperator::GetNameGUIDOfCharacters(names, guids);
  BuildLabels(names, guids);
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

void LobbyWindow::ShowLocker(bool shown) {
  if (locker) locker->SetActive(shown);
}

// Rows.

void LobbyWindow::CasheSelectCharacterButtons() {
  // Rows are kept for reuse instead of being destroyed. They move from the grid's object to the
  // window's own and are disabled, so that the grid is left with the rows in use.
  for (auto& row : _currentLabelList) {
    auto* button = row.Get();
    if (!button) continue;
    _poolCharButtons.push_back(row);
    button->GetObject().SetParent(&GetObject(), false);
    button->SetEnable(false);
  }
  // Cleared once the rows are in the pool, so a second call finds nothing to move and no row is
  // pooled twice.
  _currentLabelList.clear();
}

void LobbyWindow::BuildLabels(const std::vector<std::string>& names, const std::vector<std::string>& guids) {
  CasheSelectCharacterButtons();
  // Name and GUID belong together by index; if the lists differ in length, the surplus is left
  // out.
  for (std::size_t i = 0; i < names.size() && i < guids.size(); ++i)
    if (auto* row = GetSelectCharacterButton(names[i], guids[i])) _currentLabelList.emplace_back(row);
  // Scroll position and grid are reset only after all rows are in place, since their number may
  // have changed.
  if (uIScrollView) uIScrollView->ResetPosition();
  if (_uiGrid) _uiGrid->Reposition();
}

// Takes a row from the pool, or makes one from the template if the pool is empty, then fills it
// in. Null means no row could be had, and BuildLabels then leaves that character out of the list.
SimpleLobbyButton* LobbyWindow::GetSelectCharacterButton(const std::string& name, const std::string& guid) {
  auto* grid = _uiGrid ? &_uiGrid->GetObject() : &GetObject();
  SimpleLobbyButton* row = nullptr;
  if (_poolCharButtons.empty()) {
    auto* made = engine::Templates::Instantiate(rowTemplate, grid);
    row = made ? made->GetComponent<SimpleLobbyButton>() : nullptr;
    if (!row) {
      engine::Log::Error("The lobby cannot make a character row from {}", rowTemplate);
      return nullptr;
    }
    if (auto* drag = made->GetComponent<engine::DragScrollView>()) drag->scrollView = uIScrollView;
    // Subscribed only when the row is made. A pooled row keeps its subscription, so adding it
    // again on reuse would make one press call Selected twice.
    row->Pressed.Add(engine::Action<std::string>(this, &LobbyWindow::Selected));
  } else {
    row = _poolCharButtons.back().Get();
    _poolCharButtons.pop_back();
    if (!row) return nullptr;
    row->GetObject().SetParent(grid, false);
  }
  // Replaces the GUID of the row's former character; the highlight looks the row up by this value.
  row->callBackObject = guid;
  row->SetText(name);
  row->SetEnable(true);
  return row;
}

void LobbyWindow::Selected(const std::string& guid) {
  PlayerEntityOperator::SelectCharacterByGuid(guid);
  SelectedButtonHL(guid);
}

void LobbyWindow::SelectedButtonHL(const std::string& guid) {
  for (auto& row : _currentLabelList)
    if (auto* button = row.Get()) button->Hightlight(button->callBackObject == guid ? 1 : 0);
}

// Deleting.

void LobbyWindow::ShowDeleteCharacter() {
  // The question is shown and hidden by alpha alone; the object itself stays active.
  if (_acceptWidget) _acceptWidget->SetAlpha(1);
  if (_labelDeleteCharacter)
    _labelDeleteCharacter->SetText(engine::Widgets::Text("delete") + " \"" +
                                   PlayerEntityOperator::GetNameOfCharacter(-1) + "\"?");
}

void LobbyWindow::HideDeleteCharacter() {
  if (_acceptWidget) _acceptWidget->SetAlpha(0);
}

void LobbyWindow::DeleteCharacter() {
  if (oneShot) return;
  // Set before the request goes out, so a second press while the answer is pending cannot delete
  // again.
  oneShot = true;
  ShowLocker(true);
  PlayerSaveHandler::DeleteCharacter(
      PlayerEntity::MainCharacterGUID(), engine::Action<>([] {
        // The callbacks capture nothing of this window, so they do not depend on it still being
        // there when the answer arrives. The remaining characters are counted only after the
        // deletion has answered: a count of 0 leads to character creation, a count of 3 restarts
        // the current state, which is to show the lobby afresh.
        Post(engine::Action<>([] {
          PlayerSaveHandler::CheckCountOfCharacters(engine::Action<std::int64_t>([](std::int64_t count) {
            if (count <= 0) {
              AppHelper::Current()->AddNextState(GameStates::CharacterCreationState, false);
            } else {
              AppHelper::Current()->RestartCurrentState();
            }
          }));
        }));
      }));
}

// Creating and entering.

void LobbyWindow::CreateCharacterWindow() {
  if (oneShot) return;
  // With seven characters the player gets a warning, and with six one more may be made. The
  // refusal returns before oneShot is set, so the other actions stay available.
  if (PlayerEntityOperator::GetCharCount() >= kMaxCharacters) {
    if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>())
      warning->Show(engine::Widgets::Text("cc_cantcreatech"));
    return;
  }
  oneShot = true;
  CasheSelectCharacterButtons();
  AppHelper::Current()->AddNextState(GameStates::CharacterCreationState, false);
}

void LobbyWindow::EnterWorld() {
  if (PlayerEntity::FirstPlayer) PlayerEntity::NoFirstPlayer();
  PlayerEntityOperator::counterSessionDeath = 0;
  if (oneShot) return;
  oneShot = true;
  ShowLocker(true);
  // The steps run in sequence: the position answer leads to the progress check, and its answer
  // leads to the state change. World, position and progress are captured by value, because each
  // callback runs after the one that created it has returned.
  PlayerEntityOperator::GetPosition(engine::Action<int, std::string>([](int world, std::string position) {
    Post(engine::Action<>([world, position] {
      const std::string& guid = PlayerEntity::MainCharacterGUID();
      PlayerSaveHandler::GetLastCheckPoint(
          guid, engine::Action<int>([](int checkPoint) { PlayerEntityOperator::lstCheckPoint = checkPoint; }));
      PlayerSaveHandler::CheckProgress(guid, engine::Action<int>([world, position](int progress) {
                                         Post(engine::Action<>([world, position, progress] {
                                           // Progress, position and world are all handed over
                                           // before the game state is queued, so that they are in
                                           // place when it starts.
                                           PlayerEntityOperator::Progress = progress;
                                           GameJudge::InsertPosition(position);
                                           GameJudge::SelectWorld(world);
                                           AppHelper::Current()->AddNextState(GameStates::GamePlayState, false);
                                         }));
                                       }));
    }));
  }));
}

void LobbyWindow::BackToLogin() {
  // The lobby's camera work is switched off before the change to the login state is queued.
  CameraProccesor::Current()->Disable();
  AppHelper::Current()->AddNextState(GameStates::EnterGameState, false);
}

TARNMAIN_COMPONENT(LobbyWindow);
TARNMAIN_UI_OPERATION(LobbyWindow, EnterWorld);
TARNMAIN_UI_OPERATION(LobbyWindow, CreateCharacterWindow);
TARNMAIN_UI_OPERATION(LobbyWindow, ShowDeleteCharacter);
TARNMAIN_UI_OPERATION(LobbyWindow, DeleteCharacter);
TARNMAIN_UI_OPERATION(LobbyWindow, HideDeleteCharacter);
TARNMAIN_UI_OPERATION(LobbyWindow, BackToLogin);
