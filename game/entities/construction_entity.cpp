/*
 * Runs a siege gate from set-up to fall. `SetData` fills the stats from the definition, builds the
 * body and starts a timed wait; when that ends, the gate becomes attackable and its bar appears.
 * Hits then lower its health until `EntityDeath` leads to `Defeated`, which updates the siege
 * summoner, the HUD, the lock-on points and the quests. The `disabled` flag ties the stages
 * together, blocking damage before the wait ends and after the fall.
 */
#include "game/entities/construction_entity.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/effect_object.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/interactive/interactive_construction.hpp"
#include "game/world/interactive/interactive_summoner_siege.hpp"

namespace {
/// The text key of the warning shown when the gates fall.
constexpr const char* kGatesFallen = "gatesFallen";

// Lets a scheme with a short list still build a gate: absent entries count as 0.
std::int32_t EntryOr(const std::vector<std::int32_t>& values, std::size_t index) {
  return index < values.size() ? values[index] : 0;
}
}  // namespace

// A gate has no back to be stabbed: taken for a backstab victim it would stay protected for good, since nothing
// of its own ever counts down, and every later blow would glance off.
ConstructionEntity::ConstructionEntity() {
  SkinComponent.reset();
  InfoComponent->canBackstapable = false;
}

// The wait runs on the registry's object and resumes into this gate's members, so it must not
// outlive the gate.
ConstructionEntity::~ConstructionEntity() { InfoComponent->RoutineCurrentEvent.Stop(); }

void ConstructionEntity::SetData(std::shared_ptr<NPCData> data) {
  if (!data || data->AiParamScheme.empty()) {
    engine::Log::Error("The gate \"{}\" has no parameter scheme", data ? data->Key : std::string("?"));
    return;
  }
  const AIParam& scheme = data->AiParamScheme.front();
  // New values: the ones the regeneration ticker was given stay behind, so the gate never regenerates.
  auto& values = StatComponent->BaseTickElements;
  values.clear();
  // All four slots must exist before the indexed writes below.
  for (int i = 0; i < 4; ++i) values.push_back(std::make_shared<BaseTickElement>());
  values[StatComponent::kHealth]->ChangeMaxValue(scheme.Hp);
  values[StatComponent::kHealth]->SetCurrent(scheme.Hp);
  values[StatComponent::kMana]->ChangeMaxValue(static_cast<int>(kMana));
  values[StatComponent::kMana]->SetRegenValue(kManaRegeneration);
  values[StatComponent::kStamina]->ChangeMaxValue(scheme.Stamina);
  // The third `Defence` entry is the balance maximum, while the first two become the actual
  // defence pair: {120, 80, 40} gives a defence of 120 and 80 and a balance of 40.
  values[StatComponent::kBalance]->ChangeMaxValue(EntryOr(scheme.Defence, 2));

  SkinComponent = std::make_shared<::SkinComponent>(data->ID);
  auto* body = dynamic_cast<InteractiveConstruction*>(SkinComponent->GetWrapper());
  if (!body) {
    // Returning here skips `Begin`, so a gate without a proper body stays disabled and ignores
    // damage.
    engine::Log::Error("The gate \"{}\" has a body template {} that is no construction", data->Key, data->ID);
    return;
  }
  AnimatorComponent = std::make_shared<::AnimatorComponent>(body->Animator.Get());
  construction.Reset(body);
  // The body carries the gate's GUID, which later names it to the HUD and the quest log. It has to
  // be set before `Begin`, whose routine reads it.
  body->SetOwnerGUID(InfoComponent->GUID);
  StatComponent->Defence = {EntryOr(scheme.Defence, 0), EntryOr(scheme.Defence, 1)};
  InfoComponent->Local = true;
  Begin();
}

void ConstructionEntity::Begin() {
  // A repeated call restarts the full wait instead of leaving two routines running.
  InfoComponent->RoutineCurrentEvent.Stop();
  InfoComponent->RoutineCurrentEvent = EntityManager::Current()->StartRoutine(BeginSpawning());
}

engine::Routine ConstructionEntity::BeginSpawning() {
  co_await engine::Seconds(kSpawnSeconds);
  // Set before the checks below, so the gate can be damaged even when there is no HUD window to
  // show its bar.
  disabled = false;
  // Fetched after the wait, because the body may have gone in the meantime.
  auto* body = construction.Get();
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  if (!body || !hud) co_return;
  hud->OnCharacterJoined(&body->GetObject(), body->OwnerGUID, "", body->OwnerGUID,
                         StatComponent->BaseTickElements[StatComponent::kHealth], true, false);
}

engine::Object* ConstructionEntity::GetLockCollider() {
  auto* body = construction.Get();
  auto* lock = body ? body->LockCollider.Get() : nullptr;
  return lock ? &lock->GetObject() : nullptr;
}

void ConstructionEntity::GettedDamage(const std::string& sender, int damage, int /*disBalance*/,
                                      engine::Vec3 closedPoint, bool /*critical*/) {
  if (damage <= 0 || disabled) return;
  auto* body = construction.Get();
  // A zero point means that no contact position was given, so no blood effect is placed.
  if (body && closedPoint != engine::Vec3(0) && !body->bloodDamage.empty()) {
    if (auto* blood = dynamic_cast<EffectObject*>(EntityObjectsSystem::Current()->Pop(body->bloodDamage.front()))) {
      blood->SetPosition(closedPoint);
      blood->Enable();
    }
  }
  auto& health = *StatComponent->BaseTickElements[StatComponent::kHealth];
  health.RemoveCurrent(damage);
  // The gate falls with 1 health left, not 0: 100 health and a hit of 99 are enough.
  if (health.Current <= kFallHealth) EntityDeath(sender);
}

void ConstructionEntity::EntityDeath(const std::string& /*sender*/) {
  if (!Destroyed.Empty()) Destroyed();
  Defeated();
}

void ConstructionEntity::Defeated() {
  // Makes the fall happen once: `disabled` is set further down, so a second call ends here before
  // the HUD and quests are touched again.
  if (disabled) return;
  auto* registry = EntityManager::Current();
  if (auto* summoner = registry->SummonerSiege.Get()) {
    summoner->draw = true;
    if (auto* warning = UISingleton::Current()->ShowPopUp<MiniWarningPopUp>()) {
      auto table = AppHelper::Localization();
      // Without a localization table the text key itself is shown.
      warning->Show(table ? table->Text(kGatesFallen) : std::string(kGatesFallen));
    }
  }
  disabled = true;
  if (AnimatorComponent) AnimatorComponent->ExecuteDeath();
  auto* body = construction.Get();
  // The GUID must match the one the bar was registered under, which came from the body; the
  // component's own copy serves when there is no body.
  const std::string owner = body ? body->OwnerGUID : InfoComponent->GUID;
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>()) hud->OnCharacterDisconnected(owner);
  if (body)
    for (auto& target : body->lockTargets)
      if (auto* object = target.Get()) object->SetActive(false);
  QuestSystem::Current()->CheckAndFillQuestLogByDead(owner);
}
