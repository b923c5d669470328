/*
 * Builds the stage on which mob brains are tested: a registry, a flat navigation mesh, mobs with
 * real AI data and foes that are little more than a lock-on point. Mob assembles a TestMob and
 * hands it to SetDataAI, which gives it its brain; Hero registers the Fighter it can target. The
 * brain's orders end up as strings in `acts`, which the tests read back.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/object.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/ai/ai_state.hpp"
#include "tests/game/app/registry_fixture.hpp"

/// A mob whose combat model records what its brain asks of it instead of acting it out; its specials end at once.
class TestMob : public AIEntity {
 public:
  // Entries stand in the order of the calls and are matched as whole strings, so their wording is
  // part of what the tests rely on.
  std::vector<std::string> acts;

  // Flag and movement target change together; null clears both.
  void LockTarget(engine::Object* target) override {
    InfoComponent->TargetLocked = target != nullptr;
    MovementComponent->lockTarget = target;
  }
  void ExecuteRoll(float forward, float side) override {
    // The casts drop the fraction, so -1.0 and 0.0 read "roll -1 0".
    acts.push_back("roll " + std::to_string(static_cast<int>(forward)) + " " + std::to_string(static_cast<int>(side)));
  }
  void ExecuteBlock(bool enabled) override {
    InfoComponent->ShieldBlock = enabled;
    acts.push_back(enabled ? "shield up" : "shield down");
  }
  void ExecuteSprintAttack() override { acts.push_back("sprint attack"); }
  void SimpleAttack(int number) override { acts.push_back("attack " + std::to_string(number)); }
  void SetWeapon(std::uint32_t id, int, bool) override { acts.push_back("weapon " + std::to_string(id)); }
  void ExecuteCastSpell(int id, float, int, std::shared_ptr<MetaSpell>) override {
    acts.push_back("cast " + std::to_string(id));
  }
  void CallSpecialSealed(int number) override {
    // Cleared first, so that kSpecial after the base call can only come from this call; a leftover
    // value would let a refused number be recorded.
    executionEventPQ = kNone;
    AIEntity::CallSpecialSealed(number);
    if (executionEventPQ != kSpecial) return;
    acts.push_back("special " + std::to_string(number));
    // Ends the special at once and lifts the lock, but leaves executionEventPQ at kSpecial for
    // tests to read.
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->CurrentlyEventsLocked = false;
  }
  void ExecuteRessurection(bool) override {
    dead = false;
    if (AI_Behaviour) AI_Behaviour->BrainOn();
  }
  bool Has(const std::string& act) const { return std::find(acts.begin(), acts.end(), act) != acts.end(); }
  /// A light attack is queued.
  bool Queued() const { return nextEventPQ == kAttack; }
  // Sets by hand the lock that CallSpecialSealed lifts, as if an action were playing.
  void Busy(bool busy) { InfoComponent->CurrentlyEventsLocked = busy; }
};

/// A character that others may fight: its lock-on collider is an object of its own.
class Fighter : public Recorder {
 public:
  // Tests move a fighter by moving this object; Hero gives it no body.
  engine::Ref<engine::Object> lockPoint;
  engine::Object* GetLockCollider() override { return lockPoint.Get(); }
};

/// The registry on a flat 100 m square of navigation mesh around the origin, with mobs of any fight model.
class MobTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    // Two triangles share the diagonal from corner 0 to corner 2. A failed bake is fatal here, so
    // the test body does not run without a mesh.
    ASSERT_TRUE(
        engine::NavMesh::BakeTriangles({{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}}, {0, 1, 2, 0, 2, 3}));
  }
  void TearDown() override {
    // The mesh is static state and would otherwise reach the next test.
    engine::NavMesh::Clear();
    RegistryTest::TearDown();
  }

  // Returned by value, so a test can change its copy freely. With AttackDistance 3 the state tests
  // treat a squared distance of 1 as in reach and 3.61 as out of it.
  static AIParam Tier() {
    AIParam tier;
    tier.lvlMob = 3;
    tier.Hp = 100;
    tier.Stamina = 100;
    tier.Defence = {10, 10, 50};
    tier.AgrRange = 10;
    tier.AttackDistance = 3;
    tier.CountAttackCombo = 2;
    tier.RestoreHitCount = 5;
    tier.NpcName = "npc_wolf";
    return tier;
  }

  // The guid is the registry key, so several mobs in one test need different ones.
  TestMob& Mob(AI_Models model, engine::Vec3 at = engine::Vec3(0), std::vector<engine::Vec3> patrol = {},
               AIParam tier = Tier(), const std::string& guid = "mob") {
    auto data = std::make_shared<NPCData>();
    data->Key = guid;
    data->FightModel = static_cast<int>(model);
    data->AiParamScheme = {tier};
    auto* mob = registry->CreateControlledEntities<TestMob>(guid);
    mob->InfoComponent->GUID = guid;
    auto* body = engine::Object::Create(guid + " body");
    body->SetPosition(at);
    mob->MovementComponent->cashedTransform.Reset(body);
    mob->_spawnPoint = at;
    if (!patrol.empty()) mob->patrolPoints = patrol;
    // Comes last, when body, spawn point and patrol are already in place.
    mob->SetDataAI(data, 0, true, true);
    return *mob;
  }

  Fighter& Hero(const std::string& guid, engine::Vec3 at, int team = 0) {
    auto* hero = registry->CreateControlledEntities<Fighter>(guid);
    hero->InfoComponent->GUID = guid;
    hero->InfoComponent->Team = team;
    hero->lockPoint.Reset(engine::Object::Create(guid + " lock"));
    hero->lockPoint->SetPosition(at);
    return *hero;
  }

  // State 0 holds the fight; a mob has it only once Mob has run SetDataAI.
  static AIstate& Combat(AIEntity& mob) { return *mob.AI_Behaviour->State(0); }
};
