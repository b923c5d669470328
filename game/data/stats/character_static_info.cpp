#include "game/data/stats/character_static_info.hpp"

#include <algorithm>

#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"
#include "game/app/app_helper.hpp"

namespace {
int Hash(const char* name) { return engine::Animator::StringToHash(name); }
}  // namespace

const int CharacterStaticInfo::FLOAT_STATE = Hash("FLOAT_STATE");
const int CharacterStaticInfo::TRANSITION_STATE = Hash("STATE");
const int CharacterStaticInfo::VERTICAL_MOVE = Hash("VERTICAL");
const int CharacterStaticInfo::HORIZONTAL_MOVE = Hash("HORIZONTAL");
const int CharacterStaticInfo::VELOCITY_MOVEMENT = Hash("VELOCITY_MOVEMENT");
const int CharacterStaticInfo::HASHCODE_ROLLING = Hash("ROLL");
const int CharacterStaticInfo::VERTICAL_DODGE_AXE = Hash("VERTICAL_DODGE");
const int CharacterStaticInfo::HORIZONTAL_DODGE_AXE = Hash("HORIZONTAL_DODGE");
const int CharacterStaticInfo::HASHCODE_FALLING = Hash("FALLING");
const int CharacterStaticInfo::HASHCODE_LANDING = Hash("LANDING");
const int CharacterStaticInfo::HASHCODE_HARD_LANDING = Hash("HARD_LANDING");
const int CharacterStaticInfo::HASHCODE_EQUIP_WEAPON = Hash("Weapon_Equip");
const int CharacterStaticInfo::HASHCODE_ATTACK = Hash("ATTACK");
const int CharacterStaticInfo::HASHCODE_PARRY = Hash("Shield_Parry");
const int CharacterStaticInfo::HASHCODE_ATTACK_COMBO_NUM = Hash("ATTACK COMBO NUM");
const int CharacterStaticInfo::HASHCODE_ATTACK_SPRINT = Hash("ATTACK SPRINT");
const int CharacterStaticInfo::HASHCODE_ATTACK_DODGE = Hash("ATTACK DODGE");
const int CharacterStaticInfo::HASHCODE_DISBALANCEFWD = Hash("DISBALANCE_FORWARD");
const int CharacterStaticInfo::HASHCODE_DISBALANCE = Hash("DISBALANCE");
const int CharacterStaticInfo::HASHCODE_DISBALANCEVAL = Hash("disbalanceDif");
const int CharacterStaticInfo::HASHCODE_STUN = Hash("STUN");
const int CharacterStaticInfo::HASHCODE_STUNNED = Hash("STUNNED");
const int CharacterStaticInfo::HASHCODE_RESTORE_BALANCE = Hash("RESTORE_BALANCE");
const int CharacterStaticInfo::HASHCODE_WALL_BREAK = Hash("WALL BREAK");
const int CharacterStaticInfo::HASHCODE_DEATH = Hash("DEATH");
const int CharacterStaticInfo::HASHCODE_RESSURECTION = Hash("RESSURECTION");
const int CharacterStaticInfo::HASHCODE_SPELL_REALISED = Hash("SPELL REALISED");
const int CharacterStaticInfo::HASHCODE_SEALEDSPELL = Hash("SEALED SPELL");
const int CharacterStaticInfo::HASHCODE_SEALEDSPELL_NUM = Hash("SSPELL NUMBER");
const int CharacterStaticInfo::HASHCODE_FORCERES = Hash("ForceRes");
const int CharacterStaticInfo::HASHCODE_FADEOUT = Hash("Fadeout");
const int CharacterStaticInfo::HASHCODE_WANTCHANGEANGLE = Hash("WantChangeAngle");
const int CharacterStaticInfo::HASHCODE_SUPPORTLAYERS = Hash("SupportMultyLayers");
const int CharacterStaticInfo::HASHCODE_BACKSTAB = Hash("Backstab");
const int CharacterStaticInfo::HASHCODE_BACKSTABED = Hash("Backstabed");
const int CharacterStaticInfo::HASHCODE_IndBACKSTABED = Hash("AffectIndex");
const int CharacterStaticInfo::HASHCODE_DEADBYAFFECT = Hash("DeadByAffect");
const int CharacterStaticInfo::HASHCODE_CASTSPEED = Hash("CastSpeed");

const std::array<const char*, 49> CharacterStaticInfo::SpellTriggerNames = {"Mage_Forward_Walk",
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
                                                                            "Pyro_aoe"};

const std::array<int, 49> CharacterStaticInfo::HASHCODE_SPELL = [] {
  std::array<int, 49> hashes{};
  for (std::size_t i = 0; i < hashes.size(); ++i) hashes[i] = Hash(SpellTriggerNames[i]);
  return hashes;
}();

void CharacterStaticInfo::Init() {
  if (auto balance = AppHelper::CharacterBalance()) {
    MinimalGlobalY = balance->MinimalGlobalY;
    ResTime = balance->ResTime;
    Open_Door_Time = balance->OpenDoorTime;
    WallBreakTime = balance->WallBreakTime;
    rollSpeedCurve = balance->RollCurve;
    dodgeSpeedCurve = balance->DodgeSpeedCurve;
    SprintStaminaCost = balance->SprintStaminaCost;
    SprintStaminaTick = balance->SprintStaminaTick;
    Average_Velocity = balance->Average_Velocity;
    After_Hard_Land_Time = balance->After_Hard_Land_Time;
    After_Land_Time = balance->After_Land_Time;
    Medium_Time_Falling = balance->Medium_Time_Falling;
    Rolling_Time = balance->Rolling_Time;
    Dodge_Time = balance->Dodge_Time;
    AttackAfterDodgeTime = balance->AttackAfterDodgeTime;
    RollStaminaCost = balance->RollStaminaCost;
    Base_Move_Speed = balance->Base_Move_Speed;
    Base_Rotate_Speed = balance->Base_Rotate_Speed;
    CharacterParameters = balance->CharParameters;
    LvlExp = balance->ExpLvlUp;
    AfterParryTime = balance->AfterParryTime;
    ParryStartTime = balance->ParryStartTime;
    ParryEndTime = balance->ParryEndTime;
    ParryCurve = balance->ParryCurve;
    TimeInBackstabedState = balance->TimeInBackstabedState;
    enchantGroupConsumes = balance->enchantGroupConsumes;
    if (LvlExp.size() < static_cast<std::size_t>(kMaximumLevel)) {
      engine::Log::Error("The balance data gives the experience of {} levels; the game needs {}", LvlExp.size(),
                         kMaximumLevel);
      LvlExp.resize(kMaximumLevel, LvlExp.empty() ? 1 : LvlExp.back());
    }
  }
  if (auto attacks = AppHelper::CharacterInfoAttack()) {
    AnimationWeaponMoveSet = attacks->AnimationWeaponMoveSet;
    AttacksInfo = attacks->AttacksInfo;
  }
  if (auto view = AppHelper::CharacterViewData()) {
    gradient = view->gradient;
    gradientW = view->gradientW;
    Default_Shapes = view->Default_Shapes;
    Default_Wears = view->Default_Wears;
    BodySegments = view->BodySegments;
    StunStarsEffect = view->StunStarsEffect;
    SilenceEffectF = view->SilenceEffectF;
    SilenceEffectM = view->SilenceEffectM;
  }
}

float CharacterStaticInfo::StaggerTime(float percent) {
  if (percent <= 10) return 0;
  if (percent <= 24) return DisbalanceTime[0];
  if (percent <= 36) return DisbalanceTime[1];
  if (percent <= 59) return DisbalanceTime[2];
  return DisbalanceTime[3];
}

engine::Color CharacterStaticInfo::GetColorByValue(float value) {
  static std::string loadedPath;
  static std::shared_ptr<engine::Texture> skin;
  auto view = AppHelper::CharacterViewData();
  if (!view || view->HumanSkinTexture.empty()) return engine::Color(1, 1, 1, 1);
  if (!skin || loadedPath != view->HumanSkinTexture) {
    std::string error;
    loadedPath = view->HumanSkinTexture;
    skin = engine::Texture::LoadResource(loadedPath, error);
    if (!skin) engine::Log::Error("The skin tones \"{}\" could not be read: {}", loadedPath, error);
  }
  if (!skin || skin->Width() <= 0) return engine::Color(1, 1, 1, 1);
  int x = std::clamp(engine::TruncToInt(static_cast<float>(skin->Width()) * value), 0, skin->Width() - 1);
  return skin->GetPixel(x, std::min(3, skin->Height() - 1));
}

int CharacterStaticInfo::GetSetColor(const EquipmentSlots& equipedItems) {
  int sum = 0, count = 0;
  for (int slot = 0; slot <= 3; ++slot) {
    auto& item = equipedItems[slot];
    if (item && item->State > 0) {
      sum += item->State;
      ++count;
    }
  }
  return count == 0 ? 0 : sum / count;
}

bool CharacterStaticInfo::CheckScaleTypePhys(EnchantType enchantType) {
  return enchantType != EnchantType::WeapC_M && enchantType != EnchantType::WeapD_M &&
         enchantType != EnchantType::WeapN_M;
}

engine::Color CharacterStaticInfo::GetEnchantColor(int state) {
  return gradient.Evaluate(static_cast<float>(std::min(state, 20)) / 20.0f);
}

engine::Color CharacterStaticInfo::GetEnchantColorW(int state) {
  return gradientW.Evaluate(static_cast<float>(std::min(state, 20)) / 20.0f);
}

std::shared_ptr<CharacterWrapperData> CharacterStaticInfo::GetPreset(int gender, int index) {
  auto view = AppHelper::CharacterViewData();
  if (!view) return std::make_shared<CharacterWrapperData>();
  auto& presets = gender == 0 ? view->MaleCharacterPresets : view->FemaleCharacterPresets;
  if (index < 0 || index >= static_cast<int>(presets.size())) return std::make_shared<CharacterWrapperData>();
  return std::make_shared<CharacterWrapperData>(presets[index]);
}

const CharacterStaticInfo::ProtectedEnchantConsumes* CharacterStaticInfo::EnchantGroup(int index) {
  if (index < 0 || index >= static_cast<int>(enchantGroupConsumes.size())) return nullptr;
  return &enchantGroupConsumes[index];
}

TARNMAIN_COMPONENT(CharacterStaticInfo);
