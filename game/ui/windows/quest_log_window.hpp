#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
class Object;
class ScrollView;
}  // namespace engine
class QuestExecutionOrder;
class SimpleDualTextButton;
class SimpleSpriteButton;
class SimpleTextButton;

/// The quest log (window 38), opened as a pop-up from the HUD: the active quests in two contexts (story and
/// errands), the tasks of the chosen quest up to the one in progress with its count, cancelling of the quests that
/// may be cancelled, and the quest notices of a context switched on or off. It redraws whenever the quests change
/// while it is open. Buttons and rows are made once and kept in pools.
///
/// Authored fields: "contextButtons" (2), "selectedQuestLabel", "questPanel", "taskPanel", "questGrid", "taskGrid",
/// "scollTaskViews", "scollQuestButtons", "removeButton", "questTemplate", "taskTemplate", "notifyView".
class QuestLogWindow : public UIWindow {
 public:
  using OrderRef = std::shared_ptr<QuestExecutionOrder>;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;

  void ContextChanged(int ct);
  void SelectQuest(int ind);
  void FillOrders(bool ignored = false);
  /// Asks whether to cancel the chosen quest.
  void RemoveSelectedQuest();
  /// Switches the notices of the shown context.
  void DisableNotification();
  void DrawNotify();
  void MoveQuestButtonsToPool();
  void MoveTaskViewsToPool();
  void FillSelectedQuestType();
  void SetQuestButtons();
  void SetTaskViews();
  void SClose();
  /// Whether a quest is listed in context `ct`: story quests and special errands in 0, errands in 1.
  static bool InContext(const QuestExecutionOrder& order, int ct);
  /// The count a task in progress shows: "current/required" for kill tasks and above, else empty.
  static std::string Progress(const QuestExecutionOrder& order);

  std::vector<engine::Ref<SimpleSpriteButton>> contextButtons;
  int _selectedContext = 0;
  int _selectedQuestIndex = -1;
  engine::Ref<engine::Label> selectedQuestLabel;
  engine::Ref<engine::Object> questPanel;
  engine::Ref<engine::Object> taskPanel;
  engine::Ref<engine::Grid> questGrid;
  engine::Ref<engine::Grid> taskGrid;
  engine::Ref<engine::ScrollView> scollTaskViews;
  engine::Ref<engine::ScrollView> scollQuestButtons;
  engine::Ref<engine::Object> removeButton;
  std::vector<OrderRef> executionOrders;
  std::vector<OrderRef> showExecutionOrders;
  std::vector<engine::Ref<SimpleTextButton>> questButtons;
  std::vector<engine::Ref<SimpleDualTextButton>> taskViews;
  std::vector<engine::Ref<SimpleTextButton>> poolQuestButtons;
  std::vector<engine::Ref<SimpleDualTextButton>> poolTaskViews;
  std::string questTemplate;
  std::string taskTemplate;
  engine::Ref<engine::Object> notifyView;

 private:
  bool NotifyBlocked() const;
};
