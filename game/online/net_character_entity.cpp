/*
 * Moves and shows the local copy of another player's character. ExecuteUpdate picks by squared
 * distance whether the copy is switched on and feeds the animator, and ExecutePhysic places and
 * turns the body from the latest stream values. Both do nothing until InfoComponent->Sync() holds,
 * and the stream arrives through Net_SetStreamComponent. SetSide and Destroy keep PhotonManager's
 * side lists in step with the copy's life. The drawHp flag is shared by several methods so that
 * the HUD label is added and removed in pairs.
 */
#include "game/online/net_character_entity.hpp"

#include "engine/core/time.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/components/time_render_component.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"

namespace {
/// The copy's health is shown on a scale of this many points; the owner's reports set it.
constexpr int kDisplayHealth = 10000;
/// The quest target that counts player kills.
constexpr const char* kPlayerKillTarget = "Net_Player";
constexpr float kAnnounceSeconds = 2;
/// How fast the copy closes on its streamed position, per second.
constexpr float kFollowRate = 7;

CharacterEntity* MainCharacter() {
  return EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
}
}  // namespace

// The health element is dereferenced at once, so an empty container has to be ruled out first. The
// maximum is raised before the points are added.
NetCharacterEntity::NetCharacterEntity() {
  InfoComponent->Local = false;
  if (!StatComponent->BaseTickElements.empty()) {
    auto& health = StatComponent->BaseTickElements[StatComponent::kHealth];
    health->ChangeMaxValue(kDisplayHealth);
    health->AddCurrent(kDisplayHealth);
  }
  // Without a main character that has an appearance, the reference stays empty and
  // SqrDistanceToMain reports a distance that counts as far.
  if (auto* main = MainCharacter(); main && main->SkinComponent)
    mainPlayerTransform = main->SkinComponent->GetTransformWrapper();
}

// While a stream is held, later calls change nothing, not even with null. The leading :: in the
// parameter names the class, because the member of the same name hides it here.
void NetCharacterEntity::Net_SetStreamComponent(::StreamComponent* stream) {
  if (StreamComponent) return;
  StreamComponent.Reset(stream);
  InfoComponent->sync = stream != nullptr;
}

void NetCharacterEntity::Net_OneSideDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 point,
                                           bool critical) {
  GettedDamage(sender, damage, disBalance, point, critical);
}

void NetCharacterEntity::Offline_Prepare() {
  DrawHp(false);
  CharacterEntity::Offline_Prepare();
}

// Nothing is added to this copy. Only the spell's MetaID travels, not the object, and without a
// stream or a spell the request is dropped.
void NetCharacterEntity::AddStackStatusSh(std::shared_ptr<MetaSpell> spell, int segment, int level,
                                          const std::string& sender) {
  if (auto* stream = StreamComponent.Get(); stream && spell)
    stream->SendAddStatusToHost(static_cast<int>(spell->MetaID), segment, level, sender);
}

float NetCharacterEntity::SqrDistanceToMain() const {
  auto* main = mainPlayerTransform.Get();
  // With the default limits this gives 10001, above both of them, so a switched-on copy goes off
  // and a switched-off one stays off.
  if (!main) return disableDistance + 1;
  return engine::SqrMagnitude(MovementComponent->CurrentPosition() - main->Position());
}

void NetCharacterEntity::ExecuteUpdate(float deltaTime) {
  if (!InfoComponent->Sync()) return;
  float distance = SqrDistanceToMain();
  // The gap between the two limits stops flicker at the border. At a squared distance of 9500 a
  // copy keeps whichever state it has; the defaults are about 95 units to switch on and 100 to
  // switch off.
  if (disabled) {
    if (distance < enableDistance) FullActive(true);
    return;
  }
  if (distance > disableDistance) FullActive(false);
  auto* stream = StreamComponent.Get();
  if (!stream) return;
  directForward = stream->getLastVertical;
  directSide = stream->getLastHorizontal;
  if (AnimatorComponent) AnimatorComponent->SetMoveValues(directForward, directSide);
  // DrawHp can fail while the HUD is not ready, so it is tried again at intervals. With frames of
  // 0.125 s the timer reads 0, 0.125, then 0.25, and the third call tries.
  if (timer > tickTimer) {
    timer = 0;
    if (!drawHp) DrawHp(true);
  } else {
    timer += deltaTime;
  }
}

void NetCharacterEntity::ExecutePhysic() {
  if (!InfoComponent->Sync()) return;
  auto* stream = StreamComponent.Get();
  if (!stream) return;
  // The position has to keep following even when switched off, as ExecuteUpdate measures from it
  // to decide when to switch on again.
  if (disabled) {
    MovementComponent->ForceSetPosition(stream->getLastPosition());
    return;
  }
  // Statuses and timed effects stop at death, while the pose below goes on following the stream.
  if (!dead) {
    if (StatusComponent) StatusComponent->Execute(engine::Time::FixedStep());
    if (TimeRenderComponent) TimeRenderComponent->Render(engine::Time::FixedStep());
  }
  engine::Quat rotation = stream->getLastRotation();
  // Until the first pose the rotation is all zeros, which names no rotation.
  if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0 || rotation.w != 0)
    MovementComponent->RotateTransform(rotation, 1);
  MovementComponent->SetColliderHeight({stream->getColliderHeight.x, stream->getColliderHeight.y});
  engine::Vec3 current = MovementComponent->CurrentPosition();
  engine::Vec3 target = stream->getLastPosition();
  // The limit is squared, so 4 means 2 units. With a fixed step of 0.02 s the factor is 7 x 0.02 =
  // 0.14: a gap of 1 unit shrinks to 0.86 in one step.
  if (engine::SqrMagnitude(target - current) < tpDist) {
    lerpedPos = engine::Lerp(current, target, kFollowRate * engine::Time::FixedStep());
    MovementComponent->LerpingForceSetPosition(lerpedPos);
  } else {
    MovementComponent->ForceSetPosition(target);
  }
  // Has to come before IkPush, which measures from mainPL. With no main character the last known
  // position stays in use.
  if (auto* main = MainCharacter()) mainPL = main->MovementComponent->CurrentPosition();
  IkPush();
  CharacterEntity::ExecutePhysic();
}

// Acts only when the limit is crossed, so ActiveIK is not called on every step. The default 35 is
// squared, about 5.9 units, and a distance of exactly 35 changes nothing.
void NetCharacterEntity::IkPush() {
  float distance = engine::SqrMagnitude(mainPL - MovementComponent->CurrentPosition());
  bool hasWrapper = SkinComponent && !SkinComponent->WrapperNullOrEmpty();
  if (ikDisabled && distance < ikdisabledsqr) {
    ikDisabled = false;
    if (hasWrapper) SkinComponent->ActiveIK(true);
  } else if (!ikDisabled && distance > ikdisabledsqr) {
    ikDisabled = true;
    if (hasWrapper) SkinComponent->ActiveIK(false);
  }
}

// The flag changes before the appearance is looked at, so a copy without one still starts or stops
// following in full.
void NetCharacterEntity::FullActive(bool enable) {
  if (!InfoComponent->Sync()) return;
  disabled = !enable;
  if (!SkinComponent) return;
  SkinComponent->FullActive(enable);
  // An appearance that is not Renderable gets no collision and no inverse kinematics, even when
  // the copy is switched on.
  bool solid = SkinComponent->Renderable && enable;
  MovementComponent->SetCCEnabled(solid);
  if (auto* controller = SkinComponent->GetCharacterController()) controller->SetEnabled(solid);
  if (!SkinComponent->WrapperNullOrEmpty()) SkinComponent->ActiveIK(solid);
}

// Each underscore in the text stands for the nickname: "_ left" with the nickname Bob becomes "Bob
// left". The inserted name is not scanned again, so its own underscores stay. Without localization
// the key itself is shown.
void NetCharacterEntity::AnnounceStatus(const char* key) const {
  auto localization = AppHelper::Localization();
  std::string text = localization ? localization->Text(key) : std::string(key);
  std::string shown;
  for (char c : text)
    if (c == '_')
      shown += InfoComponent->NickNameCharacter;
    else
      shown += c;
  PhotonManager::ShowStatus(shown, kAnnounceSeconds);
}

void NetCharacterEntity::SetSide(int team) {
  auto* stream = StreamComponent.Get();
  if (stream) stream->LoadDefence();
  if (SkinComponent) SkinComponent->SetOnCharWrapperOwnerGUID(InfoComponent->GUID);
  PhotonManager::AddToSide(InfoComponent->GUID, team);
  // Ally is relative to the local player's team, not to team 0, so an invader sees fellow invaders
  // as allies.
  bool ally = team == EntityManager::PlayerTeam;
  bool visitingItsOwner = PhotonManager::WeAreJoined && stream && stream->IsHost();
  AnnounceStatus(ally ? (visitingItsOwner ? "netsysBSi" : "netsysBSH")
                      : (visitingItsOwner ? "netsysInvdI" : "netsysInvdH"));
  CharacterEntity::SetSide(team);
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>())
    hud->SetSideExistWidget(InfoComponent->GUID, ally);
}

// The caller's third argument is dropped and the base class gets false.
void NetCharacterEntity::SetWeapon(std::uint32_t id, int state, bool) {
  CharacterEntity::SetWeapon(id, state, false);
  if (AnimatorComponent) AnimatorComponent->EquipWeapon();
}

void NetCharacterEntity::ExecuteEntityDeath(const std::string& sender) {
  // The PvP credit needs the local player as the killer. The quest count and points below need
  // only a victim from another team, whoever killed it.
  if (sender == PlayerEntity::MainCharacterGUID()) PlayerEntityOperator::PlusPVP();
  if (InfoComponent->Team != EntityManager::PlayerTeam) {
    QuestSystem::Current()->CheckAndFillQuestLogByDead(kPlayerKillTarget);
    PlayerEntityOperator::PlusMMpts();
  }
  EntityManager::Current()->ClearCustomStr(InfoComponent->GUID);
  CharacterEntity::ExecuteEntityDeath(sender);
}

// The previous attack is stopped first so that two routines never drive the collision together. An
// index outside ComboHits starts no routine, but the base class still receives it.
void NetCharacterEntity::ExecuteAttack(int attackNum) {
  InfoComponent->RoutineCurrentEvent.Stop();
  const auto& hits = InfoComponent->AttackInfo.ComboHits;
  if (attackNum >= 0 && attackNum < static_cast<int>(hits.size()))
    InfoComponent->RoutineCurrentEvent = EntityManager::Current()->StartRoutine(Net_AttackRoutine(hits[attackNum]));
  CharacterEntity::ExecuteAttack(attackNum);
}

// The hit is taken by value because the routine outlives the call, and a reference into ComboHits
// could dangle between steps.
engine::Routine NetCharacterEntity::Net_AttackRoutine(HitInfo hit) {
  auto* weapon = InfoComponent->CashedWeaponObject.Get();
  if (!weapon) co_return;
  MovementComponent->SetCCEnabled(true);
  InfoComponent->CanParry = false;
  for (const auto& segment : hit.HSegments) {
    // Fetched again for each segment, since the weapon may be gone after the waits.
    if (auto* held = InfoComponent->CashedWeaponObject.Get())
      held->ShowXTrail(segment.Duration, segment.WeaponBoxNumber);
    // Waits at least one step, even for a duration of 0. With steps of 0.02 s, a duration of 0.05
    // takes three: 0.02, 0.04, 0.06.
    for (float elapsed = 0; elapsed <= segment.Duration;) {
      elapsed += engine::Time::FixedStep();
      co_await engine::NextPhysicsStep();
    }
  }
  // Collision was forced on for the attack; now distance decides again.
  MovementComponent->SetCCEnabled(SqrDistanceToMain() < enableDistance);
}

// A hit of 250 still passes on 1, with no sender and no balance loss.
void NetCharacterEntity::GettedDamage(const std::string&, int, int, engine::Vec3 closedPoint, bool critical) {
  CharacterEntity::GettedDamage("", 1, 0, closedPoint, critical);
}

void NetCharacterEntity::Destroy() {
  DrawHp(false);
  // The text depends on the team number itself here, not on the local player's team as in SetSide.
  AnnounceStatus(InfoComponent->Team != 0 ? "netsysInvdd" : "netsysBSd");
  PhotonManager::RemoveFromSides(InfoComponent->GUID);
  // Stopped before the base class tears down, or the attack would resume on a destroyed entity.
  InfoComponent->RoutineCurrentEvent.Stop();
  PhotonManager::CheckTargetCompleted();
  CharacterEntity::Destroy();
}

void NetCharacterEntity::DropLockTarget() {
  if (auto* stream = StreamComponent.Get()) stream->DropTarget();
}

void NetCharacterEntity::ManaBurn(int amount) {
  if (!InfoComponent->Sync()) return;
  if (auto* stream = StreamComponent.Get()) stream->ManaBurn(amount);
}

void NetCharacterEntity::PrepareNet(const std::string& guid) {
  if (SkinComponent) SkinComponent->SetOnCharWrapperOwnerGUID(guid);
}

void NetCharacterEntity::CallSetSide() {
  if (auto* stream = StreamComponent.Get()) {
    stream->CallSetSide();
    stream->LoadDefence();
  }
  DrawHp(true);
}

void NetCharacterEntity::DrawHp(bool draw) {
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  if (draw && !drawHp) {
    if (!hud || StatComponent->BaseTickElements.empty()) return;
    // The HUD's answer becomes the flag, so a refused label counts as not shown and ExecuteUpdate
    // tries again.
    drawHp = hud->OnCharacterJoined(SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr,
                                    InfoComponent->NickNameCharacter, "", InfoComponent->GUID,
                                    StatComponent->BaseTickElements[StatComponent::kHealth], false,
                                    InfoComponent->Team == EntityManager::PlayerTeam);
  } else if (!draw && drawHp) {
    if (hud) hud->OnCharacterDisconnected(InfoComponent->GUID);
    drawHp = false;
  }
}
