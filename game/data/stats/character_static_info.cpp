/*
 * Copies rule values from three data assets into process-wide fields and answers small lookups on
 * them. The enchant colours and enchant groups read the copied fields, so `Init` has to run before
 * them; skin tones and preset looks fetch the view data on each call instead.
 */
#include "game/data/stats/character_static_info.hpp"

#include <algorithm>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"
#include "game/app/app_helper.hpp"

// Each asset is copied on its own; when one is absent, its fields keep the values they had before
// the call.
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
    // With 80 entries, levels 81 to 85 repeat the 80th; an empty table is filled with 1, and a
    // longer one stays whole. The message precedes the resize so that it reports the size the data
    // had.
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

// Each upper limit belongs to its own step: 24 gives 0.3, a value just above it 0.6. Up to and
// including 10 nothing staggers.
float CharacterStaticInfo::StaggerTime(float percent) {
  if (percent <= 10) return 0;
  if (percent <= 24) return DisbalanceTime[0];
  if (percent <= 36) return DisbalanceTime[1];
  if (percent <= 59) return DisbalanceTime[2];
  return DisbalanceTime[3];
}

int CharacterStaticInfo::GetSetColor(const EquipmentSlots& equipedItems) {
  int sum = 0, count = 0;
  for (int slot = 0; slot <= 3; ++slot) {
    auto& item = equipedItems[slot];
    // Empty slots and pieces at level 0 enter neither sum nor count, so levels 5, 6, 0 and an
    // empty slot give 11 / 2, cut to 5.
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

engine::Color CharacterStaticInfo::GetColorByValue(float value) {
  auto view = AppHelper::CharacterViewData();
  if (!view || view->HumanSkinTexture.empty()) return engine::Color::Black();
  auto strip = engine::Resources::Load<engine::Texture>(view->HumanSkinTexture);
  if (!strip || strip->Width() <= 0) return engine::Color::Black();
  constexpr int kRow = 3;
  // A value of 1 would land one past the last column: at width 256, 0.5 gives 128, while 1 gives
  // 256 and is held at 255.
  int column = std::clamp(engine::TruncToInt(static_cast<float>(strip->Width()) * value), 0, strip->Width() - 1);
  return strip->GetPixel(column, std::min(kRow, strip->Height() - 1));
}

engine::Color CharacterStaticInfo::GetEnchantColor(int state) {
  // Level 5 reads the gradient at 0.25; levels above 20 share the colour at 1.
  return gradient.Evaluate(static_cast<float>(std::min(state, 20)) / 20.0f);
}

engine::Color CharacterStaticInfo::GetEnchantColorW(int state) {
  return gradientW.Evaluate(static_cast<float>(std::min(state, 20)) / 20.0f);
}

// Never null: without view data, or for an index outside the list, the caller gets a default look.
std::shared_ptr<CharacterWrapperData> CharacterStaticInfo::GetPreset(int gender, int index) {
  auto view = AppHelper::CharacterViewData();
  if (!view) return std::make_shared<CharacterWrapperData>();
  auto& presets = gender == 0 ? view->MaleCharacterPresets : view->FemaleCharacterPresets;
  if (index < 0 || index >= static_cast<int>(presets.size())) return std::make_shared<CharacterWrapperData>();
  return std::make_shared<CharacterWrapperData>(presets[index]);
}

const CharacterStaticInfo::ProtectedEnchantConsumes* CharacterStaticInfo::EnchantGroup(int index) {
  if (index < 0 || index >= static_cast<int>(enchantGroupConsumes.size())) return nullptr;
  // Points into the shared list, so the pointer must not be kept across another `Init`, which
  // assigns that list anew.
  return &enchantGroupConsumes[index];
}

TARNMAIN_COMPONENT(CharacterStaticInfo);
