/*
 * Lists the player's quests by context and shows the tasks of the selected one. FillOrders copies
 * the quest system's list, then ContextChanged filters it into showExecutionOrders, parks the old
 * widgets, settles the selection and rebuilds the buttons. The selection and the quest buttons
 * both refer to positions in showExecutionOrders, so they have to be renewed whenever that list
 * changes. Between Open and Close the window is subscribed to the quest system's Changed event and
 * runs the same path again on each change.
 */
#include "game/ui/windows/quest_log_window.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"

TARNMAIN_COMPONENT(QuestLogWindow);
TARNMAIN_UI_OPERATION(QuestLogWindow, RemoveSelectedQuest);
TARNMAIN_UI_OPERATION(QuestLogWindow, DisableNotification);
TARNMAIN_UI_OPERATION(QuestLogWindow, SClose);

namespace {

// Hides the shown entries and moves them under the window, out of the panel they were laid out in,
// then hands them to the pool. References that have gone null are dropped, and `shown` ends up
// empty, so a second call in a row does nothing.
template <class T>
void Park(std::vector<engine::Ref<T>>& shown, std::vector<engine::Ref<T>>& pool, engine::Object& window) {
  for (auto& entry : shown) {
    if (!entry) continue;
    entry->GetObject().SetParent(&window, false);
    entry->GetObject().SetActive(false);
    pool.push_back(entry);
  }
  shown.clear();
}

/// An entry from the pool, or a new one made from the template under `parent`; made ones get their drag handle and
/// press handler once.
template <class T>
T* Take(std::vector<engine::Ref<T>>& pool, engine::Object* parent, const std::string& path, engine::ScrollView* view,
        const engine::Action<int>& pressed) {
  T* entry = nullptr;
  // Pool references may have gone null since they were parked; those are discarded until a live
  // one turns up or the pool is empty.
  while (!entry && !pool.empty()) {
    entry = pool.front().Get();
    pool.erase(pool.begin());
  }
  if (entry) {
    entry->GetObject().SetParent(parent, false);
    entry->GetObject().SetActive(true);
    // A reused entry keeps the handler it got when it was made, so `pressed` is not added again; a
    // second copy would run the action twice per press.
    return entry;
  }
  auto* made = engine::Templates::Instantiate(path, parent);
  entry = made ? made->GetComponent<T>() : nullptr;
  if (!entry) return nullptr;
  if (auto* drag = made->GetComponent<engine::DragScrollView>()) drag->scrollView.Reset(view);
  entry->Pressed += pressed;
  return entry;
}

}  // namespace

void QuestLogWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("contextButtons", contextButtons);
  v("selectedQuestLabel", selectedQuestLabel);
  v("questPanel", questPanel);
  v("taskPanel", taskPanel);
  v("questGrid", questGrid);
  v("taskGrid", taskGrid);
  v("scollTaskViews", scollTaskViews);
  v("scollQuestButtons", scollQuestButtons);
  v("removeButton", removeButton);
  v("questTemplate", questTemplate);
  v("taskTemplate", taskTemplate);
  v("notifyView", notifyView);
}

void QuestLogWindow::InitWindow() {
  // The selection goes back to -1 together with the lists, since an index means nothing without
  // the list it points into.
  executionOrders.clear();
  showExecutionOrders.clear();
  _selectedQuestIndex = -1;
  for (int i = 0; i < static_cast<int>(contextButtons.size()); ++i) {
    auto* button = contextButtons[i].Get();
    if (!button) continue;
    // The button carries its own index, which is the context number ContextChanged receives on a
    // press.
    button->callBackObject = i;
    button->Pressed.Clear();
    button->Pressed += engine::Action<int>(this, &QuestLogWindow::ContextChanged);
  }
  UIWindow::InitWindow();
}

UIWindow* QuestLogWindow::Open() {
  auto& changed = QuestSystem::Current()->Changed;
  // Removing before adding keeps one subscription even if Open runs twice without a Close; two
  // would redraw everything twice per change.
  changed -= engine::Action<bool>(this, &QuestLogWindow::FillOrders);
  changed += engine::Action<bool>(this, &QuestLogWindow::FillOrders);
  // Filled before the base class opens the window, so it does not appear with the lists of its
  // last showing.
  FillOrders();
  return UIWindow::Open();
}

UIWindow* QuestLogWindow::Close() {
  QuestSystem::Current()->Changed -= engine::Action<bool>(this, &QuestLogWindow::FillOrders);
  return UIWindow::Close();
}

void QuestLogWindow::SClose() {
  Close();
  // A notice board shows the log in place of the HUD; closed from there, the player gets the HUD back.
  GamePlayWindow::ShowAgain();
}

// The one place that reloads executionOrders; ContextChanged only filters the copy held here. The
// context chosen before is kept.
void QuestLogWindow::FillOrders(bool) {
  executionOrders = QuestSystem::Current()->executionList;
  ContextChanged(_selectedContext);
}

// The contexts overlap: a quest with both NotifyOpt and Special set is listed in 0 and in 1, one
// with neither only in 0. Orders without qData are refused, which lets the drawing code use qData
// unchecked.
bool QuestLogWindow::InContext(const QuestExecutionOrder& order, int ct) {
  if (!order.qData) return false;
  if (ct == 0) return !order.qData->NotifyOpt || order.qData->Special;
  return order.qData->NotifyOpt;
}

std::string QuestLogWindow::Progress(const QuestExecutionOrder& order) {
  auto& task = order.CurrentTask;
  // With TypeEx 2, currentCount 3 and countOfReqTarget 10 the result is "3/10"; a missing task or
  // a lower type gives an empty string.
  if (!task || task->TypeEx < 2) return "";
  return std::to_string(task->currentCount) + "/" + std::to_string(task->countOfReqTarget);
}

// Any context other than 0 is filtered as 1. The order of steps matters: widgets are parked before
// the selection is settled, and the selection is settled before the quest buttons are made,
// because SetQuestButtons highlights by _selectedQuestIndex.
void QuestLogWindow::ContextChanged(int ct) {
  for (int i = 0; i < static_cast<int>(contextButtons.size()); ++i)
    if (contextButtons[i]) contextButtons[i]->CantPress(i == ct);
  _selectedContext = ct;
  showExecutionOrders.clear();
  for (auto& order : executionOrders)
    if (order && InContext(*order, ct == 0 ? 0 : 1)) showExecutionOrders.push_back(order);
  MoveQuestButtonsToPool();
  MoveTaskViewsToPool();
  FillSelectedQuestType();
  SetQuestButtons();
  DrawNotify();
}

void QuestLogWindow::MoveQuestButtonsToPool() { Park(questButtons, poolQuestButtons, GetObject()); }
void QuestLogWindow::MoveTaskViewsToPool() { Park(taskViews, poolTaskViews, GetObject()); }

void QuestLogWindow::FillSelectedQuestType() {
  int count = static_cast<int>(showExecutionOrders.size());
  // The old position is kept while it still exists, otherwise the first quest is taken: index 3
  // stays with 5 quests but becomes 0 when 3 are left. Since it is a position, it can stand for a
  // different quest after the list has changed.
  if (count == 0)
    SelectQuest(-1);
  else
    SelectQuest(_selectedQuestIndex >= 0 && _selectedQuestIndex < count ? _selectedQuestIndex : 0);
}

void QuestLogWindow::SetQuestButtons() {
  auto* parent = questPanel ? questPanel.Get() : &GetObject();
  for (int i = 0; i < static_cast<int>(showExecutionOrders.size()); ++i) {
    auto* button = Take(poolQuestButtons, parent, questTemplate, scollQuestButtons.Get(),
                        engine::Action<int>(this, &QuestLogWindow::SelectQuest));
    // Without a usable template no more buttons can be made, so the list stays short rather than
    // holding empty entries.
    if (!button) break;
    button->SetText(engine::Widgets::Text(showExecutionOrders[i]->qData->QDkey));
    button->callBackObject = i;
    button->Hightlight(i == _selectedQuestIndex ? 1 : 0);
    questButtons.emplace_back(button);
  }
  if (questGrid) questGrid->Reposition();
  if (scollQuestButtons) scollQuestButtons->ResetPosition();
}

// Takes a position in showExecutionOrders. One outside it, such as the -1 used for an empty list,
// hides the remove button, blanks the title and leaves no task rows.
void QuestLogWindow::SelectQuest(int ind) {
  MoveTaskViewsToPool();
  _selectedQuestIndex = ind;
  bool chosen = ind >= 0 && ind < static_cast<int>(showExecutionOrders.size());
  if (!chosen) {
    if (removeButton) removeButton->SetActive(false);
    if (selectedQuestLabel) selectedQuestLabel->SetText("");
  } else {
    auto& quest = *showExecutionOrders[ind]->qData;
    if (selectedQuestLabel) selectedQuestLabel->SetText(engine::Widgets::Text(quest.QDkey));
    if (removeButton) removeButton->SetActive(quest.NotifyOpt || quest.Special);
  }
  // During ContextChanged questButtons is empty here and the highlight is set as the buttons are
  // made; this loop serves a press on a button already shown.
  for (int j = 0; j < static_cast<int>(questButtons.size()); ++j)
    if (questButtons[j]) questButtons[j]->Hightlight(j == ind ? 1 : 0);
  SetTaskViews();
}

void QuestLogWindow::SetTaskViews() {
  bool chosen = _selectedQuestIndex >= 0 && _selectedQuestIndex < static_cast<int>(showExecutionOrders.size());
  if (chosen) {
    auto& order = *showExecutionOrders[_selectedQuestIndex];
    auto& tasks = order.qData->taskExecution;
    auto* parent = taskPanel ? taskPanel.Get() : &GetObject();
    // Tasks beyond the current one stay hidden: with CurrentTaskIndex 2 and 5 tasks, rows 0 to 2
    // appear. Rows 0 and 1 carry the "questCmd" text and row 2 its progress.
    for (int k = 0; k <= order.CurrentTaskIndex && k < static_cast<int>(tasks.size()); ++k) {
      auto* row = Take(poolTaskViews, parent, taskTemplate, scollTaskViews.Get(),
                       engine::Action<int>(this, &QuestLogWindow::SelectQuest));
      if (!row) break;
      bool current = k == order.CurrentTaskIndex;
      row->SetText(engine::Widgets::Text(tasks[k]->QTEkey),
                   current ? Progress(order) : engine::Widgets::Text("questCmd"));
      row->HighlightText(current);
      taskViews.emplace_back(row);
    }
  }
  if (taskGrid) taskGrid->Reposition();
  if (scollTaskViews) scollTaskViews->ResetPosition();
}

void QuestLogWindow::RemoveSelectedQuest() {
  if (_selectedQuestIndex < 0 || _selectedQuestIndex >= static_cast<int>(showExecutionOrders.size())) return;
  // The quest asked about is remembered now: the list may redraw under the question before it is answered.
  int quest = showExecutionOrders[_selectedQuestIndex]->IndexQuest;
  auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!accept) return;
  accept->Show(engine::Widgets::Text("questCancel"), engine::Action<bool>([this, quest](bool yes) {
                                                       if (!yes) return;
                                                       QuestSystem::Current()->RemoveQuest(quest, false, true);
                                                       ContextChanged(_selectedContext);
                                                     }).TiedTo(*this),
               engine::Widgets::Text("questC"));
}

// Missing config or a list too short for the context counts as not blocked, so notices show as on
// until the player switches them off.
bool QuestLogWindow::NotifyBlocked() const {
  auto& config = PlayerEntity::LocalConfig;
  int at = _selectedContext == 0 ? 0 : 1;
  return config && at < static_cast<int>(config->QuestNotifyBlock.size()) && config->QuestNotifyBlock[at];
}

void QuestLogWindow::DrawNotify() {
  if (notifyView) notifyView->SetActive(!NotifyBlocked());
}

void QuestLogWindow::DisableNotification() {
  auto& config = PlayerEntity::LocalConfig;
  if (!config) return;
  int at = _selectedContext == 0 ? 0 : 1;
  // Both entries have to exist before one is flipped. Starting from an empty list in context 1, it
  // becomes {false, false} and then {false, true}, and notifyView is hidden.
  if (config->QuestNotifyBlock.size() < 2) config->QuestNotifyBlock.resize(2, false);
  config->QuestNotifyBlock[at] = !config->QuestNotifyBlock[at];
  DrawNotify();
  PlayerEntity::SavePlayerLocalConfigs();
}
