#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/app/singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"

class InteractiveQuestStartDialogue;
class MainCharacterEntity;
class QTaskExecution;
class QuestData;
class QuestProvider;

/// One active quest: its record, its current task and the dialogue marker placed for that task.
class QuestExecutionOrder {
 public:
  std::shared_ptr<::QuestData> qData;
  std::shared_ptr<QTaskExecution> CurrentTask;
  int IndexQuest = 0;
  int CurrentTaskIndex = 0;
  engine::Ref<InteractiveQuestStartDialogue> dialogTrigger;
};

/// Runs the current character's quests during a stay in a world: one execution order per active quest, task
/// completion by reaching a point, using an object, killing or getting an item, conversations at dialogue markers,
/// rewards, and the quest pools of NPCs. A component of the play scene, ticked each physics step.
class QuestSystem : public Singleton<QuestSystem> {
 public:
  using QuestExecutionOrder = ::QuestExecutionOrder;
  using OrderRef = std::shared_ptr<QuestExecutionOrder>;

  std::shared_ptr<::QuestProvider> questProvider;
  std::map<int, OrderRef> activedQuests;
  /// The same orders in the order they were added; every check walks it from the start.
  std::vector<OrderRef> executionList;
  engine::Ref<GamePlayWindow::HorizontalTracker> horizontalTracker;
  bool working = false;
  /// Markers placed by this system and not yet used.
  std::vector<engine::Ref<InteractiveQuestStartDialogue>> dialogTrigger;
  /// True when a quest was added or advanced, false when one was removed.
  engine::Event<bool> Changed;

  /// Binds the catalog, forgets the last stay's quests and loads the stored ones.
  void Init(MainCharacterEntity* main);
  void Disable() { working = false; }
  /// Runs the action once the quests are loaded and evaluated.
  static void WaitForWorking(engine::Action<> action);
  const std::vector<OrderRef>& GetActiveQuests() const { return executionList; }
  void SetHrTracker(GamePlayWindow::HorizontalTracker* tracker) { horizontalTracker.Reset(tracker); }

  /// Takes a quest, following the alternative chain while one is blocked.
  void AddNewQuest(int id, int progress);
  void RemoveQuest(int id, bool reward, bool canceled);
  void SetQuestProgress(int id, int progress, int counter, bool silent);
  void CheckAndFillQuestLogByDead(const std::string& guid);
  void CheckAndFillQuestLogByUseInteractive(const std::string& guid);
  void CheckAndFillQuestLogByGetItem(const std::string& key, int count);
  bool CheckCanBeGetted(int id) const;

  void ShowQuestPool(const std::string& speaker, const std::vector<std::string>& names,
                     const std::vector<std::vector<std::string>>& pages, const std::vector<int>& ids,
                     const std::vector<std::string>& opening, bool showaltafter);
  std::vector<bool> GetAvaliableQuests(const std::vector<int>& ids) const;
  static bool CheckAvailQvTree(const std::vector<int>& ids, const std::vector<int>& completed,
                               const std::vector<int>& active);
  /// True when no id occurs in `other`.
  static bool FindEquals(const std::vector<int>& ids, const std::vector<int>& other);
  void PushTrackerPoints();

  /// The reach check.
  void FixedUpdate() override;

 private:
  void FlushData();
  void PushQuestSystem();
  void RefreshCurrentQuestTracking();
  void AddQuestOrder(int id, int progress, int count, bool silent);
  void DefinePrepareTask(const QTaskExecution& task);
  void QuestTaskCompleted(OrderRef order);
  void CompletionStep(OrderRef order);
  void DestroyMarker(QuestExecutionOrder& order);
  /// The active orders at this moment; a check walks this and skips orders removed meanwhile.
  std::vector<OrderRef> Snapshot() const { return executionList; }
  bool IsActive(const OrderRef& order) const;
  void CountEvent(int type, const std::string& guid);
  void ShowQuests(std::string speaker, std::vector<std::string> names, std::vector<std::vector<std::string>> pages,
                  std::vector<int> ids, bool showaltafter);
  engine::Routine WaitWorking(engine::Action<> action);
};
