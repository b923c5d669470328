#include <algorithm>

#include "engine/core/log.hpp"

#include "game/app/entity_manager.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"

int AIEntity::HateIndex(const std::string& guid) const { return net_hateDictionary.Find(guid); }

void AIEntity::SortHate() {
  // The most hated first, ties in the order they came: a stable sort, by insertion, as the list is a handful long
  // and sorted again at every blow (the library's stable sort asks for a buffer each time).
  auto& hate = net_hateDictionary;
  for (std::size_t i = 1; i < hate.size(); ++i) {
    std::size_t at = i;
    while (at > 0 && hate[at - 1].second < hate[i].second) --at;
    if (at != i) hate.MoveUp(i, at);
  }
}

void AIEntity::AgrBoxCallback(const std::string& guid, bool force) {
  auto* other = EntityManager::Current()->GetCharacterEntity(guid);
  if (!other || other->dead || other->InfoComponent->Team == InfoComponent->Team || other->brainDead) return;
  if (PhotonManager::WeAreJoined || brainDead || willbedestroyed) return;
  if (HateIndex(guid) < 0) net_hateDictionary.Add(guid, -static_cast<int>(net_hateDictionary.size()));
  if (prepareFight || !BrainExecutable() || GetCurrentState() == 0) return;
  InfoComponent->RoutineAgrCurrentEvent.Stop();
  prepareFight = true;
  InfoComponent->RoutineAgrCurrentEvent = EntityManager::Current()->StartRoutine(AgrRoutine(guid, force));
}

engine::Routine AIEntity::AgrRoutine(std::string guid, bool force) {
  if (waitTIme > 0) co_await engine::Seconds(waitTIme);
  co_await engine::NextFrame();
  waitTIme = -10;
  latestGuidAgrBoxCallback = guid;
  if (PhotonManager::WeAreJoined) co_return;
  if (SkinComponent->GetCharacterController()) SetCollision(true);
  WantFightCallback(guid, PlayerEntityOperator::IsNet ? force : true);
}

void AIEntity::RecalcMobAgr(const std::string& sender) {
  if (net_hateDictionary.size() <= 1) {
    if (HateIndex(sender) < 0) net_hateDictionary.Add(sender, static_cast<int>(net_hateDictionary.size()));
    if (WantFightMessage && !WantFightCallback.Empty()) WantFightCallback(sender, true);
    return;
  }
  // The sort brings the first of the most hated to the front: the top changes unless that is the front already.
  auto first = std::max_element(net_hateDictionary.begin(), net_hateDictionary.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
  bool topChanged = first != net_hateDictionary.begin();
  SortHate();
  const std::string& top = net_hateDictionary.front().first;
  bool targeted = AI_Behaviour ? top == AI_Behaviour->CurrentTargetGUID : top.empty();
  if (topChanged || !targeted) WantFightCallback(top, true);  // the event takes its own copy of the guid
}

void AIEntity::AddHateVal(const std::string& sender, int val) {
  if (OwnedHere()) {
    RecalcMobAgr(sender);  // the value does not raise the points
    return;
  }
  if (auto* stream = StreamComponent.Get()) stream->AddHate(sender, val);
}

void AIEntity::Net_ClearCustomStr(const std::string& cashedGUID) {
  if (PhotonManager::Connected) {
    if (RemoteCopy()) return;
    int index = HateIndex(cashedGUID);
    if (index >= 0 && net_hateDictionary.size() >= 2) {
      std::string previousTop = net_hateDictionary.front().first;
      net_hateDictionary.Erase(static_cast<std::size_t>(index));
      SortHate();
      // The event takes its own copy of the guid: what its handlers do to the list cannot reach it.
      if (net_hateDictionary.front().first != previousTop) WantFightCallback(net_hateDictionary.front().first, true);
      return;
    }
    prepareFight = false;
    AfterAttack();
    net_hateDictionary.Clear();
    FindNearestTargets();
    return;
  }
  if (dead) return;
  InfoComponent->IgnoreIncomeDamage = false;
  Brain(true);
  prepareFight = false;
  net_hateDictionary.Clear();
  FindNearestTargets();
}

void AIEntity::FindNearestTargets() {
  if (SkinComponent->WrapperNullOrEmpty() || RemoteCopy()) return;
  if (AI_Behaviour) AI_Behaviour->FixNavigator();
  SkinComponent->SetActiveAgrColliderPawn(false);
  SkinComponent->SetActiveAgrColliderPawn(true);
  if (net_hateDictionary.empty() && GetCurrentState() == 0) AI_Behaviour->Cancel();
}
