#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/fields.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/stats/char_characteristics.hpp"

/// One starting class of character creation; the list index is the class index.
class ClassInfo {
 public:
  std::string NameOfClass = "No Class Name";
  /// The starting attribute values, in `characterParameters`.
  ::CharCharacteristics CharCharacteristics;
  std::vector<std::uint32_t> MetaItemIds;
  std::vector<std::uint32_t> HandIds;
  std::vector<std::uint32_t> InvMetaItemsIds;
  std::vector<std::int32_t> C_InvMetaItemsIds;
  std::vector<std::int32_t> LearnedSpells;
  std::vector<PreviewSetContainer> previewSets;

  void Fields(engine::FieldVisitor& v) {
    v("NameOfClass", NameOfClass);
    v("CharCharacteristics", CharCharacteristics);
    v("MetaItemIds", MetaItemIds);
    v("HandIds", HandIds);
    v("InvMetaItemsIds", InvMetaItemsIds);
    v("C_InvMetaItemsIds", C_InvMetaItemsIds);
    v("LearnedSpells", LearnedSpells);
    v("previewSets", previewSets);
  }
};

/// One enchant group: the material an attempt costs and the chances per level.
class EnchantGroupConsume {
 public:
  std::int32_t id_meta_item = 0;
  std::string icon_meta_item;
  std::int32_t cost_meta_payment = 1;
  std::int32_t max_Enchant = 1;
  /// Failure chance per current level, a fraction 0 to 1.
  std::vector<float> fail_percent = {0.7f};
  bool failt_static_percent = false;
  std::int32_t safe_enchant = 0;
  bool blessed_enchant = false;

  /// The failure chance at a current level.
  float GetPercentEnchant(int currentEnchant) const;

  void Fields(engine::FieldVisitor& v) {
    v("id_meta_item", id_meta_item);
    v("icon_meta_item", icon_meta_item);
    v("cost_meta_payment", cost_meta_payment);
    v("max_Enchant", max_Enchant);
    v("fail_percent", fail_percent);
    v("failt_static_percent", failt_static_percent);
    v("safe_enchant", safe_enchant);
    v("blessed_enchant", blessed_enchant);
  }
};

/// A derived-value table indexed by an attribute value 0..99; entry 4 of the list is the stamina table.
class CharacterParameter {
 public:
  std::string Name = "Parameter";
  std::int32_t MultyPlicator = 1;
  std::vector<std::int32_t> ResultValues = std::vector<std::int32_t>(100, 0);

  void Fields(engine::FieldVisitor& v) {
    v("Name", Name);
    v("MultyPlicator", MultyPlicator);
    v("ResultValues", ResultValues);
  }
};

/// The balance data: movement and combat timings, classes, tables and the experience needed per level.
class CharacterBalanceStorage {
 public:
  std::vector<float> Base_Move_Speed = {1.45f, 4.0f, 5.6f};
  float Base_Rotate_Speed = 10;
  std::vector<float> TimeInBackstabedState = {3, 3, 3, 4};
  float Average_Velocity = 45;
  float Medium_Time_Falling = 0.25f;
  float After_Hard_Land_Time = 2.2f;
  float After_Land_Time = 0.7f;
  float WallBreakTime = 0.5f;
  float OpenDoorTime = 1;
  float ResTime = 1;
  engine::Curve RollCurve;
  engine::Curve DodgeSpeedCurve;
  float Rolling_Time = 1.3f;
  float Dodge_Time = 0.9f;
  float AttackAfterDodgeTime = 0.2f;
  std::int32_t RollStaminaCost = 20;
  std::int32_t SprintStaminaCost = 1;
  float SprintStaminaTick = 0.1f;
  std::vector<::ClassInfo> ClassInfo;
  std::vector<CharacterParameter> CharParameters;
  float MinimalGlobalY = -546;
  /// Entry L - 1: the experience a character of level L needs for the next level.
  std::vector<std::uint32_t> ExpLvlUp = DefaultExperienceTable();
  float ParryStartTime = 0.25f;
  float AfterParryTime = 0.2f;
  float ParryEndTime = 0.6f;
  engine::Curve ParryCurve;
  std::vector<EnchantGroupConsume> enchantGroupConsumes;

  static std::vector<std::uint32_t> DefaultExperienceTable();

  void Fields(engine::FieldVisitor& v);
};
