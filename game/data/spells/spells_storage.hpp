#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/fields.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"

/// Kinds of spell effect.
enum class SpellDefinition {
  Restore = 0,
  Damage = 1,
  Hate = 2,
  Ressurect = 3,
  Buff = 4,
  DeBuff = 5,
  Dot = 6,
  Regen = 7,
  Trick = 8,
  RestoreFaith = 9,
  Teleport = 10,
  DecreaseExp = 11,
  Invade = 12,
  BlueGuard = 13,
  DamageByPercentHP = 14,
  ExecuteBlockShield = 15,
  AddEnergy = 16,
  BeginSearchWorldsAlly = 17,
  BeginSearchWorldsInvader = 18,
};

enum class TargetType { Enemy = 0, Allies = 1, Self = 2 };
enum class SpellType { Other = 0, Physical = 1, Magical = 2 };

/// One effect segment of a spell level.
class SpellDefine {
 public:
  SpellDefinition S_Definition = SpellDefinition::Restore;
  ::TargetType TargetType = ::TargetType::Enemy;
  bool pasitive = false;
  bool bSingle = false;
  /// Duration in seconds of the status it makes.
  float fNumeric = 0;
  /// Status type numbers, parallel to `iNumeric`.
  std::vector<std::int32_t> tNumeric;
  std::vector<std::int32_t> iNumeric;
  std::int32_t frequency = 0;

  void Fields(engine::FieldVisitor& v);
};

/// One level of a spell.
class MetaSpellLevel {
 public:
  /// Health, mana and stamina of one cast.
  std::vector<std::int32_t> Costs = {0, 0, 0};
  std::vector<::SpellDefine> SpellDefine;
  std::int32_t SpellPrice = 0;
  std::int32_t minLevel = 0;
  bool requiredPoints = false;
  bool maximum = false;
  std::vector<float> requiredForUse;

  void Fields(engine::FieldVisitor& v);
};

/// One spell; its index in the catalog is its id.
class MetaSpell {
 public:
  MetaSpell() = default;
  explicit MetaSpell(std::int32_t id) : MetaID(id) {}

  std::int32_t MetaID = 0;
  std::int32_t ArchIndex = 0;
  float Cooldown = 1.3f;
  bool Passive = false;
  bool RequireCastSpeed = false;
  std::string IconAtlas;
  std::string IconName = "Empty";
  std::string Name = "NoName";
  std::string Description = "No Description";
  std::string startDescr;
  std::string addDescr;
  std::int32_t indDefine = 0;
  std::int32_t indNumDefine = 0;
  std::int32_t IndexAnimation = 0;
  float CastTime = 0;
  float AfterCastDelay = 0;
  float MoneveurTime = 0;
  engine::Curve RotationCurve = engine::Curve::Linear(0, 0, 1, 1);
  float BeginProtectBalanceTime = 0.3f;
  bool SpelCastWithWalk = false;
  /// The weapon is hidden for the cast's visual span.
  bool HideWeapon = false;
  bool Nuke = false;
  bool AreaRepeat = false;
  float Radius = 0.3f;
  bool WantCastObject = true;
  std::int32_t CastTemplateId = 0;
  std::int32_t CollisedTemplateId = 0;
  bool RealiseNukeArea = true;
  std::int32_t RealiseTemplateId = 0;
  std::int32_t RealiseTemplateIdB = 0;
  bool RequireWeapon = false;
  std::vector<std::int32_t> RequireType;
  std::vector<bool> UseB;
  bool RequireShield = false;
  ::SpellType SpellType = ::SpellType::Other;
  std::vector<MetaSpellLevel> metaSpellLevel;
  bool useHitInfo = false;
  /// The swing segments of a weapon-arm strike.
  HitInfo hitInfo;
  std::vector<std::int32_t> BoostIndexes;
  std::int32_t Replacing_A_Group = 0;

  void Fields(engine::FieldVisitor& v);
};

/// One class of the class tree; its name is the text "cl_" followed by its index.
class ClassTree {
 public:
  std::int32_t indexClass = 0;
  /// The class this one branches from; 0 or below: none.
  std::int32_t rootIndex = -1;
  std::vector<std::int32_t> spellPool;
  std::vector<std::int32_t> maxSpellLevelReached;
  std::int32_t questIndex = 0;
  std::string pathVideo;

  void Fields(engine::FieldVisitor& v);
};

/// The spell catalog and the class tree.
class SpellsStorage {
 public:
  std::vector<std::shared_ptr<MetaSpell>> Spells;
  std::vector<::ClassTree> ClassTree;

  /// The first node of that class index; none when there is none.
  const ::ClassTree* GetClass(int classIndex) const;
  /// Every class that branches from that one, in catalog order.
  std::vector<const ::ClassTree*> GetClassesByRoot(int rootIndex) const;
  /// The spells that class teaches; empty for a class the tree lacks.
  std::vector<std::int32_t> GetClassSpells(int mainClass) const;
  /// The same as spells; an id outside the catalog gives none in its place.
  std::vector<std::shared_ptr<MetaSpell>> GetClassMetaSpells(int mainClass) const;
  /// Appends the spells a member of the class may learn, with their level caps (two ancestors at most).
  void GetBranchSpells(int masterClass, std::vector<std::int32_t>& spellsPool,
                       std::vector<std::int32_t>& spellsLeveling) const;

  void Fields(engine::FieldVisitor& v) {
    v("Spells", Spells);
    v("ClassTree", ClassTree);
  }
};
