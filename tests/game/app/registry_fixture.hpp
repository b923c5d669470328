#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/app/entity_manager.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/data/world/npcb.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "tests/game/app/app_fixture.hpp"

/// A character entity that records what happens to it and can act inside its own steps.
class Recorder : public CharacterEntity {
 public:
  std::vector<std::string> calls;
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onDestroy;
  int updates = 0;
  int destroys = 0;
  std::array<int, 3> restored{0, 0, 0};
  int manaBurned = 0;
  int faith = 0;

  void ExecuteUpdate(float) override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void ExecutePhysic() override {}
  void Destroy() override {
    ++destroys;
    if (onDestroy) onDestroy(*this);
    CharacterEntity::Destroy();
  }
  void ReSetWrapperData(std::shared_ptr<CharacterWrapperData>) override { calls.push_back("look"); }
  void Restore(std::array<int, 3> values) override {
    calls.push_back("restore");
    restored = values;
    values[0] += 1000;  // an entity may add its healing bonus to what it receives
  }
  void ManaBurn(int amount) override { manaBurned = amount; }
  void CollisionEffect(int) override { calls.push_back("effect"); }
  void ExecutePhysicSpellDamage(const std::string& target, int damage, int disbalance, int) override {
    calls.push_back("physical " + target + " " + std::to_string(damage) + " " + std::to_string(disbalance));
  }
  void ExecuteMagicSpellDamage(const std::string& target, int damage, int disbalance, int) override {
    calls.push_back("magical " + target + " " + std::to_string(damage) + " " + std::to_string(disbalance));
  }
  void AddRessurect() override { calls.push_back("ressurect"); }
  void AddHateVal(const std::string& guid, int value) override {
    calls.push_back("hate " + guid + " " + std::to_string(value));
  }
  int GetFaithMult(int healValue) override { return healValue + faith; }
};

/// The registry with one NPC template "Wolf" of three tiers: the normal one, a champion from level 5 that wins only
/// on a draw of 0, and one from level 50 that always wins.
class RegistryTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    registry = EntityManager::Current();
    auto npcs = std::make_shared<NPCConstructor>();
    auto wolf = std::make_shared<NPCData>();
    wolf->Key = "Wolf";
    wolf->AiParamScheme.resize(3);
    wolf->AiParamScheme[1].LevelLimit = 5;
    wolf->AiParamScheme[1].percentSpawn = 0;
    wolf->AiParamScheme[2].LevelLimit = 50;
    wolf->AiParamScheme[2].percentSpawn = 9999;
    npcs->NPC.push_back(wolf);
    EntityManager::NPCConstructor = npcs;
    EntityManager::NPCLayout = std::make_shared<NPCB>();
  }

  Recorder& Register(const std::string& guid, int team = 0) {
    auto* entity = registry->CreateControlledEntities<Recorder>(guid);
    entity->InfoComponent->GUID = guid;
    entity->InfoComponent->Team = team;
    return *entity;
  }

  EntityManager* registry = nullptr;
};
