/*
 * Decides which client runs a mob and keeps the other copies in step with it.
 * Net_SetStreamComponent either creates an endpoint here, follows another client's or asks to take
 * it over, and TransferResult finishes that request. A following copy has its brain off and is
 * moved by FollowStream. When the owner's stream is destroyed, the order of the hate list settles
 * who inherits the mob, so the list has to be kept up on copies too.
 */
#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"

namespace {

/// The spell a mob with a second life casts when it comes back.
constexpr int kSecondLifeSpell = 15;
/// The carrier of a mob's endpoint.
constexpr const char* kMobCarrier = "syncCubeMOB";
/// How fast a copy glides toward the streamed position, per second.
constexpr float kGlide = 7;

}  // namespace

void AIEntity::Net_SetStreamComponent(::StreamComponent* stream) {
  if (PhotonManager::WeAreJoined) {
    ControllableCharacter::Net_SetStreamComponent(stream);
    return;
  }
  if (!stream) return SimulateHere();
  if (dead || GetCurrentState() != 0) return Follow(stream);
  // A live mob that fights here asks to go on fighting here.
  netTransferInProgress = true;
  stream->CanBeUsedAsMine();
}

void AIEntity::SimulateHere() {
  auto* photon = PhotonManager::Current();
  auto* made = photon ? photon->InstantiateCarrier(kMobCarrier) : nullptr;
  ControllableCharacter::Net_SetStreamComponent(made);
  // Comes after the base class has taken the endpoint. If none could be made, the base class is
  // given null and there is nothing to name.
  if (made) made->SetStreamerWithGuid(InfoComponent->GUID);
}

void AIEntity::Follow(::StreamComponent* stream) {
  ControllableCharacter::Net_SetStreamComponent(stream);
  stream->SecondPassAfterGUID();
  // The stream can outlive the mob, so the handler holds a reference that it checks and not a bare
  // pointer.
  engine::Ref<AIEntity> self(this);
  stream->OnDestroyed += [self](std::string owner) {
    if (auto* mob = self.Get()) mob->Net_CreateNewStream(owner);
  };
  if (AI_Behaviour) AI_Behaviour->BrainOff();
  EntityManager::Current()->Net_BeReadyOne();
  ClearByNetConnected();
}

void AIEntity::TransferResult(bool result, ::StreamComponent* stream) {
  if (!stream) return;
  if (!result) {
    netTransferInProgress = false;
    return Follow(stream);
  }
  engine::Ref<AIEntity> self(this);
  engine::Ref<::StreamComponent> endpoint(stream);
  // The transfer ends later, when mob or endpoint may be gone, so both are held as references and
  // looked up again inside.
  stream->TransferOwnerForMine([self, endpoint] {
    auto* mob = self.Get();
    if (!mob) return;
    // Goes to the base class directly: this class's own version would start the ownership request
    // over again.
    mob->ControllableCharacter::Net_SetStreamComponent(endpoint.Get());
    mob->netTransferInProgress = false;
    EntityManager::Current()->Net_BeReadyOne();
  });
  // A handler added by Follow would otherwise treat the end of this endpoint as the loss of a
  // foreign owner.
  stream->OnDestroyed.Clear();
}

void AIEntity::ClearByNetConnected() {
  engine::Log::Info("#4 ClearByNetConnected");
  CheckVisibilitySkin();
  EffectViewComponent->Destruct();
}

void AIEntity::NET_SetAndApplyHP(int hp, float curRespTime, std::vector<std::string> agrList,
                                 std::vector<int> damageList) {
  auto& health = *StatComponent->BaseTickElements[StatComponent::kHealth];
  health.SetCurrent(hp);
  if (AI_Behaviour) AI_Behaviour->BrainOff();
  if (hp <= 0) {
    // A second life turns a reported death into full health and one cast, and clearing the flag
    // makes the next report a real death.
    if (SecondLife) {
      health.SetCurrent(health.Max);
      ExecuteCastSpell(kSecondLifeSpell, 1, 0, nullptr);
      SecondLife = false;
    } else {
      ControllableCharacter::EntityDeath("-");
    }
  } else if (dead) {
    // The base revival is called directly because this class's version would clear penalty again,
    // strip the statuses and could switch the brain on.
    penalty = true;
    InfoComponent->RoutineCurrentEvent.Stop();
    net_latestTimeResp = kAlive;
    ControllableCharacter::ExecuteRessurection(true);
  }
  prepareFight = false;
  // Written after the revival above, so the peer's value replaces kAlive.
  net_latestTimeResp = curRespTime;
  // a peer's lists may differ in length or repeat a key: pair what is paired, first entry of a key wins
  net_hateDictionary.Clear();
  // Keys A, B, A with values 5, 3, 9, 1 give A 5 and B 3: the fourth value has no key and the
  // second A is dropped.
  std::size_t count = std::min(agrList.size(), damageList.size());
  for (std::size_t i = 0; i < count; ++i)
    if (HateIndex(agrList[i]) < 0) net_hateDictionary.Add(agrList[i], damageList[i]);
}

void AIEntity::Net_CreateNewStream(const std::string& whoBeingDown) {
  if (willbedestroyed) return;
  InfoComponent->sync = false;
  if (PhotonManager::Connected) {
    int index = HateIndex(whoBeingDown);
    if (index >= 0) net_hateDictionary.Erase(static_cast<std::size_t>(index));
    // The departed owner is erased first, then the front of the list is the heir. With A, me, B,
    // the loss of A leaves me in front and this client takes over; the loss of B leaves A in front
    // and it waits. An empty list lets any client go on.
    if (!net_hateDictionary.empty() && net_hateDictionary.front().first != PlayerEntity::MainCharacterGUID()) return;
    Net_InheritStream();
    return;
  }
  if (dead) return;
  Brain(true);
  prepareFight = false;
  net_hateDictionary.Clear();
  FindNearestTargets();
}

void AIEntity::Net_InheritStream() {
  SimulateHere();
  // A mob not marked alive gets its endpoint but no brain, and its running event is stopped.
  if (net_latestTimeResp != kAlive) {
    InfoComponent->RoutineCurrentEvent.Stop();
    return;
  }
  if (net_hateDictionary.empty()) {
    FindNearestTargets();
  } else {
    // Copied because RecalcMobAgr sorts the list and raises an event while it still holds the guid
    // by reference.
    std::string top = net_hateDictionary.front().first;
    RecalcMobAgr(top);
  }
  Brain(true);
}

void AIEntity::Offline_Prepare() {
  if (!dead) {
    const std::string& me = PlayerEntity::MainCharacterGUID();
    bool mine = HateIndex(me) >= 0;
    // Rewards are withheld only if the player shared the fight: a list of me and B sets it, me
    // alone or B alone does not. The player then stays on the list with 1 point.
    penalty = mine && net_hateDictionary.size() > 1;
    prepareFight = false;
    net_hateDictionary.Clear();
    if (mine) net_hateDictionary.Add(me, 1);
  }
  ControllableCharacter::Offline_Prepare();
}

void AIEntity::Offline_Ready() {
  if (dead) return;
  InfoComponent->CurrentlyEventsLocked = false;
  if (AI_Behaviour) AI_Behaviour->FixNavigator();
  Brain(true);
  SkinComponent->SetActiveAgrColliderPawn(false);
  SkinComponent->SetActiveAgrColliderPawn(true);
}

void AIEntity::FollowStream() {
  auto* stream = StreamComponent.Get();
  if (!stream) return;
  auto& movement = *MovementComponent;
  // nothing has come from the owner yet
  if (stream->streamVector == GameJudge::kNoStreamPosition) return;
  movement.RotateTransform(stream->streamRotation, 1);
  // A height of 0 or less is ignored and the present collider is kept.
  if (stream->getColliderHeight.y > 0)
    movement.SetColliderHeight({stream->getColliderHeight.x, stream->getColliderHeight.y});
  engine::Vec3 target = stream->streamVector;
  // Small gaps are glided over, while a gap of tpDist or more is jumped in one step.
  if (movement.CheckDistanceToPoint(target) < tpDist) {
    // Each step covers a share of the remaining way: a step of 0.02 s gives 0.14. The clamp keeps
    // a step longer than a seventh of a second from overshooting the target.
    lerpedPos =
        glm::mix(movement.CurrentPosition(), target, std::clamp(engine::Time::FixedStep() * kGlide, 0.0f, 1.0f));
    movement.LerpingForceSetPosition(lerpedPos);
  } else {
    movement.ForceSetPosition(target);
  }
  // Runs after the body has moved, so the agent is brought along from the new position.
  if (AI_Behaviour) AI_Behaviour->ForceMoveNavAgent();
  if (!dead) StatusComponent->Execute(engine::Time::FixedStep());
}
