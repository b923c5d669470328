// Experience and levels, free points and the attribute distribution, spell points, gold, energy and the death
// penalty.
#include <algorithm>

#include "engine/core/math.hpp"
#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"

namespace {
// AddExp stops here: a character at level 85 gains no further experience, and ValidLevel in the
// load chain clamps stored levels to the same bound.
constexpr int kMaximumLevel = 85;
// The floor that a clamped AddEnergy lifts the energy to, as each level-up does.
constexpr int kEnergyRefill = 10000;
constexpr int kEnergyMaximum = 99999999;
// DeathPenalty takes no experience from a character holding less than this.
constexpr std::uint32_t kProtectedExperience = 167;

const std::string& Guid() { return PlayerEntity::MainCharacterGUID(); }
CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }
CharacterCalculator& Calculator() { return *PlayerEntity::CharacterCalcr; }

/// The experience a level needs to be left; the table's last entry serves a level past its end.
std::uint32_t Threshold(int level) {
  // Level 1 reads entry 0. The empty check must come first, since with no entries the clamp's
  // upper bound would be -1, below its lower bound.
  auto& table = CharacterStaticInfo::LvlExp;
  if (table.empty()) return 0;
  int index = std::clamp(level - 1, 0, static_cast<int>(table.size()) - 1);
  return table[index];
}

// Without a localization table the key itself is returned, so a caller still gets a text to show.
std::string Localized(const char* key) {
  auto table = AppHelper::Localization();
  return table ? table->Text(key) : std::string(key);
}

/// "{0:00.00}": two decimals and at least two whole digits.
std::string PercentText(float value) {
  // With 7.5 the fixed text is "7.50", the point stands at index 1, and one zero is inserted to
  // give "07.50"; "25.00" stays as it is.
  std::string text = engine::text::FromFloatFixed(value, 2);
  auto point = text.find('.');
  if (point < 2) text.insert(0, 2 - point, '0');
  return text;
}
}  // namespace

// Derives both display values from CurrentExp and the threshold of the present level, so it has to
// run after either changes. With 50 of 200, percentExp becomes 0.25 and getCExp "25.00". A
// threshold of 0 gives 0 instead of a division by zero.
void PlayerEntityOperator::RefreshExperienceDisplay() {
  std::uint32_t threshold = Threshold(MainLvL());
  float fraction = threshold == 0 ? 0.0f : static_cast<float>(Character().CurrentExp) / static_cast<float>(threshold);
  percentExp = fraction;
  getCExp = PercentText(fraction * 100.0f);
}

// Adds experience and climbs as many levels as it pays for, one per recursive call. Reaching the
// threshold exactly does not level up; it must be exceeded. With 80 held, 200 gained and a
// threshold of 150, the level rises and the remaining 130 is counted against the next threshold.
// Whatever is left on arrival at the maximum level is dropped by the early return.
void PlayerEntityOperator::AddExp(std::uint32_t exp, bool submit) {
  std::uint32_t threshold = Threshold(MainLvL());
  if (MainLvL() >= kMaximumLevel) return;
  CharInfo& character = Character();
  std::uint32_t sum = character.CurrentExp + exp;
  if (sum > threshold) {
    auto& characteristics = *Calculator().Characteristics;
    characteristics.Level += 1;
    PlayerSaveHandler::SetLvl(Guid(), characteristics.Level);
    std::uint32_t old = character.CurrentExp;
    character.CurrentExp = 0;
    std::uint32_t excess = old + exp - threshold;
    // CurrentExp has to be 0 by now, or the old amount would count twice. The remainder is
    // submitted whatever the caller passed. Higher levels finish inside this call, each granting
    // its own free points and raising LevelChanged, before this level's steps below run.
    AddExp(excess, true);
    AddFp(CharacterStaticInfo::LvlUpFreePoints);
    ClearEquiped();
    // The level was raised in place, so the same characteristics object is handed back to the
    // calculator, between clearing and recalculating the equipment as in SetNewStats.
    Calculator().SetCharacteristics(Calculator().Characteristics);
    ReCalculateFullEquiped();
    LevelChanged.Raise();
    AddEnergy(0, true);
    return;
  }
  character.CurrentExp = sum;
  RefreshExperienceDisplay();
  ExpChanged.Raise();
  // With submit false a gain that brings no level stays in memory and is not written.
  if (submit) PlayerSaveHandler::SetExp(Guid(), character.CurrentExp);
}

// Takes a percentage of the current experience, never a level. 10 percent of 250 leaves 225; the
// result is held at 1 or more, so even a full loss leaves 1.
void PlayerEntityOperator::DecreaseExp(int percentage) {
  CharInfo& character = Character();
  float current = static_cast<float>(character.CurrentExp);
  float lost = static_cast<float>(percentage) * current * 0.01f;
  int left = engine::TruncToInt(current - lost);
  character.CurrentExp = static_cast<std::uint32_t>(std::max(1, left));
  PlayerSaveHandler::SetExp(Guid(), character.CurrentExp);
  RefreshExperienceDisplay();
  ExpChanged.Raise();
}

void PlayerEntityOperator::AddFp(int newpnt) {
  Character().FreePoints += newpnt;
  // The new total is sent, not the difference; the spell point, gold and energy writes do the
  // same.
  PlayerSaveHandler::SetFp(Guid(), Character().FreePoints);
}

void PlayerEntityOperator::AddSP(std::uint32_t sp) {
  Character().CurrentSP += sp;
  PlayerSaveHandler::SetSP(Guid(), Character().CurrentSP);
}

// Precondition: sp is no more than CurrentSP, since nothing here holds the result at zero.
void PlayerEntityOperator::RemoveSP(std::uint32_t sp) {
  Character().CurrentSP -= sp;
  PlayerSaveHandler::SetSP(Guid(), Character().CurrentSP);
}

void PlayerEntityOperator::AddGold(std::uint32_t newGold) {
  // A zero gain ends here, so it causes neither a write nor an event.
  if (newGold == 0) return;
  Character().AddGold(newGold);
  PlayerSaveHandler::SetGold(Guid(), Character().GetGold);
  GoldChanged.Raise();
  GoldChangedVal.Raise(newGold);
}

// Affordability is the caller's concern: ResetCharacteristics asks CanPay before it comes here.
void PlayerEntityOperator::RemoveGold(std::uint32_t price) {
  Character().Pay(price);
  PlayerSaveHandler::SetGold(Guid(), Character().GetGold);
  GoldChanged.Raise();
}

// Works in two modes. Clamped ignores count and lifts anything below 10000 to 10000, so 300
// becomes 10000 while 12000 stays. Otherwise count is simply added.
void PlayerEntityOperator::AddEnergy(int count, bool clamped) {
  CharInfo& character = Character();
  if (clamped) {
    if (character.CurrentEnergy <= kEnergyRefill - 1) character.CurrentEnergy = kEnergyRefill;
  } else {
    character.CurrentEnergy += count;
  }
  PlayerSaveHandler::SetEnergy(Guid(), character.CurrentEnergy);
}

void PlayerEntityOperator::RemoveEnergy(int damage) {
  CharInfo& character = Character();
  character.CurrentEnergy = std::clamp(character.CurrentEnergy - damage, 0, kEnergyMaximum);
  PlayerSaveHandler::SetEnergy(Guid(), character.CurrentEnergy);
}

std::uint32_t PlayerEntityOperator::CollectRate() {
  int energy = Character().CurrentEnergy;
  if (energy <= 0) return 1;
  // Subtracting 1 keeps a full 10000 in the first band: energy 1 to 10000 gives 2, 10001 gives 3,
  // and from 80001 on the rate stays at 10.
  return static_cast<std::uint32_t>(std::clamp((energy - 1) / 10000 + 2, 1, 10));
}

// Applies a new attribute distribution locally at once, then uploads it. Completed and StatsPushed
// run later, deferred after the upload has completed, whereas StatsUpdated is raised before the
// upload starts.
void PlayerEntityOperator::SetNewStats(const CharCharacteristics& charCharacteristics, int pnts,
                                       engine::Action<> Completed) {
  Character().FreePoints = pnts;
  ClearEquiped();
  auto base = charCharacteristics.GetBaseParameters();
  // The base parameters fill both sets, so equipment effects carried by the incoming object are
  // left behind before the equipment is recalculated.
  Calculator().SetCharacteristics(std::make_shared<CharCharacteristics>(charCharacteristics.Level, base, base));
  ReCalculateFullEquiped();
  StatsUpdated.Raise();
  PlayerSaveHandler::UploadCharacteristics(Guid(), base, pnts, engine::Action<>([Completed] {
                                             AppHelper::Current()->DeferredInvoke(engine::Action<>([Completed] {
                                               Completed();
                                               StatsPushed();
                                             }));
                                           }));
}

// Grows by 963 per level: level 10 pays 9630 + 10272 = 19902.
int PlayerEntityOperator::GetSumPayResetStats() { return MainLvL() * 963 + 10272; }

void PlayerEntityOperator::ResetCharacteristics() {
  int price = GetSumPayResetStats();
  if (Character().CanPay(price).rt == ResultTrade::notEnought) {
    if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(Localized("notengold"));
    return;
  }
  RemoveGold(static_cast<std::uint32_t>(price));
  const CharCharacteristics& own = *Calculator().Characteristics;
  CharCharacteristics reset(own.Level, own.GetAllParameters(), own.GetBaseParameters());
  reset.FlushParameters();
  // The free points depend on the level alone and replace the old count: level 10 gets 3 * 10 + 32
  // = 62.
  SetNewStats(reset, 3 * own.Level + 32, nullptr);
}

float PlayerEntityOperator::GetExpPenaltyProcent() {
  int level = MainLvL();
  if (level < 10) return 0;
  if (level < 20) return 20;
  if (level < 40) return 10;
  return 3;
}

float PlayerEntityOperator::GetGoldPenaltyProcent() {
  int level = MainLvL();
  if (level < 10) return 0;
  if (level < 20) return 10;
  if (level < 40) return 5;
  return 2;
}

// Takes a share of experience and gold without lowering the level. At level 15 with 1000
// experience and 500 gold the shares are 20 and 10 percent, so 200 experience and 50 gold go. The
// gold is taken when CanPay reports success for it.
void PlayerEntityOperator::DeathPenalty() {
  CharInfo& character = Character();
  float pe = GetExpPenaltyProcent();
  float pg = GetGoldPenaltyProcent();
  bool expChanged = false;
  if (character.CurrentExp >= kProtectedExperience) {
    int loss = engine::TruncToInt(pe / 100.0f * static_cast<float>(character.CurrentExp));
    character.CurrentExp -= static_cast<std::uint32_t>(loss);
    expChanged = true;
  }
  int cost = engine::TruncToInt(pg / 100.0f * static_cast<float>(character.GetGold));
  bool paid = false;
  if (character.CanPay(cost, true).rt == ResultTrade::success) {
    character.Pay(static_cast<std::uint32_t>(cost));
    paid = true;
  }
  if (expChanged) PlayerSaveHandler::SetExp(Guid(), character.CurrentExp);
  if (paid) PlayerSaveHandler::SetGold(Guid(), character.GetGold);
  RefreshExperienceDisplay();
  ExpChanged.Raise();
}

std::uint32_t PlayerEntityOperator::GetReward() {
  // Integer division turns 1 or 2 gold into 0, which is then raised to 1.
  std::uint32_t third = Character().GetGold / 3;
  return third == 0 ? 1 : third;
}

std::string PlayerEntityOperator::DeathTipText() {
  auto number = [](float value) { return engine::text::FromFloatG(value, 7); };
  float pe = GetExpPenaltyProcent();
  std::string text = Localized("tip1death");
  // In the localized text "&" stands for the experience percentage and "*" for the gold
  // percentage. Below level 10 the penalty is 0 and a further sentence is appended.
  text = engine::text::Replace(text, "&", number(pe) + "%");
  text = engine::text::Replace(text, "*", number(GetGoldPenaltyProcent()) + "%");
  if (pe == 0) text += Localized("deathnopen");
  return text;
}
