#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/entities/controllable_character.hpp"

class InteractiveConstruction;
class NPCData;

/// A siege gate: a target that attacks, spells and the HUD treat like any other, but that neither moves, attacks,
/// casts, staggers nor revives. It becomes attackable some seconds after it is set up, shows a boss bar, loses
/// health to every hit and, when health runs out, falls: its bar and lock-on points go, the world's siege summoner
/// hears of it and kill quests advance. Every client simulates its own gate; nothing is sent.
class ConstructionEntity : public ControllableCharacter {
 public:
  /// Seconds from `Begin` until the gate takes damage.
  static constexpr float kSpawnSeconds = 3;
  /// The gate's fixed mana and its regeneration value.
  static constexpr float kMana = 500, kManaRegeneration = 55;
  /// Health at or below which the gate falls.
  static constexpr float kFallHealth = 1;

  ConstructionEntity();
  ~ConstructionEntity() override;

  /// Called first when the gate falls.
  engine::Action<> Destroyed;
  /// Its body.
  engine::Ref<InteractiveConstruction> construction;
  /// While set the gate ignores damage and cannot fall: until the spawning wait ends, and again once fallen.
  bool disabled = true;

  /// Builds the gate from the definition's first parameter scheme and starts its spawning.
  void SetData(std::shared_ptr<NPCData> data);
  /// Starts the spawning wait on the registry's object.
  void Begin();
  /// Falls without a hit.
  void ForceDead() override { EntityDeath("-"); }
  /// The fall itself: its show, the HUD, the lock-on points, the summoner and the kill quests.
  void Defeated();

  void EntityDeath(const std::string& sender) override;
  void GettedDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 closedPoint,
                    bool critical) override;
  engine::Object* GetLockCollider() override;

  // A gate does none of these.
  void ExecuteUpdate(float) override {}
  void ExecutePhysic() override {}
  void SetStats() override {}
  void SetUniqueComponents() override {}
  void SubscribeMCFull() override {}
  void SubscribeWeapon() override {}
  void LookTarget(engine::Object*) override {}
  void Affected() override {}
  std::vector<engine::Ref<EntityWrapper>> SphereCastWrappers(engine::Vec3, float) override { return {}; }
  void InitComponents() override {}
  void ReSetWrapperData(std::shared_ptr<CharacterWrapperData>) override {}
  SkinWearObject* EquipWear(std::uint32_t, int, bool) override { return nullptr; }
  void ExecuteRessurection(bool) override {}
  void MakeInfHP() override {}
  void Parry() override {}
  void ExecuteRoll(float, float) override {}
  void ExecuteAttack(int) override {}
  void WallBreak() override {}
  void ExecuteSprintAttack() override {}
  void ExecuteDodgeAttack() override {}
  void ExecuteBlock(bool) override {}
  void ExecuteBackStab() override {}
  void RotateWhenMoving(float) override {}
  void ExecuteDisbalanced(float, bool, bool) override {}
  void LockTarget(engine::Object*) override {}
  void ExecuteCastSpell(int, float, int, std::shared_ptr<MetaSpell>) override {}
  void AddHateVal(const std::string&, int) override {}
  void AddRessurect() override {}
  void ManaBurn(int) override {}
  void ExecutePhysicSpellDamage(const std::string&, int, int, int) override {}
  void SetWeapon(std::uint32_t, int, bool) override {}
  void UnEquipWeapon() override {}
  void UnEquip(int) override {}

 private:
  engine::Routine BeginSpawning();
};
