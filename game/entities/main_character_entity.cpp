// The local player: input, stats, periodic saves and the player's own rules for attacks, rolls and casts.
#include "game/entities/main_character_entity.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/game_play_window.hpp"

namespace {
/// Subscribes a handler and remembers how to take it off again; an event of a component that has gone is left.
template <class... Args>
void Bind(engine::Event<Args...>& event, engine::Action<Args...> action, std::vector<std::function<void()>>& off,
          const engine::Referable* holder = nullptr) {
  // The handler is added at once. The undo entry keeps the event by reference and the action by
  // value, so removal passes back an equal action, and an event bound without a holder has to
  // outlive its entry.
  event += action;
  std::weak_ptr<engine::Life> alive;
  if (holder) alive = holder->LifeToken();
  bool held = holder != nullptr;
  off.push_back([&event, action, alive, held] {
    if (held) {
      // An expired token and a token with its flag down both mean the holder is gone, and the
      // event inside it must not be touched then.
      auto life = alive.lock();
      if (!life || !life->alive) return;
    }
    event -= action;
  });
}
}  // namespace

MainCharacterEntity::MainCharacterEntity() {
  Current = this;
  MinimalGlobalY = CharacterStaticInfo::MinimalGlobalY;
  SubscribeInput();
  // Both events rerun the whole of SetStats, because a newly learned passive spell can change the
  // maxima just as new stats can.
  Bind(PlayerEntityOperator::StatsUpdated, engine::Action<>(this, &MainCharacterEntity::SetStats), unsubscribe_);
  Bind(PlayerEntityOperator::SpellsAdded, engine::Action<>(this, &MainCharacterEntity::SetStats), unsubscribe_);
  checkerRequired = true;
}

MainCharacterEntity::~MainCharacterEntity() {
  // The routine is stopped first so that it cannot resume on a destroyed player.
  secondaryPlayerRoutine.Stop();
  // A respawn makes the next one; until then nobody may reach the body that is gone.
  if (Current == this) Current = nullptr;
}

void MainCharacterEntity::UnsubscribeAll() {
  // The list is moved out before the entries run, so a nested or second call finds it empty and no
  // handler is taken off twice.
  auto off = std::move(unsubscribe_);
  unsubscribe_.clear();
  for (auto& remove : off) remove();
}

// Input

void MainCharacterEntity::SubscribeInput() {
  // The input hub and the camera must both exist before a player is constructed, as they are used
  // here without a test.
  auto* input = InputWrapper::Current();
  auto* camera = CameraProccesor::Current();
  Bind(input->DeltaPosition, engine::Action<float, float>(this, &MainCharacterEntity::SetMovementDeltas), unsubscribe_);
  Bind(camera->OnLockTarget, engine::Action<engine::Object*>(this, &MainCharacterEntity::OnLockTarget), unsubscribe_);
  // The roll without a direction; named by its type, as the name alone has overloads.
  void (MainCharacterEntity::*roll)() = &MainCharacterEntity::ExecuteRoll;
  Bind(input->Dodge, engine::Action<>(this, roll), unsubscribe_);
  // The handler is a member of the base class, so the object is passed as that type to match the
  // member pointer.
  Bind(input->SpamAttack,
       engine::Action<>(static_cast<ControllableCharacter*>(this), &ControllableCharacter::SetEventAttack),
       unsubscribe_);
  Bind(input->BlockShieldChanged, engine::Action<>(this, &MainCharacterEntity::ExecuteBlockShield), unsubscribe_,
       input);
  Bind(input->WantSwapWeapon, engine::Action<>(this, &MainCharacterEntity::WantSwapWeapon), unsubscribe_, input);
  Bind(input->Sprint, engine::Action<bool>(this, &MainCharacterEntity::Sprint), unsubscribe_, input);
}

std::string MainCharacterEntity::LoggedName(const std::string& guid) {
  // A missing registry, entity or info component, or an empty name, falls through to the GUID, so
  // callers need no test of their own.
  auto* entity = EntityManager::Current() ? EntityManager::Current()->GetCharacterEntity(guid) : nullptr;
  if (entity && entity->InfoComponent && !entity->InfoComponent->NickNameCharacter.empty())
    return entity->InfoComponent->NickNameCharacter;
  return guid;
}

void MainCharacterEntity::OnLockTarget(engine::Object* target) {
  auto* body = target ? target->GetComponentInParent<EntityWrapper>() : nullptr;
  // The camera lets go at every reset of its own, lock or none; only a lock taken or a lock let go is news.
  if (body)
    engine::Log::Info("the hero locks on to {}", LoggedName(body->OwnerGUID));
  else if (target)
    engine::Log::Info("the hero locks on to {}", target->Name());
  else if (InfoComponent && InfoComponent->TargetLocked)
    engine::Log::Info("the hero locks on to nothing");
  // This runs last because the branch above has to read TargetLocked as it was before the change.
  LockTarget(target);
}

void MainCharacterEntity::SetMovementDeltas(float vert, float hor) {
  if (cantControll) {
    // Zeros are sent rather than the input merely ignored, so a direction given before control was
    // taken away does not stay in force.
    if (MovementComponent) MovementComponent->SetMovementDeltas(0, 0);
    return;
  }
  ControllableCharacter::SetMovementDeltas(vert, hor);
}

void MainCharacterEntity::Sprint(bool sprint) {
  // A locked state turns the request into a stop instead of dropping it, so a sprint already under
  // way can still end.
  if (ChangePositionAndEventsLocked()) sprint = false;
  if (MovementComponent) MovementComponent->Sprint(sprint);
}

void MainCharacterEntity::WantSwapWeapon() {
  if (ChangePositionAndEventsLocked()) return;
  // The block is dropped in the player's own state, in the arm animation and for the other clients
  // before the swap is asked for, so no side keeps a raised shield through the change of weapon.
  InfoComponent->ShieldBlock = false;
  if (AnimatorComponent) AnimatorComponent->ChangeLeftArmLayerValue(false);
  if (InfoComponent->Sync() && StreamComponent) StreamComponent->SendBlock(false);
  PlayerEntityOperator::WantSwapWeapon();
}

void MainCharacterEntity::ExecuteBlockShield() {
  if (ChangePositionAndEventsLocked() || !PlayerEntityOperator::CanBlockShield()) return;
  engine::Log::Debug("BlockShield x main");
  ControllableCharacter::ExecuteBlockShield();
}

// Set-up and stats

void MainCharacterEntity::ReSetWrapperData(std::shared_ptr<CharacterWrapperData> wrapperData) {
  // The base call comes first, so the component tests below see what it leaves in place. The data
  // is moved into it and must not be read afterwards.
  ControllableCharacter::ReSetWrapperData(std::move(wrapperData));
  if (MovementComponent) MovementComponent->SetNavigator(CameraProccesor::Current()->NavigatorTransform.Get());
  if (!SkinComponent) return;
  SkinComponent->SetOnCharWrapperOwnerGUID(PlayerEntity::MainCharacterGUID());
  SetSide(0);
  SkinComponent->SetDeathCollision();
  SkinComponent->ActiveIK(true);
}

void MainCharacterEntity::SetStats() {
  // Passives are rebuilt before anything else, since the boosts, the stamina regeneration and the
  // defence below are all collected from StatusComponent.
  SetPassiveSpells();
  InfoComponent->GUID = PlayerEntity::MainCharacterGUID();
  auto calculator = PlayerEntity::CharacterCalcr;
  int armor = PlayerEntityOperator::GetArmorType();
  auto& stats = *StatComponent;
  // Without a calculator the maxima keep their former values, while the rest of the refresh still
  // runs.
  if (calculator) {
    stats.Health().ChangeMaxValue(calculator->GetHPValue() + StatusComponent->CollectHP_boost(armor));
    stats.Mana().ChangeMaxValue(calculator->GetMPValue() + StatusComponent->CollectMP_boost(armor));
  }
  stats.Mana().SetRegenValue(0);
  SetStaminaRegen();
  if (calculator) {
    stats.Stamina().ChangeMaxValue(calculator->GetStaminaValue());
    stats.Balance().ChangeMaxValue(calculator->GetBalanceValue());
  }
  // Listeners are told the present share of each bar by hand, so they are refreshed even when
  // there was no calculator to change a maximum.
  for (int i : {StatComponent::kHealth, StatComponent::kMana, StatComponent::kStamina}) {
    auto& element = *stats.BaseTickElements[i];
    element.Changed.Raise(element.Percent());
  }
  StatusComponent->TickStatusShift.Raise();
  DefenceChanged();
  if (PlayerEntity::CurrentCharacter) InfoComponent->NickNameCharacter = PlayerEntity::CurrentCharacter->Name;
  if (InfoComponent->Sync() && StreamComponent) StreamComponent->ChangedCurrentPercentHp(stats.Health().Percent());
}

void MainCharacterEntity::SetPassiveSpells() {
  // SetStats calls this at every update, so the old passives go first or they would pile up. With
  // no current character the list simply stays cleared.
  StatusComponent->ClearPassive();
  auto character = PlayerEntity::CurrentCharacter;
  if (!character) return;
  auto addAll = [this](const std::shared_ptr<MetaSpell>& spell, int level) {
    // A level outside the spell's list is skipped here, not clamped, so any caller that wants the
    // nearest level must clamp beforehand.
    if (!spell || !spell->Passive || level < 0 || level >= static_cast<int>(spell->metaSpellLevel.size())) return;
    int count = static_cast<int>(spell->metaSpellLevel[level].SpellDefine.size());
    for (int d = 0; d < count; ++d) StatusComponent->AddStackStatus(spell, d, level, "-");
  };
  for (std::size_t i = 0; i < character->CharacterSpells.size(); ++i) {
    // The list of levels may be shorter than the list of spells: with four spells and three
    // levels, the fourth is taken at level 0.
    int level = i < character->CharacterSpellsLevels.size() ? character->CharacterSpellsLevels[i] : 0;
    addAll(FetchSpell(character->CharacterSpells[i]), level);
  }
  for (const auto& item : character->Equiped) {
    if (!item || !item->MetaItem || item->MetaItem->trigger_passive_ID == 0) continue;
    auto spell = FetchSpell(item->MetaItem->trigger_passive_ID);
    if (!spell) continue;
    // The item's State serves as the level only when the type is 1; any other type uses the first
    // level.
    int level = item->MetaItem->trigger_passive_type_level == 1 ? item->State : 0;
    // An enchant level beyond the spell's levels takes its last one.
    level = std::clamp(level, 0, std::max(0, static_cast<int>(spell->metaSpellLevel.size()) - 1));
    // With three levels, a State of 7 has become 2. A spell with no levels gets 0, because max(0,
    // -1) is 0, and addAll then turns it away since 0 is not below its size.
    addAll(spell, level);
  }
}

void MainCharacterEntity::SetStaminaRegen() {
  // The fixed 5 is added to whatever the statuses give, so a collected value of 2 makes 7. This
  // has to be run again whenever the passives or the armor type change.
  StatComponent->Stamina().SetRegenValue(StatusComponent->CollectStaminaRegVal(PlayerEntityOperator::GetArmorType()) +
                                         5.0f);
}

float MainCharacterEntity::GetStunResist() {
  return PlayerEntity::CharacterCalcr ? PlayerEntity::CharacterCalcr->GetStunRessist() : 0;
}
float MainCharacterEntity::GetMentalResist() {
  return PlayerEntity::CharacterCalcr ? PlayerEntity::CharacterCalcr->GetMentalRessist() : 0;
}
int MainCharacterEntity::GetArmorType() { return PlayerEntityOperator::GetArmorType(); }

float MainCharacterEntity::CorrectXcor() {
  // With a centralized lock the angle comes from the movement component; otherwise it is the
  // camera's pitch less 5, so a pitch of 20 gives 15, and 0 when there is no camera transform.
  if (InfoComponent->TargetLocked && InfoComponent->CentralizedLocker && MovementComponent)
    return MovementComponent->GetXcorBase();
  auto* rig = CameraProccesor::Current()->CameraTransform.Get();
  return rig ? rig->EulerAngles().x - 5 : 0;
}

void MainCharacterEntity::DefenceChanged() {
  auto calculator = PlayerEntity::CharacterCalcr;
  if (calculator) {
    int armor = PlayerEntityOperator::GetArmorType();
    int weapon = PlayerEntityOperator::GetWeaponType();
    // The order matters: the damage code reads entry 0 as the defence against physical hits and
    // entry 1 as the defence against magical ones.
    StatComponent->SetDefence({StatusComponent->CollectPD(calculator->GetPD(), armor, weapon),
                               StatusComponent->CollectMD(calculator->GetMD(), armor, weapon)});
  }
  ControllableCharacter::DefenceChanged();
}

// Frame hooks

void MainCharacterEntity::ExecutePhysic() {
  sendTime += engine::Time::FixedStep();
  // The clock above runs even when these conditions fail, so a save that fell due in a boss fight
  // or an online session goes out on the first step after they hold again.
  if (GameJudge::InOpenWorld && !dead && !InBossFight && !PhotonManager::WeAreJoined) {
    if (sendTime > sendTimePenetration) {
      sendTime = 0;
      if (MovementComponent) PlayerEntityOperator::SendPosition(MovementComponent->CurrentPosition());
      // Health and mana are saved as whole percents, cut and not rounded: a share of 0.756 is sent
      // as 75.
      PlayerEntityOperator::SendHealth(engine::TruncToInt(StatComponent->Health().Percent() * 100));
      PlayerEntityOperator::SendMP(engine::TruncToInt(StatComponent->Mana().Percent() * 100));
    }
    bool below = MovementComponent && MovementComponent->CurrentPosition().y < MinimalGlobalY;
    if (lastFallTime > kEndlessFall || below) {
      // The flag is set before the reset, and the outer condition tests it, so the following steps
      // do not ask for the reset again.
      dead = true;
      GameJudge::ResetMainCheckPointAfterDead();
    }
  }
  ControllableCharacter::ExecutePhysic();
}

void MainCharacterEntity::ExecuteUpdate(float tickRate) {
  ControllableCharacter::ExecuteUpdate(tickRate);
  CooldownComponent->Render(tickRate);
}

void MainCharacterEntity::Destroy() {
  destroyed = true;
  // Handlers come off before the base class tears down, so no input or stats event reaches a
  // half-destroyed player.
  UnsubscribeAll();
  ControllableCharacter::Destroy();
}

void MainCharacterEntity::Net_SetStreamComponent(::StreamComponent* stream) {
  if (!PhotonManager::WeAreInGame) {
    ControllableCharacter::Net_SetStreamComponent(stream);
    return;
  }
  // Within a game the first stream is kept and later ones are ignored while it is held. A null
  // stream leaves sync off.
  if (StreamComponent) return;
  StreamComponent.Reset(stream);
  InfoComponent->sync = stream != nullptr;
}

void MainCharacterEntity::Net_ClearCustomStr(const std::string& guid) {
  if (!InfoComponent->TargetLocked || !MovementComponent) return;
  auto* target = MovementComponent->GetLockTargetTransform();
  auto* body = target ? target->GetComponentInParent<EntityWrapper>() : nullptr;
  // The lock is dropped when its target has gone, is inactive or belongs to the given GUID. The
  // null test must stay first, as the next one uses the pointer.
  if (!target || !target->ActiveInHierarchy() || (body && body->OwnerGUID == guid)) LockTarget(nullptr);
}

void MainCharacterEntity::SyncEvent(int globalIndex, const std::string& value) {
  // Only the client whose GUID matches the host's sends the event; on the others the call does
  // nothing, so one event is not sent once per player.
  if (InfoComponent->Sync() && StreamComponent && PhotonManager::HostGUID() == PlayerEntity::MainCharacterGUID())
    StreamComponent->SyncEvent(globalIndex, value);
}

// Actions

void MainCharacterEntity::ExecuteAttack() {
  // Any stamina above zero is enough to start an attack, even if the attack costs more than is
  // left.
  if (InfoComponent->CurrentlyEventsLocked || StatComponent->Stamina().Current == 0) return;
  ControllableCharacter::ExecuteAttack();
}

// The number asked for is ignored and the base attack gets -1. A bow with ammunition chosen has to
// pay first; other weapons, or an ammunition id of 0, go straight through.
void MainCharacterEntity::SimpleAttack(int) {
  auto* weapon = Weapon();
  std::uint32_t ammunition = InfoComponent->CashedMetaIDPayment;
  if (weapon && weapon->WeaponType == static_cast<int>(WeaponType::Bow) && ammunition != 0) {
    if (PlayerEntityOperator::CheckConsume(ammunition) <= 0) {
      Warn("userarrows");
      // The base attack does not run on this path, so the lock is released here; otherwise
      // ExecuteAttack would go on refusing.
      InfoComponent->CurrentlyEventsLocked = false;
      return;
    }
    PlayerEntityOperator::PayConsumeItem(ammunition, 3);
  }
  ControllableCharacter::SimpleAttack(-1);
}

void MainCharacterEntity::ExecuteRoll() {
  // Stamina is tested before the lock, so a roll that cannot be afforded is dropped and not
  // queued: 4 is refused, 5 passes.
  if (StatComponent->Stamina().Current < kRollNeeds) return;
  if (InfoComponent->CurrentlyEventsLocked) {
    SetNextEvent(kRoll);
    return;
  }
  ControllableCharacter::ExecuteRoll();
}

int MainCharacterEntity::GetStaminaPenalty() {
  // Quick rolls add up. After a free roll at 10 on the clock, one at 11 costs 5 more and one at 12
  // costs 10 more; one at 14 is past 12 + 1.5 and starts again from 0.
  int result = prevRollTime + penaltyTimer > sendTime ? staminaPenalty + totalStaminaPenalty : 0;
  // Each call counts as a roll, so this method must be called once per roll and not merely to look
  // up the cost.
  prevRollTime = sendTime;
  totalStaminaPenalty = result;
  return result;
}

void MainCharacterEntity::PayAttack(int countSt) {
  auto& stamina = StatComponent->Stamina();
  // The freeze lasts until AfterAttack lifts it, so each paid attack has to end there. The cost is
  // taken before the check below, which needs the reduced value.
  stamina.Freeze(true);
  stamina.RemoveCurrent(countSt);
  CheckStaminaCustomEvent();
  ControllableCharacter::PayAttack(countSt);
}

void MainCharacterEntity::CheckStaminaCustomEvent() {
  if (StatComponent->Stamina().Current <= 1)
    if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>(); hud && hud->opened) hud->PingAdditiveVignete();
}

void MainCharacterEntity::AfterAttack() {
  StatComponent->Stamina().Freeze(false);
  protectBalance = false;
  ControllableCharacter::AfterAttack();
}

void MainCharacterEntity::SetCustomAttributes(float shakeDuration, float shakeStrength) {
  // These values are kept until a physical hit of this player is dealt, when ExecutePhysDamage
  // shakes the camera with them.
  lastShakeDuration = shakeDuration;
  lastShakeStrenght = shakeStrength;
}

void MainCharacterEntity::Warn(const std::string& key) {
  auto table = AppHelper::Localization();
  // Without a localization table the raw key is shown, so the warning still appears.
  if (auto* warning = UISingleton::Current()->ShowPopUp<MiniWarningPopUp>())
    warning->Show(table ? table->Text(key) : key);
}

// Only the id is used. The level, the speed and the spell itself are worked out again here, so
// what the caller passes for them has no effect.
void MainCharacterEntity::ExecuteCastSpell(int id, float, int, std::shared_ptr<MetaSpell>) {
  // A refused cast tells its listener at once, so a consumable is neither kept armed nor paid for.
  auto refuse = [this](const char* key) {
    // A null key refuses without a warning, though the listener is still told.
    if (key) Warn(key);
    CallSuccesfullCast(false);
  };
  auto spell = FetchSpell(id);
  if (!spell) return refuse(nullptr);
  if (CooldownComponent->CheckCD(spell->ArchIndex)) return refuse(nullptr);
  if ((spell->SpellType == SpellType::Physical && InfoComponent->PhysicalSilence) ||
      (spell->SpellType == SpellType::Magical && InfoComponent->MagicalSilence))
    return refuse(nullptr);
  if (ChangePositionAndEventsLocked()) {
    // A cast that comes while events are locked is put off, not refused: the id is kept, the
    // listener is not told of a failure, and no cooldown starts yet.
    latestMetaSpellID = id;
    SetNextEvent(kCast);
    return;
  }
  if (spell->RequireWeapon) {
    auto* weapon = Weapon();
    if (!weapon) return refuse("");
    const auto& types = spell->RequireType;
    // An empty list of types matches no weapon, so a spell that needs a weapon has to name at
    // least one type.
    if (std::find(types.begin(), types.end(), weapon->WeaponType) == types.end()) return refuse("usercond");
  }
  if (spell->RequireShield && !PlayerEntityOperator::CanBlockShield()) return refuse("usershield");
  // An id that is not among the learned spells, or has no stored level, is cast at level 0.
  int level = 0;
  if (auto character = PlayerEntity::CurrentCharacter) {
    const auto& learned = character->CharacterSpells;
    auto found = std::find(learned.begin(), learned.end(), id);
    if (found != learned.end()) {
      std::size_t index = static_cast<std::size_t>(found - learned.begin());
      if (index < character->CharacterSpellsLevels.size()) level = character->CharacterSpellsLevels[index];
    }
  }
  // This must come before the clamp, whose upper bound would be -1 for an empty list.
  if (spell->metaSpellLevel.empty()) return refuse(nullptr);
  level = std::clamp(level, 0, static_cast<int>(spell->metaSpellLevel.size()) - 1);
  const MetaSpellLevel& entry = spell->metaSpellLevel[level];
  if (entry.requiredPoints && entry.requiredForUse.size() >= 3) {
    const auto& stats = *StatComponent;
    // The shares run from 0 to 1 in the order health, mana, stamina, and requiredForUse must
    // follow it. A first entry of 0.3 asks for at least 30% health, or for at most 30% when
    // maximum is set.
    float shares[3] = {stats.Health().Percent(), stats.Mana().Percent(), stats.Stamina().Percent()};
    for (int i = 0; i < 3; ++i) {
      bool ok = entry.maximum ? shares[i] <= entry.requiredForUse[i] : shares[i] >= entry.requiredForUse[i];
      if (!ok) return refuse("usercond");
    }
  }
  if (!StatComponent->CanPay(entry.Costs)) return refuse("usercond");
  // The cooldown starts only after every refusal is behind, so a failed cast costs no waiting. It
  // uses the same ArchIndex that CheckCD was asked about.
  CooldownComponent->SetToRender(spell->ArchIndex, spell->Cooldown);
  ControllableCharacter::ExecuteCastSpell(id, GetCastSpeed(), level, spell);
}
