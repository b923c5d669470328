// The endpoint itself: its link to the view, the pose, arrival checks, binding and ownership of mobs.
#include "game/online/stream_component.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/remote_calls.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "services/rooms/room_client.hpp"

namespace rooms = services::rooms;

namespace {
/// The brain state in which a mob fights.
constexpr int kCombatState = 0;

// Maps by name and not by a cast, so the two enums need not share their numbering.
rooms::RpcTarget WireTarget(CallTarget target) {
  switch (target) {
    case CallTarget::Others: return rooms::RpcTarget::Others;
    case CallTarget::All: return rooms::RpcTarget::All;
    case CallTarget::Owner: return rooms::RpcTarget::Owner;
    case CallTarget::Master: return rooms::RpcTarget::Master;
    case CallTarget::One: return rooms::RpcTarget::One;
  }
  return rooms::RpcTarget::Others;
}

bool Finite(float v) { return std::isfinite(v); }

// A null entity gives null as well, so the result of Entity() can go in untested.
AIEntity* MobOf(CharacterEntity* entity) { return dynamic_cast<AIEntity*>(entity); }
}  // namespace

void StreamComponent::Fields(engine::FieldVisitor& v) { v("wantMessage", wantMessage); }

void StreamComponent::SetLink(std::shared_ptr<NetViewLink> link) { link_ = std::move(link); }

// Without a link the answer is false, so an unlinked endpoint takes the follower's branch and Send
// then drops what it tries to send.
bool StreamComponent::IsMine() const { return link_ && link_->IsMine(); }

// Actor 0 is nobody; without that test an ownerless view in a room without a master would compare
// equal and count as the host's.
bool StreamComponent::IsHost() const { return link_ && link_->Owner().actor != 0 && link_->Owner() == link_->Master(); }

// Returns a reference, so the unset case needs a string that outlives the call. Copy the result if
// cashedGUID may change while it is in use.
const std::string& StreamComponent::Guid() const {
  static const std::string none;
  return cashedGUID ? *cashedGUID : none;
}

StreamComponent::PlayerRef StreamComponent::LocalPlayer() const { return link_ ? link_->Local() : PlayerRef{}; }

// Looks the entity up afresh on each call, because it may be registered later than the endpoint or
// leave before it. Callers must test for null.
CharacterEntity* StreamComponent::Entity() const {
  if (!cashedGUID) return nullptr;
  return EntityManager::Current()->GetCharacterEntity(*cashedGUID);
}

// An unknown name or a missing link ends the call silently. A named receiver overrides the table:
// SetDefence sent by SendDefence goes to the table's target, while the same call sent by
// GetDefence reaches just the player who asked.
void StreamComponent::Send(const char* name, rooms::NetValues args, PlayerRef one) {
  const RemoteCall* call = FindRemoteCall(name);
  if (!call || !link_) return;
  // An answer names its one receiver; everything else goes where the table says.
  link_->Send(name, one.actor != 0 ? rooms::RpcTarget::One : WireTarget(call->target), std::move(args), one);
}

// The pose.

void StreamComponent::SetTransformValues(engine::Vec3 position, engine::Quat rotation) {
  streamVector = position;
  streamRotation = rotation;
}

void StreamComponent::SetAnimatorAxis(float vertical, float horizontal) {
  getLastVertical = vertical;
  getLastHorizontal = horizontal;
}

void StreamComponent::SetColliderHeight(engine::Vec2 shape) { getColliderHeight = shape; }

// ReadStream takes the values back in this same order, so a change here must be made there too.
void StreamComponent::WriteStream(rooms::NetValues& out) const {
  out.emplace_back(streamVector);
  out.emplace_back(streamRotation);
  out.emplace_back(getLastVertical);
  out.emplace_back(getLastHorizontal);
  out.emplace_back(getColliderHeight);
}

// A value is stored as soon as it has passed, so a bad pose is applied in part. With a NaN as the
// second axis, position, rotation and vertical axis are new while the horizontal axis and the
// shape keep their former values.
void StreamComponent::ReadStream(rooms::StreamReader& reader) {
  engine::Vec3 position;
  if (!reader.Read(position) || !Finite(position.x) || !Finite(position.y) || !Finite(position.z)) return;
  streamVector = position;
  engine::Quat rotation;
  if (!reader.Read(rotation) || !Finite(rotation.x) || !Finite(rotation.y) || !Finite(rotation.z) ||
      !Finite(rotation.w))
    return;
  streamRotation = rotation;
  float axis = 0;
  if (!reader.Read(axis) || !Finite(axis)) return;
  getLastVertical = axis;
  if (!reader.Read(axis) || !Finite(axis)) return;
  getLastHorizontal = axis;
  engine::Vec2 shape;
  if (!reader.Read(shape) || !Finite(shape.x) || !Finite(shape.y)) return;
  getColliderHeight = shape;
}

// Arrival of calls.

void StreamComponent::Receive(const rooms::RpcCall& call) {
  const RemoteCall* entry = FindRemoteCall(call.name);
  // The name comes from the network and may have any length, so the log shows at most 64
  // characters of it.
  auto drop = [&call](const std::string& why) {
    engine::Log::Warning("Dropped the call \"{}\" from player {}: {}", call.name.substr(0, kMaxGuidText),
                         call.sender.actor, why);
  };
  if (!entry) return drop("no such call");
  if (!link_) return drop("the view has no link");
  CallOrigin origin;
  origin.mine = link_->IsMine();
  origin.senderOwnsView = call.sender.actor != 0 && call.sender.Ref() == link_->Owner();
  origin.senderIsMaster = call.sender.actor != 0 && call.sender.Ref() == link_->Master();
  origin.localIsMaster = link_->Local().actor != 0 && link_->Local() == link_->Master();
  // Must come before apply, which decodes the parameters by kind. The side matters too: operations
  // choose their branch by ownership, so a call on the wrong side would be sent again or ignored.
  if (auto why = CheckRemoteCall(*entry, call.args, origin)) return drop(*why);
  entry->apply(*this, call);
}

// Starting and destruction.

void StreamComponent::Start() {
  if (!link_) return;
  if (wantMessage)
    StartPlayer();
  else
    StartMob();
}

void StreamComponent::StartPlayer() {
  // A player's GUID is its owner's nickname, so it is known at once; a mob's follower has to ask
  // for it through SetGUID.
  cashedGUID = link_->Nickname(link_->Owner());
  if (IsHost())
    if (auto* photon = PhotonManager::Current()) photon->hostGUID = *cashedGUID;
  if (IsMine()) return;
  GetCharacterData(LocalPlayer());
  // On another player's endpoint this sends, so the master hands its own progress to the owner of
  // each player endpoint that starts on it.
  if (link_->Local() == link_->Master())
    SetGlobalProgress(PlayerEntityOperator::Progress, PlayerEntityOperator::weKnowBossProgress);
}

void StreamComponent::StartMob() {
  if (IsMine()) return;
  SetGUID(LocalPlayer());
}

void StreamComponent::Destroy() {
  if (link_)
    link_->Destroy();
  else
    engine::Object::Destroy(&GetObject());
}

void StreamComponent::OnDestroy() {
  if (!link_) return;
  // From here on IsMine is false and Send does nothing, and a second run stops at the test above.
  link_.reset();
  // The consequences run after the frame: they destroy entities and labels, and may make new carriers, which must
  // not happen while the scene frees what was destroyed.
  if (wantMessage) {
    if (!cashedGUID || *cashedGUID == PlayerEntity::MainCharacterGUID()) return;
    // The component may be gone when the deferred call runs, so the call holds copies and not this
    // endpoint.
    std::string guid = *cashedGUID;
    AppHelper::Current()->DeferredInvoke([guid] { EntityManager::Current()->OnDisconnectedCharacter(guid); });
    return;
  }
  // An empty owner marks a takeover granted to this client, and then the callbacks must not run.
  // An unset owner does pass, and reaches them as an empty string.
  if (cashedOwnerID && cashedOwnerID->empty()) return;
  auto* registry = EntityManager::Current();
  if (!registry->Net_ObjectsSynced()) registry->Net_BeReadyOne();
  std::string owner = cashedOwnerID.value_or("");
  auto callbacks = OnDestroyed;
  AppHelper::Current()->DeferredInvoke([callbacks, owner] { callbacks(owner); });
}

// Binding a mob endpoint to its mob.

void StreamComponent::SetGUID(PlayerRef wantreciveve) {
  // Sets nothing itself: the follower names itself as receiver, and the owner answers that player
  // with SetStreamerWithGuid.
  if (!IsMine()) return Send("SetGUID", {wantreciveve});
  Send("SetStreamerWithGuid", {Guid()}, wantreciveve);
}

void StreamComponent::SetStreamerWithGuid(const std::string& guid) {
  cashedGUID = guid;
  if (IsMine()) return;
  cashedOwnerID = link_->Nickname(link_->Owner());
  // The owner may not know its mob's GUID yet; then nothing is registered and no confirmation goes
  // back.
  if (guid.empty()) return;
  auto* registry = EntityManager::Current();
  if (registry->StreamersForViewerSetted)
    registry->SetStreamComponentForCharacter(guid, this);
  else
    registry->InsertStreamersQueue(guid, this);
  Created = true;
  Send("CheckCreatedIfWanted");
}

void StreamComponent::CheckCreatedIfWanted() {
  if (!IsMine()) return Send("CheckCreatedIfWanted");
  Created = true;
}

// Takeover of a mob.

void StreamComponent::CanBeUsedAsMine() {
  // Drops the completion of an earlier request, so it cannot run for this one.
  transfered = nullptr;
  if (IsMine()) return;
  Send("CanBeUsedFromOther", {LocalPlayer()});
}

void StreamComponent::CanBeUsedFromOther(PlayerRef pl) {
  if (!IsMine()) return Send("CanBeUsedFromOther", {pl});
  auto* mob = MobOf(Entity());
  if (!mob) return;
  auto* skin = mob->SkinComponent.get();
  // Refuses while the mob is drawn here, fights or is dead. The null test of the skin must stay
  // first, since the later terms read through it.
  bool refuse =
      !skin || !skin->GetRenderCaller() || skin->Renderable || mob->GetCurrentState() == kCombatState || mob->dead;
  if (refuse) return Send("AnswerTransfer", {false}, pl);
  // Set before the endpoint goes, because OnDestroy hands this nickname to the callback added
  // below.
  cashedOwnerID = link_->Nickname(pl);
  Send("AnswerTransfer", {true}, pl);
  engine::Ref<AIEntity> former(mob);
  OnDestroyed += [former](std::string owner) {
    if (auto* copy = former.Get()) copy->Net_CreateNewStream(owner);
  };
  mob->Brain(false);
}

void StreamComponent::AnswerTransfer(bool result) {
  if (IsMine()) return;
  if (auto* mob = MobOf(Entity())) mob->TransferResult(result, this);
  // Makes OnDestroy skip its callbacks for this endpoint; a refusal keeps the old owner's
  // nickname.
  if (result) cashedOwnerID = "";
}

void StreamComponent::TransferOwnerForMine(engine::Action<> done) {
  // The flag and the completion are stored before the request, so an answer given within
  // RequestOwnership still finds them.
  registeredForOwnership_ = true;
  transfered = std::move(done);
  if (link_) link_->RequestOwnership();
}

void StreamComponent::OwnershipTransferred(PlayerRef) {
  if (!registeredForOwnership_) return;
  registeredForOwnership_ = false;
  if (!transfered) return;
  // Moved out and cleared before it runs, so the completion may start another takeover without
  // having its new value erased afterwards.
  auto done = std::move(transfered);
  transfered = nullptr;
  done();
}

// Following a mob and its state.

void StreamComponent::SecondPassAfterGUID() {
  if (!IsMine()) GetStatsAI(LocalPlayer());
}

void StreamComponent::GetStatsAI(PlayerRef wantreciveve) {
  if (!IsMine()) return Send("GetStatsAI", {wantreciveve});
  auto* mob = MobOf(Entity());
  if (!mob) return;
  int hp = mob->StatComponent->BaseTickElements[StatComponent::kHealth]->Current;
  Send("SetState", {hp, mob->net_latestTimeResp, mob->Net_GetAgrListStr(), mob->Net_GetAgrListInt()}, wantreciveve);
  // Sent directly, since SendLockTarget would hold back a GUID that has not changed, and the
  // newcomer has not seen it.
  Send("SendLockTarget", {latestLockGUID}, wantreciveve);
}

void StreamComponent::SetState(int hp, float curRespTime, std::vector<std::string> agrList,
                               std::vector<std::int32_t> damageList) {
  if (IsMine()) return;
  // The lists are parallel: entry i of one belongs to entry i of the other. Three names with two
  // amounts are dropped whole.
  if (agrList.size() != damageList.size()) {
    engine::Log::Warning("Dropped a mob state whose hate lists differ in length");
    return;
  }
  if (auto* mob = MobOf(Entity())) mob->NET_SetAndApplyHP(hp, curRespTime, std::move(agrList), std::move(damageList));
}

TARNMAIN_COMPONENT(StreamComponent);
