#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"

/// One strength tier of an NPC: 0 the normal tier, higher indices the champions.
class AIParam {
 public:
  /// Chance of this champion tier, in 1/10000.
  std::int32_t percentSpawn = 1000;
  std::int32_t LevelLimit = 40;
  std::int32_t lvlMob = 0;
  std::int32_t Hp = 0;
  std::int32_t Stamina = 0;
  /// Physical defence, magical defence, balance maximum.
  std::vector<std::int32_t> Defence;
  float Resist_Shock = 0;
  float Resist_Mental = 0;
  /// Radius of the aggro trigger; 0 or less = none.
  float AgrRange = 10;
  /// Compared with the squared distance to the target.
  float AttackDistance = 3;
  std::int32_t AttackRate = 300;
  std::int32_t CountAttackCombo = 2;
  std::int32_t DisbalanceAttack = 30;
  /// The pause after a combo is drawn between 3 s and this value.
  float RestoreHitCount = 2.75f;
  bool canBackstapable = true;
  bool canBackstab = true;
  std::string NpcName = "npcNoName";
  std::string Tittle = "-";
  std::uint32_t ExpReward = 0;
  std::uint32_t SpReward = 0;
  /// Gold drawn in [first, second).
  std::vector<std::int32_t> GoldReward = {0, 1};
  std::vector<std::uint32_t> LootIds;
  std::vector<std::int32_t> LootCount;
  std::vector<float> LootChances;
  std::vector<bool> LootGroups;
  std::vector<std::int32_t> SpellsId;
  std::vector<float> SpellsCD;
  std::vector<std::int32_t> SpellsArch;
  std::vector<bool> SpellLockTarget;
  std::vector<std::int32_t> SpellsLvls;
  std::vector<float> SpellMaxRange;

  void Fields(engine::FieldVisitor& v);
};

/// One NPC template.
class NPCData {
 public:
  std::string Key;
  /// Brain kind.
  std::int32_t FightModel = 0;
  float Scale = 1;
  std::vector<float> Base_Move_Speed = {1.45f, 4};
  /// Pool id of the body template.
  std::int32_t ID = 0;
  bool canRecieveWrapperData = false;
  bool canReinitWrapper = false;
  CharacterWrapperData WrapperData;
  std::vector<std::uint32_t> WearIds;
  /// Animator controller that replaces the body's own; empty = none.
  std::string runtimeAnimator;
  bool EquipedWeapon = false;
  std::uint32_t WeaponID = 0;
  bool CustomAttackInfo = false;
  /// The NPC's own attack set, used when `CustomAttackInfo` is set.
  AttackInfo customAttackInfo;
  /// The special attacks, indexed by special number.
  AttackInfo specialInfo;
  /// Pool id of the effect made where the mob dies; -1 none.
  std::int32_t ParticleAfterDeath = -1;
  std::vector<AIParam> AiParamScheme;

  void Fields(engine::FieldVisitor& v);
};

/// The NPC templates.
class NPCConstructor {
 public:
  std::vector<std::shared_ptr<NPCData>> NPC;

  /// The first template with exactly that key; none when there is none.
  std::shared_ptr<NPCData> Find(const std::string& key) const;

  void Fields(engine::FieldVisitor& v) { v("NPC", NPC); }
};
