/*
 * Supplies the failure chance of an enchant attempt, the default experience thresholds, and the
 * member list of the balance data for a field visitor. The experience table serves as the initial
 * value of ExpLvlUp.
 */
#include "game/data/stats/character_balance_storage.hpp"

// With chances {0.1, 0.3, 0.7}, level 1 gives 0.3, and level 5 gives 0.7 because the last entry
// covers the levels past the end. With the static flag set, entry 0 applies at any level.
float EnchantGroupConsume::GetPercentEnchant(int currentEnchant) const {
  // Without a table the attempt is certain to fail. This test must come first, since the lines
  // below read the first or last entry.
  if (fail_percent.empty()) return 1;
  if (failt_static_percent) return fail_percent[0];
  if (currentEnchant < 0) currentEnchant = 0;
  if (currentEnchant >= static_cast<int>(fail_percent.size())) return fail_percent.back();
  return fail_percent[currentEnchant];
}

// Level 1 reads entry 0, 123, and level 2 reads entry 1, 493. The values rise throughout, with
// larger jumps at levels 20, 40 and 60: level 19 needs 44456 and level 20 needs 62963. Inserting a
// value would shift the thresholds of the levels after it.
std::vector<std::uint32_t> CharacterBalanceStorage::DefaultExperienceTable() {
  return {123, 493, 1108, 1970, 3079, 4433, 6034, 7881, 9975, 12315, 14901, 17733, 20812, 24137, 27708, 31526, 35590,
          39900, 44456, 62963, 69417, 76185, 83269, 90667, 98380, 106407, 114750, 123407, 132380, 141667, 151269,
          161185, 171417, 181963, 192824, 204000, 215491, 227296, 239417, 311111, 326861, 343000, 359528, 376444,
          393750, 411444, 429528, 448000, 466861, 486111, 505750, 525778, 546194, 567000, 588194, 609778, 631750,
          654111, 676861, 800000, 826889, 854222, 882000, 910222, 938889, 968000, 997556, 1027556, 1058000, 1088889,
          1120222, 1152000, 1184222, 1216889, 1250000, 1283556, 1317556, 1352000, 1386889, 1422222,
          // Levels 81 to 84, so that every level up to the highest has its threshold; the steps grow as before.
          1458000, 1494222, 1530889, 1568000, 1605556};
}

void CharacterBalanceStorage::Fields(engine::FieldVisitor& v) {
  v("Base_Move_Speed", Base_Move_Speed);
  v("Base_Rotate_Speed", Base_Rotate_Speed);
  v("TimeInBackstabedState", TimeInBackstabedState);
  v("Average_Velocity", Average_Velocity);
  v("Medium_Time_Falling", Medium_Time_Falling);
  v("After_Hard_Land_Time", After_Hard_Land_Time);
  v("After_Land_Time", After_Land_Time);
  v("WallBreakTime", WallBreakTime);
  v("OpenDoorTime", OpenDoorTime);
  v("ResTime", ResTime);
  v("RollCurve", RollCurve);
  v("DodgeSpeedCurve", DodgeSpeedCurve);
  v("Rolling_Time", Rolling_Time);
  v("Dodge_Time", Dodge_Time);
  v("AttackAfterDodgeTime", AttackAfterDodgeTime);
  v("RollStaminaCost", RollStaminaCost);
  v("SprintStaminaCost", SprintStaminaCost);
  v("SprintStaminaTick", SprintStaminaTick);
  v("ClassInfo", ClassInfo);
  v("CharParameters", CharParameters);
  v("MinimalGlobalY", MinimalGlobalY);
  v("ExpLvlUp", ExpLvlUp);
  v("ParryStartTime", ParryStartTime);
  v("AfterParryTime", AfterParryTime);
  v("ParryEndTime", ParryEndTime);
  v("ParryCurve", ParryCurve);
  v("enchantGroupConsumes", enchantGroupConsumes);
}
