#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"

/// The kinds of task.
enum class QuestTaskType { Reach = 0, Use = 1, Kill = 2, GetItem = 3 };

/// One task of a quest. Its last two fields are run-time state: a quest is active at most once, so its task records
/// carry its live counter and waiting flag.
class QTaskExecution {
 public:
  /// Text key of the task's line in the quest log.
  std::string QTEkey;
  /// Text key of the task's banner text.
  std::string QTEkeyS;
  /// 0 reach a waypoint, 1 use an interactive object, 2 kill, 3 get an item.
  std::int32_t TypeEx = 0;
  /// Looked for inside the GUID of the killed entity, the used object or the item key.
  std::string target;
  std::int32_t countOfReqTarget = 1;
  /// The task shows a compass mark.
  bool waypoint = false;
  /// Index of the task's point in the quest's `waypoint` list.
  std::int32_t indexWP = 0;
  std::int32_t worldWP = 0;
  /// Reach radius, compared with the squared distance.
  float maximalMagnitude = 15;
  bool autoFillBoss = false;
  std::int32_t autoFillBosses = 0;
  /// 0: completing needs a conversation at the task's point; otherwise the task completes at once.
  std::int32_t ShowDialogue = -1;
  std::vector<std::string> showdata;
  std::vector<std::string> authorData;
  /// Entity set-up when the task becomes current: 1 create, 2 create or move, -1 and -2 remove.
  std::int32_t typeDefine = 0;
  std::int32_t worldDefine = 0;
  std::string defineGuid;
  /// "a": side 0; anything else: side 1.
  std::string defineSub;
  bool definebrain = false;
  bool definereward = false;
  engine::Vec3 pointDefine{0};
  engine::Vec3 rotationDefine{0};

  std::int32_t currentCount = 0;
  bool WaitActivate = false;

  void Fields(engine::FieldVisitor& v);
};

/// One quest; its index in the catalog is the quest id.
class QuestData {
 public:
  /// Text key of the quest's name.
  std::string QDkey;
  std::vector<std::shared_ptr<QTaskExecution>> taskExecution;
  std::vector<engine::Vec3> waypoint;
  /// When not -1, the quest cannot be taken once the world progress value is at least this.
  std::int32_t progressConflict = -1;
  /// When not -1, the quest cannot be taken once this boss is beaten.
  std::int32_t bossConflict = -1;
  std::int32_t AlternativeQIndex = 0;
  std::int32_t AutoAddNextQuest = -1;
  std::int32_t exp = 0;
  std::int32_t gold = 0;
  std::vector<std::uint32_t> idsReward;
  std::vector<std::int32_t> countsReward;
  bool randomReward = false;
  std::vector<std::uint32_t> randomRewardIds;
  /// false: main quest; true: optional quest.
  bool NotifyOpt = false;
  bool Special = false;
  bool Repeatable = false;

  void Fields(engine::FieldVisitor& v);
};

/// The quest ids of one story branch, in node order; at most one of them stays active.
class QuestBranches {
 public:
  std::vector<std::int32_t> questNodes;
  void Fields(engine::FieldVisitor& v) { v("questNodes", questNodes); }
};

/// The quest catalog. Its task records carry run-time state, so it is never shared as constant.
class QuestProvider {
 public:
  std::vector<std::shared_ptr<::QuestData>> QuestData;
  std::vector<QuestBranches> questBranches;
  /// Template of the dialogue marker placed where a task needs a conversation.
  std::string DialogTrigger;

  /// The quest of that id; none outside the catalog.
  std::shared_ptr<::QuestData> Get(int id) const {
    return id >= 0 && id < static_cast<int>(QuestData.size()) ? QuestData[id] : nullptr;
  }

  void Fields(engine::FieldVisitor& v) {
    v("QuestData", QuestData);
    v("questBranches", questBranches);
    v("DialogTrigger", DialogTrigger);
  }
};

/// A list of text keys; loaded and kept, read by nothing.
class DialogueProvider {
 public:
  std::vector<std::string> keys;
  void Fields(engine::FieldVisitor& v) { v("keys", keys); }
};
