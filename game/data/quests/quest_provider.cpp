/*
 * Names the members of tasks and quests for a field visitor, which reaches the tasks through their
 * quest's list.
 */
#include "game/data/quests/quest_provider.hpp"

// The live counter currentCount and the flag WaitActivate are left out, because they are run-time
// state and not part of the authored task; adding them here would mix progress into the catalog
// data.
void QTaskExecution::Fields(engine::FieldVisitor& v) {
  v("QTEkey", QTEkey);
  v("QTEkeyS", QTEkeyS);
  v("TypeEx", TypeEx);
  v("target", target);
  v("countOfReqTarget", countOfReqTarget);
  v("waypoint", waypoint);
  v("indexWP", indexWP);
  v("worldWP", worldWP);
  v("maximalMagnitude", maximalMagnitude);
  v("autoFillBoss", autoFillBoss);
  v("autoFillBosses", autoFillBosses);
  v("ShowDialogue", ShowDialogue);
  v("showdata", showdata);
  v("authorData", authorData);
  v("typeDefine", typeDefine);
  v("worldDefine", worldDefine);
  v("defineGuid", defineGuid);
  v("defineSub", defineSub);
  v("definebrain", definebrain);
  v("definereward", definereward);
  v("pointDefine", pointDefine);
  v("rotationDefine", rotationDefine);
}

// Unlike the task record, a quest has no run-time members, so the whole class is visited.
void QuestData::Fields(engine::FieldVisitor& v) {
  v("QDkey", QDkey);
  v("taskExecution", taskExecution);
  v("waypoint", waypoint);
  v("progressConflict", progressConflict);
  v("bossConflict", bossConflict);
  v("AlternativeQIndex", AlternativeQIndex);
  v("AutoAddNextQuest", AutoAddNextQuest);
  v("exp", exp);
  v("gold", gold);
  v("idsReward", idsReward);
  v("countsReward", countsReward);
  v("randomReward", randomReward);
  v("randomRewardIds", randomRewardIds);
  v("NotifyOpt", NotifyOpt);
  v("Special", Special);
  v("Repeatable", Repeatable);
}
