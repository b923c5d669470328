#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/math.hpp"
#include "game/app/singleton.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/stats/character_balance_storage.hpp"

/// The rule values every character shares: fixed constants, and values copied once from the balance and view data
/// by `Init`, after the last asset has loaded. Every field is process-wide.
class CharacterStaticInfo : public Singleton<CharacterStaticInfo> {
 public:
  /// The runtime copy of an enchant group.
  using ProtectedEnchantConsumes = EnchantGroupConsume;

  static constexpr int HitBoxLayers = 0x10000;
  static constexpr int TargetLayerWrappers = 4;
  static constexpr float BackstabCastRange = 2.0f;
  /// Multiplier of the experience a completed quest gives.
  static inline float ExpQVRate = 1.0f;
  /// Attribute points per level gained.
  static inline int LvlUpFreePoints = 3;
  static inline std::array<float, 4> DisbalanceTime = {0.3f, 0.6f, 0.8f, 1.0f};

  static inline float MinimalGlobalY = -546;
  static inline float ResTime = 1;
  static inline float Open_Door_Time = 1;
  static inline float WallBreakTime = 0.5f;
  static inline engine::Curve rollSpeedCurve;
  static inline engine::Curve dodgeSpeedCurve;
  static inline int SprintStaminaCost = 1;
  static inline float SprintStaminaTick = 0.1f;
  static inline float Average_Velocity = 45;
  static inline float After_Hard_Land_Time = 2.2f;
  static inline float After_Land_Time = 0.7f;
  static inline float Medium_Time_Falling = 0.25f;
  static inline float Rolling_Time = 1.3f;
  static inline float Dodge_Time = 0.9f;
  static inline float AttackAfterDodgeTime = 0.2f;
  static inline int RollStaminaCost = 20;
  static inline std::vector<float> Base_Move_Speed;
  static inline float Base_Rotate_Speed = 10;
  static inline std::vector<CharacterParameter> CharacterParameters;
  /// Entry L - 1: the experience a character of level L needs for the next level.
  static inline std::vector<std::uint32_t> LvlExp;
  static inline float AfterParryTime = 0.2f;
  static inline float ParryStartTime = 0.25f;
  static inline float ParryEndTime = 0.6f;
  static inline engine::Curve ParryCurve;
  static inline std::vector<float> TimeInBackstabedState;
  static inline engine::Gradient gradient;
  static inline engine::Gradient gradientW;
  static inline std::vector<BlendShape> Default_Shapes;
  static inline std::vector<DefaultWearSets> Default_Wears;
  static inline std::vector<BodySegmentInfo> BodySegments;
  static inline int StunStarsEffect = -1;
  static inline int SilenceEffectF = -1;
  static inline int SilenceEffectM = -1;
  static inline int Count_Wear_Slots = 6;
  static inline std::vector<ProtectedEnchantConsumes> enchantGroupConsumes;

  /// The character animator's parameters, as the animator hashes their names.
  static const int FLOAT_STATE, TRANSITION_STATE, VERTICAL_MOVE, HORIZONTAL_MOVE, VELOCITY_MOVEMENT;
  static const int HASHCODE_ROLLING, VERTICAL_DODGE_AXE, HORIZONTAL_DODGE_AXE, HASHCODE_FALLING, HASHCODE_LANDING;
  static const int HASHCODE_HARD_LANDING, HASHCODE_EQUIP_WEAPON, HASHCODE_ATTACK, HASHCODE_PARRY;
  static const int HASHCODE_ATTACK_COMBO_NUM, HASHCODE_ATTACK_SPRINT, HASHCODE_ATTACK_DODGE, HASHCODE_DISBALANCEFWD;
  static const int HASHCODE_DISBALANCE, HASHCODE_DISBALANCEVAL, HASHCODE_STUN, HASHCODE_STUNNED;
  static const int HASHCODE_RESTORE_BALANCE, HASHCODE_WALL_BREAK, HASHCODE_DEATH, HASHCODE_RESSURECTION;
  static const int HASHCODE_SPELL_REALISED, HASHCODE_SEALEDSPELL, HASHCODE_SEALEDSPELL_NUM, HASHCODE_FORCERES;
  static const int HASHCODE_FADEOUT, HASHCODE_WANTCHANGEANGLE, HASHCODE_SUPPORTLAYERS, HASHCODE_BACKSTAB;
  static const int HASHCODE_BACKSTABED, HASHCODE_IndBACKSTABED, HASHCODE_DEADBYAFFECT, HASHCODE_CASTSPEED;
  /// The cast trigger of each spell animation index.
  static const std::array<int, 49> HASHCODE_SPELL;
  /// The names of the cast triggers, by spell animation index.
  static const std::array<const char*, 49> SpellTriggerNames;

  /// The number of levels the experience table must cover.
  static constexpr int kMaximumLevel = 85;
  /// The animator controller (graph path) and the attack set of each weapon kind, from the attack data.
  static inline std::vector<std::string> AnimationWeaponMoveSet;
  static inline std::vector<AttackInfo> AttacksInfo;

  /// Copies the values of the balance, view and attack data. A table of experience that stops before the highest
  /// level is reported and continued with its last entry.
  static void Init();
  /// The stagger duration of balance damage of that percentage of the full balance; 0 for none.
  static float StaggerTime(float percent);
  /// The skin tone of a slider value 0..1: the pixel of the skin texture at that fraction of its width, row 3.
  static engine::Color GetColorByValue(float value);

  /// The average enchant level of the pieces in slots 0 to 3 that have one; 0 when none has.
  static int GetSetColor(const EquipmentSlots& equipedItems);
  /// Whether a weapon's attribute scaling feeds physical attack: false for the three magical families.
  static bool CheckScaleTypePhys(EnchantType enchantType);
  static engine::Color GetEnchantColor(int state);
  static engine::Color GetEnchantColorW(int state);
  /// A copy of a preset look: male presets for gender 0, female ones otherwise.
  static std::shared_ptr<CharacterWrapperData> GetPreset(int gender, int index);
  /// The enchant group of an index; none outside the list.
  static const ProtectedEnchantConsumes* EnchantGroup(int index);
};
