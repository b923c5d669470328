#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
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
  // The animator parameters, by the hashes the animators address them with.
  static inline const int FLOAT_STATE = engine::Animator::StringToHash("FLOAT_STATE");
  static inline const int TRANSITION_STATE = engine::Animator::StringToHash("STATE");
  static inline const int VERTICAL_MOVE = engine::Animator::StringToHash("VERTICAL");
  static inline const int HORIZONTAL_MOVE = engine::Animator::StringToHash("HORIZONTAL");
  static inline const int VELOCITY_MOVEMENT = engine::Animator::StringToHash("VELOCITY_MOVEMENT");
  static inline const int HASHCODE_ROLLING = engine::Animator::StringToHash("ROLL");
  static inline const int VERTICAL_DODGE_AXE = engine::Animator::StringToHash("VERTICAL_DODGE");
  static inline const int HORIZONTAL_DODGE_AXE = engine::Animator::StringToHash("HORIZONTAL_DODGE");
  static inline const int HASHCODE_FALLING = engine::Animator::StringToHash("FALLING");
  static inline const int HASHCODE_LANDING = engine::Animator::StringToHash("LANDING");
  static inline const int HASHCODE_HARD_LANDING = engine::Animator::StringToHash("HARD_LANDING");
  static inline const int HASHCODE_EQUIP_WEAPON = engine::Animator::StringToHash("Weapon_Equip");
  static inline const int HASHCODE_ATTACK = engine::Animator::StringToHash("ATTACK");
  static inline const int HASHCODE_PARRY = engine::Animator::StringToHash("Shield_Parry");
  static inline const int HASHCODE_ATTACK_COMBO_NUM = engine::Animator::StringToHash("ATTACK COMBO NUM");
  static inline const int HASHCODE_ATTACK_SPRINT = engine::Animator::StringToHash("ATTACK SPRINT");
  static inline const int HASHCODE_ATTACK_DODGE = engine::Animator::StringToHash("ATTACK DODGE");
  static inline const int HASHCODE_DISBALANCEFWD = engine::Animator::StringToHash("DISBALANCE_FORWARD");
  static inline const int HASHCODE_DISBALANCE = engine::Animator::StringToHash("DISBALANCE");
  static inline const int HASHCODE_DISBALANCEVAL = engine::Animator::StringToHash("disbalanceDif");
  static inline const int HASHCODE_STUN = engine::Animator::StringToHash("STUN");
  static inline const int HASHCODE_STUNNED = engine::Animator::StringToHash("STUNNED");
  static inline const int HASHCODE_RESTORE_BALANCE = engine::Animator::StringToHash("RESTORE_BALANCE");
  static inline const int HASHCODE_WALL_BREAK = engine::Animator::StringToHash("WALL BREAK");
  static inline const int HASHCODE_DEATH = engine::Animator::StringToHash("DEATH");
  static inline const int HASHCODE_RESSURECTION = engine::Animator::StringToHash("RESSURECTION");
  static inline const int HASHCODE_SPELL_REALISED = engine::Animator::StringToHash("SPELL REALISED");
  static inline const int HASHCODE_SEALEDSPELL = engine::Animator::StringToHash("SEALED SPELL");
  static inline const int HASHCODE_SEALEDSPELL_NUM = engine::Animator::StringToHash("SSPELL NUMBER");
  static inline const int HASHCODE_FORCERES = engine::Animator::StringToHash("ForceRes");
  static inline const int HASHCODE_FADEOUT = engine::Animator::StringToHash("Fadeout");
  static inline const int HASHCODE_WANTCHANGEANGLE = engine::Animator::StringToHash("WantChangeAngle");
  static inline const int HASHCODE_SUPPORTLAYERS = engine::Animator::StringToHash("SupportMultyLayers");
  static inline const int HASHCODE_BACKSTAB = engine::Animator::StringToHash("Backstab");
  static inline const int HASHCODE_BACKSTABED = engine::Animator::StringToHash("Backstabed");
  static inline const int HASHCODE_IndBACKSTABED = engine::Animator::StringToHash("AffectIndex");
  static inline const int HASHCODE_DEADBYAFFECT = engine::Animator::StringToHash("DeadByAffect");
  static inline const int HASHCODE_CASTSPEED = engine::Animator::StringToHash("CastSpeed");
  static inline const int HASHCODE_OPEN_DOOR = engine::Animator::StringToHash("OPEN_DOOR");
  static inline const int HASHCODE_ANGLECOMPARISON = engine::Animator::StringToHash("AngleComparison");
  /// The cast triggers, indexed by a spell's animation type (`SpellAnimType`).
  static inline const std::array<int, 49> HASHCODE_SPELL = [] {
    constexpr std::array<const char*, 49> names = {
        "Mage_Forward_Walk",
        "Mage_Self_Walk",
        "Sit",
        "Stomp",
        "Healing_Grass",
        "UsedBottle",
        "UsedScroll",
        "BuffAOESword",
        "RapierTriVryad",
        "RapierVipad",
        "RapierFlyDouble",
        "InqMark",
        "RapierBuff",
        "Power_Shot",
        "Stun_Shot",
        "Shrapnel",
        "Triple_Shot",
        "Rogue_Lunge_1",
        "Rogue_Lunge_2",
        "Rogue_Shuriken_Toss",
        "Rogue_Smoke_Bomb",
        "BUFF_W_OH",
        "BUFF_W_TH",
        "BUFF_W_Spear",
        "Shield_Bash_0",
        "Shield_Bash_1",
        "Shield_Bash_2",
        "Shield_Parry",
        "Shield_Buff",
        "Crushing_Slash_1",
        "Crushing_Slash_2",
        "Banner",
        "Bishop_Sphere",
        "Ench_totem",
        "Glad_fury",
        "Sentinel_spear",
        "Glad_crush",
        "Destr_crush",
        "Sentinel_rush",
        "Ench_lbu",
        "Ench_lbh",
        "Glad_ri",
        "Destr_execute",
        "Self_rage",
        "Glad_reflect",
        "Destr_crushingSlash",
        "Heal_BattleHeal",
        "Mage_Warp",
        "Pyro_aoe",
    };
    std::array<int, 49> hashes{};
    for (std::size_t i = 0; i < names.size(); ++i) hashes[i] = engine::Animator::StringToHash(names[i]);
    return hashes;
  }();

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
  /// The skin tone of a slider value 0..1: the pixel of the view data's skin strip at column trunc(width x value),
  static engine::Color GetEnchantColor(int state);
  static engine::Color GetEnchantColorW(int state);
  /// A copy of a preset look: male presets for gender 0, female ones otherwise.
  static std::shared_ptr<CharacterWrapperData> GetPreset(int gender, int index);
  /// The enchant group of an index; none outside the list.
  static const ProtectedEnchantConsumes* EnchantGroup(int index);
};
