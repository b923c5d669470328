#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

/// Equipment slot of an item; the number is the index into a character's nineteen equipment slots. Slots 6, 9, 11,
/// 12 and 16 have no name of their own.
enum class ItemSlotType {
  NoItemSlot = -1,
  Armor = 0,
  Legs = 1,
  Helmet = 2,
  Gloves = 3,
  Cloak = 4,
  Shield = 5,
  Necklace = 7,
  Ring = 8,
  Weapon = 10,
  ScaleSphere = 13,
  Shirt = 14,
  Earring = 15,
  Belt = 17,
  Bracer = 18,
};

/// Family of an item, used by windows and the equip rules.
enum class MetaItemArchType { All = -1, Weapon = 0, Armor = 1, Jewerly = 2, Etc = 3 };

/// Enchant growth family of an item (`MetaItemObject::GetStats`).
enum class EnchantType {
  ZERO = -2,
  NotEnchanted = -1,
  WeapC_big = 0,
  WeapC_mid = 1,
  WeapC_low = 2,
  WeapC_M = 3,
  WeapD_big = 4,
  WeapD_mid = 5,
  WeapD_low = 6,
  WeapD_M = 7,
  WeapN_big = 8,
  WeapN_mid = 9,
  WeapN_low = 10,
  WeapN_M = 11,
  ArmNDC_H = 12,
  ArmNDCC_LR = 13,
  JewNDC = 14,
  ShieldNDC = 15,
  CapeNDC = 16,
  ChargedConsume = 17,
  OlfKanore = 18,
  ScaleSphere = 19,
  ArmNDC_R = 20,
  ArmNDC = 21,
  EarNDC = 22,
  RingNDC = 23,
  ArmNDC_T = 24,
};

/// Kind of weapon, carried by the weapon scene object; the tens select the attack set.
enum class WeaponType {
  Fist = 0,
  FistWeapon = 10,
  Sword = 21,
  Dagger = 31,
  Rapier = 41,
  TwoHandedSword = 51,
  Spear = 61,
  Halberd = 72,
  Bow = 81,
  DualSword = 91,
  TwoHandedStaff = 101,
  Scythe = 111,
  GreatSword = 121,
  EasterLongSword = 131,
  TwoHandedHAxe = 141,
  TwoHandedHBlunt = 142,
  DualAxe = 151,
  DualBlunt = 152,
  Axe = 161,
  Blunt = 162,
};

enum class WearType { Armor = 0, Legs = 1, Helmet = 2, Gloves = 3, Cloak = 4, Shield = 5 };

/// Kinds of the additive bonuses of wear and jewels (stat arrays [1] and [2]).
enum class BonusFromWear {
  Balance = 0,
  Increase_Hp = 1,
  Increase_MP = 2,
  Increase_PAttack = 3,
  Increase_MAttack = 4,
  Increase_PDef = 5,
  Increase_MDef = 6,
};

/// Meaning of a weapon's additive values, by position in stat array [2].
enum class BonusFromWeapon { Disbalance = 0, CritChance = 1, CritDamage = 2 };

enum class ConsumableType { Arrows = 0, Potion = 1, Scroll = 2 };
enum class JewerlyType { Necklace = 0, Earring = 1, Ring = 2 };
enum class RecepiesType { FiftyFifty = 0, Full = 1 };

/// The stats of an item, always handed out together: [0] base values (physical, magical), [1] additive indices,
/// [2] additive values, [3] attribute indices, [4] attribute values. Always a copy: changing it changes no item.
using ItemStats = std::array<std::vector<std::int32_t>, 5>;

/// One item definition of the catalog. Definitions are authored and never change at run time.
class MetaItemObject {
 public:
  MetaItemObject() = default;
  explicit MetaItemObject(std::uint32_t id) : MetaID(id) {}
  virtual ~MetaItemObject() = default;

  std::vector<std::int32_t> CustomAdditiveStats;
  std::vector<std::int32_t> CustomAdditiveStatsValue;
  /// Element 0 the physical, element 1 the magical base value (attack of weapons and spheres, defence of wear).
  std::vector<std::int32_t> CustomBaseStats;
  std::vector<std::int32_t> CustomBonusEffects;
  std::vector<std::int32_t> CustomBonusEffectValue;
  /// On a weapon: a shield in slot 5 can block while it is in hand.
  bool CustomMark = false;
  /// Armour set id: pieces in slots 0 to 3 with equal non-zero ids form a set.
  std::int32_t CustomRequirment = 0;
  std::string Description = "No Description";
  std::string TypeName = "NoItemType";
  /// Armour type (of the body armour) or weapon type (of the weapon in hand).
  std::int32_t PassiveIndex = -1;
  ::EnchantType EnchantType = ::EnchantType::WeapC_big;
  /// Consumable: id of the spell cast on use; shield: share of damage a block stops (0 to 1).
  float ExcliseveAdditiveStats = 0;
  /// Consumable: use mode (3 single use, 4 rechargeable, 6 free); shield: defence added to a block.
  std::int32_t ExcliseveAdditiveStatsValue = 0;
  ::ItemSlotType ItemSlotType = ::ItemSlotType::Armor;
  std::string IconAtlas;
  std::string IconName = "Empty";
  /// Catalog id; its decimal text is also the localisation key of the item's name.
  std::uint32_t MetaID = 0;
  ::MetaItemArchType MetaItemArchType = ::MetaItemArchType::Weapon;
  /// Localisation key of the type label.
  std::string MetaItemType;
  std::string Name = "NoName";
  /// Pool ids: wear entry 0 male, 1 female; weapons and shields entry 0; a shield's entry 1 its block effect.
  std::vector<std::int32_t> TemplateIds;
  /// Vendor price in gold; selling pays a quarter.
  std::int32_t Price = 0;
  bool StackableInInventory = false;
  bool CantBeSold = false;
  /// Index into the enchant groups of the balance constants.
  std::int32_t EnchantGroupConsumeA = 0;
  std::int32_t EnchantGroupConsumeB = 0;
  /// Id sent to the entity registry when the weapon is taken in hand (a bow's arrow id).
  std::int32_t MetaCheckID = 0;
  /// Passive spell applied while the item is equipped; 0 none.
  std::int32_t trigger_passive_ID = 0;
  /// 1: the passive spell's level follows the item's enchant level.
  std::int32_t trigger_passive_type_level = 0;
  bool desc_cm = false;
  std::string key_desc_cm;
  std::string key_button_desc_cm;

  /// The stats without enchant growth.
  ItemStats GetStats() const;
  /// The stats at an enchant level, by the family's growth.
  ItemStats GetStats(int enchanted) const;
  /// The growth E(multbyEnch, enchanted) as a whole number.
  static int GetEnchantMult(int enchanted, float multbyEnch);
  int GetRequire() const { return CustomRequirment; }

  void Fields(engine::FieldVisitor& v);
};
