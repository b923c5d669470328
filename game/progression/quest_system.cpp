/*
 * Keeps one execution order per active quest and moves it through the quest's tasks until the last
 * one pays the reward. Stored quests come in through PushQuestSystem and new ones through
 * AddNewQuest; both end in AddQuestOrder. The reach check and the event checks find a finished
 * task and call QuestTaskCompleted, which goes on to CompletionStep directly or after a
 * conversation at a marker. CompletionStep then advances the order or removes the quest.
 * activedQuests and executionList hold the same orders and must change together, and the checks
 * walk a snapshot because a completion can change both.
 */
#include "game/progression/quest_system.hpp"

#include <algorithm>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/scene/template.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/world/interactive/interactive_quest_start_dialogue.hpp"

namespace {

// Falls back to the key itself while there is no localization table, so a caller gets something to
// show.
std::string Text(const std::string& key) {
  auto table = AppHelper::Localization();
  return table ? table->Text(key) : key;
}

void Banner(const std::string& title, const std::string& first) {
  if (auto* banner = UISingleton::Current()->ShowPopUp<EventPopUp>()) banner->OpenView(title, first, "", false);
}

/// Whether the player switched off the notifications of the quest's context (main or optional).
bool Silenced(const QuestData& quest) {
  // Without a local config nothing counts as switched off, and the banners appear.
  auto& config = PlayerEntity::LocalConfig;
  return config && config->NotifyBlocked(quest.NotifyOpt ? 1 : 0);
}

bool BossBeaten(int key) {
  auto& beaten = PlayerEntityOperator::weKnowBossProgress;
  return std::find(beaten.begin(), beaten.end(), key) != beaten.end();
}

// Null for a progress outside the task list, which callers use as the test for a valid step: with
// three tasks, 0 to 2 give a task, and -1 or 3 give null.
std::shared_ptr<QTaskExecution> TaskOf(const QuestData& quest, int progress) {
  return progress >= 0 && progress < static_cast<int>(quest.taskExecution.size()) ? quest.taskExecution[progress]
                                                                                  : nullptr;
}

/// The quest's point for a task; none when the quest has no point of that index.
const engine::Vec3* PointOf(const QuestData& quest, const QTaskExecution& task) {
  // The pointer leads into the quest's own waypoint list, so it is good only while that quest is
  // held and the list is unchanged.
  return task.indexWP >= 0 && task.indexWP < static_cast<int>(quest.waypoint.size()) ? &quest.waypoint[task.indexWP]
                                                                                     : nullptr;
}

void ShowHud() { UISingleton::Current()->ShowWindow<GamePlayWindow>(); }

/// Shows the HUD unless it is the window shown already: showing it again would close every pop-up over it, the
/// banner of a quest just taken too.
void ShowHudOnce() {
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  if (!hud || !hud->opened) ShowHud();
}

}  // namespace

// Loading

void QuestSystem::Init(MainCharacterEntity*) {
  questProvider = AppHelper::QuestProvider();
  // Flushing comes before the load is requested, because PushQuestSystem fills the same containers
  // when the load calls it back.
  FlushData();
  PlayerEntityOperator::LoadQuestData(engine::Action<>(this, &QuestSystem::PushQuestSystem));
}

void QuestSystem::FlushData() {
  // Stops FixedUpdate and holds back WaitWorking until the next load has finished.
  working = false;
  activedQuests.clear();
  executionList.clear();
  // The handles do not keep markers alive, so one that is already gone gives null and is skipped.
  for (auto& marker : dialogTrigger)
    if (auto* alive = marker.Get()) engine::Object::Destroy(&alive->GetObject());
  dialogTrigger.clear();
}

void QuestSystem::PushQuestSystem() {
  if (!questProvider) questProvider = AppHelper::QuestProvider();
  if (!questProvider) return;
  // Of the active quests of one branch only the one furthest along it stays; the others end, not completed.
  for (auto& branch : questProvider->questBranches) {
    const auto& active = PlayerEntityOperator::GetActiveQuests();
    int kept = -1;
    // Walks the branch from its end, so the first hit is the furthest quest. With nodes 4, 7, 9
    // and active quests 4 and 7, the walk passes 9, keeps 7, and 4 is cancelled below. A negative
    // kept means no hit yet, so quest ids must not be negative.
    for (auto node = branch.questNodes.rbegin(); node != branch.questNodes.rend() && kept < 0; ++node)
      if (std::find(active.begin(), active.end(), *node) != active.end()) kept = *node;
    if (kept < 0) continue;
    // The ids are collected first and removed afterwards, since removing a quest changes the
    // active list being searched.
    std::vector<int> cancelled;
    for (int id : std::vector<int>(active))
      if (id != kept && std::find(branch.questNodes.begin(), branch.questNodes.end(), id) != branch.questNodes.end())
        cancelled.push_back(id);
    // This goes straight to the stored data: no execution order has been built yet, so the
    // RemoveQuest of this class would find nothing to remove.
    for (int id : cancelled) PlayerEntityOperator::RemoveQuest(id, false, true);
  }
  // A snapshot: completing a task while loading changes the stored lists.
  auto ids = PlayerEntityOperator::GetActiveQuests();
  auto progress = PlayerEntityOperator::GetActiveQuestsProgress();
  auto counters = PlayerEntityOperator::GetActiveQuestsCounter();
  // The three lists run in parallel by index. Where progress or counters are shorter than ids, the
  // quest starts at task 0 or with count 0.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    AddQuestOrder(ids[i], i < progress.size() ? progress[i] : 0, i < counters.size() ? counters[i] : 0, true);
  }
  RefreshCurrentQuestTracking();
  // Set last, so neither the reach check nor a waiting action sees a half-loaded list.
  working = true;
}

void QuestSystem::RefreshCurrentQuestTracking() {
  // Sets each order to the task and count it already has, silently. The effect is that
  // DefinePrepareTask runs again once the whole list is loaded.
  for (auto& order : Snapshot()) {
    // An earlier pass of this loop may have ended the order, in which case the snapshot still
    // holds it but the map does not.
    if (!IsActive(order)) continue;
    // A task already waiting for its conversation keeps its marker.
    if (order->CurrentTask && order->CurrentTask->WaitActivate) continue;
    SetQuestProgress(order->IndexQuest, order->CurrentTaskIndex,
                     order->CurrentTask ? order->CurrentTask->currentCount : 0, true);
  }
  PushTrackerPoints();
}

void QuestSystem::AddQuestOrder(int id, int progress, int count, bool silent) {
  // A quest that is already active keeps its running order; a second add is ignored.
  if (activedQuests.count(id)) return;
  auto quest = questProvider ? questProvider->Get(id) : nullptr;
  if (!quest) return;
  auto task = TaskOf(*quest, progress);
  if (!task) {
    engine::Log::Warning("Quest {} has no task {}; it is left as stored", id, progress);
    return;
  }
  auto order = std::make_shared<QuestExecutionOrder>();
  order->qData = quest;
  order->CurrentTask = task;
  order->IndexQuest = id;
  order->CurrentTaskIndex = progress;
  // The order is registered in both containers before the task is prepared, because a boss task
  // may complete a few lines below and CompletionStep ignores an order that is not active.
  activedQuests[id] = order;
  executionList.push_back(order);
  DefinePrepareTask(*task);
  // The waiting flag and the count live in the task object held by the quest record, not in the
  // order, so both are set here before a check can read them.
  task->WaitActivate = false;
  task->currentCount = count;
  if (task->autoFillBoss) {
    // A boss beaten before the quest was taken completes the task right here, without a new kill.
    if (BossBeaten(task->autoFillBosses)) QuestTaskCompleted(order);
    return;
  }
  // Loading stops here: PushQuestSystem refreshes the tracker once for the whole list, and no
  // banner is shown for a quest the player already had.
  if (silent) return;
  Banner(Text(quest->QDkey), Text(task->QTEkeyS));
  PushTrackerPoints();
  Changed.Raise(true);
}

void QuestSystem::DefinePrepareTask(const QTaskExecution& task) {
  // A task that belongs to another world changes nothing here; it is prepared again when quests
  // are loaded in its own world.
  if (task.worldDefine != GameJudge::currentWorld) return;
  auto* registry = EntityManager::Current();
  // Exactly "a" gives side 0; every other value, an empty one too, gives side 1.
  int side = task.defineSub == "a" ? 0 : 1;
  auto create = [&] {
    registry->CreateNPC<CharacterEntity>(task.defineGuid, side, task.definebrain, task.definereward, task.pointDefine,
                                         task.rotationDefine, false, false);
  };
  switch (task.typeDefine) {
    case 1:
      // Creates the character only if it is absent, so preparing the same task twice, as loading
      // does, makes no second one.
      if (!registry->ENTITY_EXIST(task.defineGuid)) create();
      break;
    case 2:
      // Moves a character that is already there to the task's point and creates it only when
      // missing. One without a movement component stays where it stands.
      if (auto* entity = registry->GetCharacterEntity(task.defineGuid)) {
        if (entity->MovementComponent) {
          entity->MovementComponent->ForceSetPosition(task.pointDefine);
          entity->MovementComponent->ForceSetEulerAngles(task.rotationDefine);
        }
      } else {
        create();
      }
      break;
    case -1:
    case -2:
      // Both negative types take the character out of the world; if it is not there, nothing
      // happens.
      if (registry->ENTITY_EXIST(task.defineGuid)) registry->RemoveControlledEntity(task.defineGuid);
      break;
    default: break;
  }
}

// Completion

bool QuestSystem::IsActive(const OrderRef& order) const {
  auto found = activedQuests.find(order->IndexQuest);
  // Compares the order itself as well as the id. A quest removed and taken again has a new order
  // under the same id, and an old one still held by a snapshot or a marker's action must not act
  // for it.
  return found != activedQuests.end() && found->second == order;
}

void QuestSystem::FixedUpdate() {
  if (!working) return;
  engine::Vec3 position = EntityManager::Current()->GetCharacterEntityPosition(PlayerEntity::MainCharacterGUID());
  for (auto& order : Snapshot()) {
    if (!IsActive(order)) continue;
    auto& task = *order->CurrentTask;
    // Only tasks of type 0 complete by reaching a point. One that waits for its conversation is
    // skipped, or each physics step spent near the point would complete it again.
    if (task.TypeEx != 0 || task.WaitActivate || task.worldWP != GameJudge::currentWorld) continue;
    const engine::Vec3* point = PointOf(*order->qData, task);
    // The limit is compared with the squared distance, so a maximalMagnitude of 9 means a reach of
    // 3 units, and exactly 3 units away does not count. A task without a point never completes
    // here.
    if (point && engine::SqrMagnitude(*point - position) < task.maximalMagnitude) QuestTaskCompleted(order);
  }
}

void QuestSystem::CountEvent(int type, const std::string& guid) {
  // Every order that was active when the event came counts it, also when an earlier one ends meanwhile.
  for (auto& order : Snapshot()) {
    if (!IsActive(order)) continue;
    auto& task = *order->CurrentTask;
    // A finished task waiting for its conversation takes no more events.
    if (task.TypeEx != type || task.WaitActivate || !engine::text::Contains(guid, task.target)) continue;
    task.currentCount += 1;
    // With three required, the first two events are stored as 1 and 2 and the third completes the
    // task. A requirement of 1 or less completes on the first event.
    if (task.currentCount >= task.countOfReqTarget) {
      QuestTaskCompleted(order);
      continue;
    }
    PlayerEntityOperator::ProgressQuest(order->IndexQuest, order->CurrentTaskIndex, task.currentCount);
    // Only type 2 announces its partial counts, as in "2 / 5"; the other counted type advances
    // without a banner.
    if (type == 2 && !Silenced(*order->qData)) {
      Banner(Text(order->qData->QDkey), Text(task.QTEkeyS) + " " + std::to_string(task.currentCount) + " / " +
                                            std::to_string(task.countOfReqTarget));
    }
  }
}

void QuestSystem::CheckAndFillQuestLogByUseInteractive(const std::string& guid) { CountEvent(1, guid); }

void QuestSystem::CheckAndFillQuestLogByDead(const std::string& guid) { CountEvent(2, guid); }

void QuestSystem::CheckAndFillQuestLogByGetItem(const std::string& key, int count) {
  for (auto& order : Snapshot()) {
    if (!IsActive(order)) continue;
    auto& task = *order->CurrentTask;
    if (task.TypeEx != 3 || task.WaitActivate || !engine::text::Contains(key, task.target)) continue;
    // The count passed in is compared whole and not added up: with 5 required, calls with 2 and
    // then 3 complete nothing, while one call with 5 does. Nothing is stored for a partial amount.
    if (task.countOfReqTarget <= count) QuestTaskCompleted(order);
  }
}

// Takes the order by value, which keeps it alive even when the completion removes it from both
// containers.
void QuestSystem::QuestTaskCompleted(OrderRef order) {
  auto& task = *order->CurrentTask;
  // Set before anything else, so the checks leave the task alone while its marker waits to be
  // used.
  task.WaitActivate = true;
  // A nonzero ShowDialogue skips the marker and its conversation; zero is the value that leads to
  // them.
  if (task.ShowDialogue != 0) {
    CompletionStep(order);
    return;
  }
  const engine::Vec3* point = PointOf(*order->qData, task);
  engine::Object* object = questProvider && !questProvider->DialogTrigger.empty()
                               ? engine::Templates::Instantiate(questProvider->DialogTrigger)
                               : nullptr;
  auto* marker = object ? object->GetComponent<InteractiveQuestStartDialogue>() : nullptr;
  if (!marker || !point) {
    // Without a marker there is nobody to talk to: the task completes at once.
    if (object) engine::Object::Destroy(object);
    CompletionStep(order);
    return;
  }
  engine::Ref<InteractiveQuestStartDialogue> handle(marker);
  // The handle is kept twice: DestroyMarker reaches it through the order, and FlushData through
  // the system's list after the orders are gone.
  order->dialogTrigger = handle;
  dialogTrigger.push_back(handle);
  engine::Ref<QuestSystem> self(this);
  // The action runs much later, when the marker is used, so it looks up the system again and
  // checks that the quest still runs before doing anything.
  marker->SetActionUse(point->x, point->y, point->z, engine::Action<>([self, order, handle] {
                         QuestSystem* system = self.Get();
                         if (!system || !system->IsActive(order)) return;
                         // A used marker leaves the list of unused ones, but the order keeps its
                         // handle so that DestroyMarker can still remove the object at the next
                         // step.
                         std::erase(system->dialogTrigger, handle);
                         auto& used = *order->CurrentTask;
                         if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>()) {
                           dialogue->SetTextPull(used.authorData, used.showdata, engine::Action<>([self, order] {
                                                   // The task advances only after the dialogue's text
                                                   // has run through. The quest may end in the
                                                   // meantime, which CompletionStep checks for itself.
                                                   if (QuestSystem* again = self.Get()) again->CompletionStep(order);
                                                 }));
                         } else {
                           system->CompletionStep(order);
                         }
                       }));
}

void QuestSystem::CompletionStep(OrderRef order) {
  // A quest cancelled meanwhile grants nothing.
  if (!IsActive(order)) return;
  int tasks = static_cast<int>(order->qData->taskExecution.size());
  // With three tasks, index 0 moves on to 1, while index 2 is the last and ends the quest with its
  // reward.
  if (order->CurrentTaskIndex + 1 >= tasks) {
    int next = order->qData->AutoAddNextQuest;
    RemoveQuest(order->IndexQuest, true, false);
    // The follow-up is taken after the removal, because AddNewQuest refuses an active id; a quest
    // naming itself as its successor could not restart otherwise. -1 means there is no follow-up.
    if (next != -1) AddNewQuest(next, 0);
    return;
  }
  SetQuestProgress(order->IndexQuest, order->CurrentTaskIndex + 1, 0, false);
}

void QuestSystem::DestroyMarker(QuestExecutionOrder& order) {
  if (auto* marker = order.dialogTrigger.Get()) {
    marker->Disable();
    // The list entry is found by the order's handle, so it has to be erased before the handle is
    // reset below.
    std::erase(dialogTrigger, order.dialogTrigger);
    engine::Object::Destroy(&marker->GetObject());
  }
  order.dialogTrigger.Reset();
}

void QuestSystem::SetQuestProgress(int id, int progress, int counter, bool silent) {
  auto found = activedQuests.find(id);
  if (found == activedQuests.end()) return;
  OrderRef order = found->second;
  auto task = TaskOf(*order->qData, progress);
  // A progress outside the task list changes nothing: the current task and its marker stay.
  if (!task) return;
  // The marker belongs to the task being left; if it stayed, using it would complete the task that
  // comes next.
  DestroyMarker(*order);
  order->CurrentTask = task;
  order->CurrentTaskIndex = progress;
  task->WaitActivate = false;
  task->currentCount = counter;
  DefinePrepareTask(*task);
  if (silent) return;
  if (!Changed.Empty()) {
    PushTrackerPoints();
    Changed.Raise(true);
  }
  // Stored before the notification setting is looked at, so a quest with silenced banners still
  // saves its progress.
  PlayerEntityOperator::ProgressQuest(id, progress, counter);
  if (Silenced(*order->qData)) return;
  // The first task has no finished one before it, so the banner names it alone; later steps name
  // the finished task and then the new one.
  if (progress == 0) {
    Banner(Text(task->QTEkeyS), "");
  } else {
    auto previous = TaskOf(*order->qData, progress - 1);
    Banner(Text("EvqvCmp") + " " + (previous ? Text(previous->QTEkeyS) : std::string()), Text(task->QTEkeyS));
  }
}

void QuestSystem::RemoveQuest(int id, bool reward, bool canceled) {
  auto found = activedQuests.find(id);
  if (found == activedQuests.end()) return;
  // A copy of the pointer: the quest reference below and the final cleanup need the order after
  // the map entry is erased.
  OrderRef order = found->second;
  const QuestData& quest = *order->qData;
  PlayerEntityOperator::RemoveQuest(id, quest.Repeatable, canceled);
  if (reward) {
    if (id == 39 || id == 40 || id == 41) {
      if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(Text("cl_warn"));
    }
    if (quest.exp > 0) {
      // The scaled amount is cut, not rounded: 15 exp at a rate of 1.5 gives 22.5 and pays 22.
      float scaled = static_cast<float>(quest.exp) * CharacterStaticInfo::ExpQVRate;
      PlayerEntityOperator::AddExp(static_cast<std::uint32_t>(engine::TruncToInt(scaled)), true);
    }
    if (quest.gold != 0) PlayerEntityOperator::AddGold(static_cast<std::uint32_t>(quest.gold));
    std::string first;
    if (!quest.idsReward.empty()) {
      PlayerEntityOperator::AddItemsInInventory(quest.idsReward, quest.countsReward, true);
      first = Text("EvqvInv");
    }
    Banner(Text("EvqvCmp") + " " + Text(quest.QDkey), first);
    // The list must not be empty, since the loop below ends only when an item has been given.
    if (quest.randomReward && !quest.randomRewardIds.empty()) {
      bool given = false;
      // Goes over the list again and again until one draw hits, so exactly one item is given.
      // Every pass starts at the front, which makes earlier ids somewhat more likely than later
      // ones.
      while (!given) {
        for (std::uint32_t candidate : quest.randomRewardIds) {
          if (engine::Random::Range(0, 10) == 2) {
            PlayerEntityOperator::AddItemInInventory(candidate, 0, 1, true);
            given = true;
            break;
          }
        }
      }
    }
  }
  // Its marker goes with it: using it later would complete a quest that no longer runs.
  DestroyMarker(*order);
  std::erase(executionList, order);
  activedQuests.erase(id);
  // Pushed after the order has left the list, so the tracker no longer receives its mark.
  PushTrackerPoints();
  Changed.Raise(false);
}

void QuestSystem::AddNewQuest(int id, int progress) {
  std::set<int> tried;
  // Each id is tried once. If 5 leads to 8 and 8 back to 5, the second insert of 5 fails and the
  // loop ends instead of circling forever.
  while (tried.insert(id).second) {
    // An alternative that is already active ends the search; nothing further along the chain is
    // tried.
    if (activedQuests.count(id)) return;
    if (!questProvider || !questProvider->Get(id)) return;
    if (CheckCanBeGetted(id)) {
      // Stored before the order is made, because AddQuestOrder may complete a boss task at once,
      // and that completion updates or removes the stored entry.
      PlayerEntityOperator::ProgressQuest(id, progress, 0);
      AddQuestOrder(id, progress, 0, false);
      return;
    }
    id = questProvider->Get(id)->AlternativeQIndex;
    // The requested progress applied to the quest first asked for; an alternative starts at its
    // first task.
    progress = 0;
  }
  engine::Log::Warning("The alternatives of quest {} lead back to one another; none is taken", id);
}

bool QuestSystem::CheckCanBeGetted(int id) const {
  auto quest = questProvider ? questProvider->Get(id) : nullptr;
  if (!quest) return false;
  // -1 means no limit. With a limit of 12 the quest can be taken at progress 11 but no longer at
  // 12.
  if (quest->progressConflict != -1 && PlayerEntityOperator::Progress >= quest->progressConflict) return false;
  if (quest->bossConflict == -1) return true;
  return !BossBeaten(quest->bossConflict);
}

// NPC quest pools

std::vector<bool> QuestSystem::GetAvaliableQuests(const std::vector<int>& ids) const {
  const auto& completed = PlayerEntityOperator::CompletedQuests();
  std::vector<bool> available;
  for (int id : ids) {
    bool done = std::find(completed.begin(), completed.end(), id) != completed.end();
    // One flag per id in the same order, which ShowQuestPool relies on when it reads them by
    // index.
    available.push_back(!done && !activedQuests.count(id));
  }
  return available;
}

bool QuestSystem::FindEquals(const std::vector<int>& ids, const std::vector<int>& other) {
  for (int id : ids)
    if (std::find(other.begin(), other.end(), id) != other.end()) return false;
  return true;
}

bool QuestSystem::CheckAvailQvTree(const std::vector<int>& ids, const std::vector<int>& completed,
                                   const std::vector<int>& active) {
  // One quest of the tree completed or active closes the whole tree: ids 3 and 4 with 4 completed
  // give false. An empty tree is available.
  return FindEquals(ids, completed) && FindEquals(ids, active);
}

void QuestSystem::ShowQuestPool(const std::string& speaker, const std::vector<std::string>& names,
                                const std::vector<std::vector<std::string>>& pages, const std::vector<int>& ids,
                                const std::vector<std::string>& opening, bool showaltafter) {
  auto available = GetAvaliableQuests(ids);
  std::vector<std::string> offeredNames;
  std::vector<std::vector<std::string>> offeredPages;
  std::vector<int> offeredIds;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!available[i]) continue;
    // The three offered lists grow together, with empty entries for missing names or pages, so
    // ShowQuests can index them without range checks.
    offeredIds.push_back(ids[i]);
    offeredNames.push_back(i < names.size() ? names[i] : std::string());
    offeredPages.push_back(i < pages.size() ? pages[i] : std::vector<std::string>());
  }
  if (offeredIds.empty()) {
    // The HUD first: showing it closes every open window, the line's own too.
    ShowHudOnce();
    if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>()) dialogue->SetTextOneShot(speaker, "noqv");
    return;
  }
  auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>();
  engine::Ref<QuestSystem> self(this);
  // Everything is captured by value, since the menu opens after the opening lines, when this call
  // and its arguments are long gone.
  engine::Action<> menu([self, speaker, offeredNames, offeredPages, offeredIds, showaltafter] {
    if (QuestSystem* system = self.Get())
      system->ShowQuests(speaker, offeredNames, offeredPages, offeredIds, showaltafter);
  });
  if (dialogue) {
    // The dialogue takes a speaker for each page, so the one name is repeated as often as there
    // are pages.
    dialogue->SetTextPull(std::vector<std::string>(opening.size(), speaker), opening, menu);
  } else {
    menu();
  }
}

void QuestSystem::ShowQuests(std::string speaker, std::vector<std::string> names,
                             std::vector<std::vector<std::string>> pages, std::vector<int> ids, bool showaltafter) {
  engine::Ref<QuestSystem> self(this);
  std::vector<std::string> captions;
  std::vector<engine::Action<>> actions;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    captions.push_back(Text(names[i]));
    int id = ids[i];
    std::vector<std::string> questPages = pages[i];
    // A button leads through three steps: the quest's pages, then the accept window, then the
    // answer. Each step starts the next from its callback and so carries copies of what the later
    // ones need.
    actions.push_back(engine::Action<>([self, speaker, names, pages, ids, showaltafter, id, questPages] {
      if (auto* menu = UISingleton::Current()->ShowPopUp<ShowBySelectedWindow>()) menu->Close();
      engine::Action<> take([self, speaker, names, pages, ids, showaltafter, id] {
        auto answer = engine::Action<bool>([self, speaker, names, pages, ids, showaltafter, id](bool accept) {
          QuestSystem* system = self.Get();
          if (!system) return;
          if (!accept) {
            ShowHud();
            return;
          }
          // The HUD before the quest: the quest's banner opens over it and stays.
          ShowHud();
          system->AddNewQuest(id, 0);
          if (!showaltafter) {
            if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>())
              dialogue->SetTextOneShot(speaker, "npcwait");
          } else {
            // Offers the pool again without the quest just taken, because ShowQuestPool filters
            // out active ones: from 3 and 4, taking 3 leaves 4.
            system->ShowQuestPool(speaker, names, pages, ids, {"qvsNxt"}, true);
          }
        });
        if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>()) {
          accept->Show(Text("npcQvAplW"), answer, Text("npcQvApl"));
        }
      });
      if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>()) {
        dialogue->SetTextPull(std::vector<std::string>(questPages.size(), speaker), questPages, take);
      } else {
        take();
      }
    }));
  }
  if (auto* menu = UISingleton::Current()->ShowPopUp<ShowBySelectedWindow>()) {
    menu->SetButtons(Text("npcQv"), captions, actions);
  }
}

void QuestSystem::PushTrackerPoints() {
  if (auto* tracker = horizontalTracker.Get()) tracker->PushMarks(executionList);
}

// Waiting

engine::Routine QuestSystem::WaitWorking(engine::Action<> action) {
  // Working turns false again on a flush or on Disable, so an action that waits then runs only
  // after the next complete load.
  co_await engine::Until([this] { return working; });
  action();
}

void QuestSystem::WaitForWorking(engine::Action<> action) {
  // Needs a current QuestSystem, since the waiting routine runs on it.
  QuestSystem* system = Current();
  system->StartRoutine(system->WaitWorking(action));
}

TARNMAIN_COMPONENT(QuestSystem);
