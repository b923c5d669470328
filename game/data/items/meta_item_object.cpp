/*
 * Computes an item's stats at an enchant level and exposes the definition's fields to a visitor.
 * GetStats(int) starts from a copy of the authored stats and takes one of three paths. Families
 * known to GrowthOf raise their base values through GetEnchantMult, OlfKanore and ScaleSphere
 * recompute their attribute values, and the rest keep the copy as it is.
 */
#include "game/data/items/meta_item_object.hpp"

#include "engine/core/math.hpp"

namespace {
constexpr float kEarlyStepWeight = 1.0f;
constexpr float kLateStepWeight = 1.5f;
// The first four levels weigh 1 each and later ones 1.5, so level 8 totals 4 + 4 x 1.5 = 10
// weights.
constexpr int kEarlySteps = 4;
// Limit of ScaleSphere growth as a multiple of the authored value. Growth is n + 1 times the
// value, so level 5 reaches it.
constexpr float kRuneCapFactor = 6.0f;

/// The growth multiplier of a family that raises its base values: (physical, magical), 0 for a value kept.
struct BaseGrowth {
  float physical = 0, magical = 0;
};

// Returns false and leaves `growth` untouched for a family without base growth; GetStats relies on
// that to go on to the attribute families.
bool GrowthOf(EnchantType type, BaseGrowth& growth) {
  switch (type) {
    case EnchantType::WeapC_big: growth = {7, 7}; return true;
    case EnchantType::WeapC_mid: growth = {5.7f, 5.7f}; return true;
    case EnchantType::WeapC_low: growth = {4.5f, 4.5f}; return true;
    case EnchantType::WeapC_M: growth = {5.7f, 5.7f}; return true;
    case EnchantType::WeapD_big: growth = {3.8f, 3.8f}; return true;
    case EnchantType::WeapD_mid: growth = {3.2f, 3.2f}; return true;
    case EnchantType::WeapD_low: growth = {2.5f, 2.5f}; return true;
    case EnchantType::WeapD_M: growth = {3.2f, 3.2f}; return true;
    case EnchantType::WeapN_big: growth = {2.4f, 2.4f}; return true;
    case EnchantType::WeapN_mid: growth = {2, 2}; return true;
    case EnchantType::WeapN_low: growth = {1.2f, 1.2f}; return true;
    case EnchantType::WeapN_M: growth = {2, 2}; return true;
    case EnchantType::ArmNDC_H: growth = {4, 0}; return true;
    case EnchantType::ArmNDCC_LR: growth = {3, 0}; return true;
    case EnchantType::JewNDC: growth = {0, 2}; return true;
    case EnchantType::ShieldNDC: growth = {1.6f, 0}; return true;
    case EnchantType::CapeNDC: growth = {0, 1.6f}; return true;
    case EnchantType::ArmNDC_R: growth = {1.7f, 0}; return true;
    case EnchantType::ArmNDC: growth = {1.2f, 0}; return true;
    case EnchantType::EarNDC: growth = {0, 1.96f}; return true;
    case EnchantType::RingNDC: growth = {0, 1.37f}; return true;
    case EnchantType::ArmNDC_T: growth = {2, 0}; return true;
    default: return false;
  }
}
}  // namespace

// Adds one weighted step per level and drops the fraction only at the end, so a level of zero or
// below gives 0. Multiplier 2 at level 6 gives 4 x 2 + 2 x 3 = 14.
int MetaItemObject::GetEnchantMult(int enchanted, float multbyEnch) {
  // A running single-precision sum, product first: E(5.7, 8) is 56 although 5.7 x 10 is 57.
  float sum = 0;
  for (int i = 0; i < enchanted; ++i) {
    float weight = i < kEarlySteps ? kEarlyStepWeight : kLateStepWeight;
    // Multiplying once by the summed weights would round differently and change results that lie
    // close to a whole number.
    float step = multbyEnch * weight;
    sum = sum + step;
  }
  return engine::TruncToInt(sum);
}

ItemStats MetaItemObject::GetStats() const {
  return {CustomBaseStats, CustomAdditiveStats, CustomAdditiveStatsValue, CustomBonusEffects, CustomBonusEffectValue};
}

ItemStats MetaItemObject::GetStats(int enchanted) const {
  ItemStats stats = GetStats();
  // Without base values nothing grows, not even the attribute values of OlfKanore and ScaleSphere.
  if (CustomBaseStats.empty()) return stats;
  int b0 = CustomBaseStats[0];
  int b1 = CustomBaseStats.size() > 1 ? CustomBaseStats[1] : 0;
  int n = enchanted;
  BaseGrowth growth;
  if (GrowthOf(EnchantType, growth)) {
    int p = growth.physical != 0 ? GetEnchantMult(n, growth.physical) : 0;
    int m = growth.magical != 0 ? GetEnchantMult(n, growth.magical) : 0;
    // The result has exactly two elements, even when only the physical value was authored.
    // ArmNDC_H with base 50 and 0 at level 6 gains 4 x 4 + 2 x 6 = 28 and becomes 78 and 0.
    stats[0] = {b0 + p, b1 + m};
    return stats;
  }
  const auto& v = CustomBonusEffectValue;
  // Inside the class the plain name means the member, so the enum needs the leading colons.
  if (EnchantType == ::EnchantType::OlfKanore) {
    // Stays all zero at level 0, so an unenchanted item of this family gives no attribute values,
    // whatever is authored.
    std::vector<std::int32_t> grown(v.size(), 0);
    if (n >= 1) {
      // Even positions gain on even levels and odd positions on odd levels. Authored 10 and 20 at
      // level 3 give 10 x 1 and 20 x 2, so 10 and 40.
      for (std::size_t j = 0; j < v.size(); ++j) grown[j] = v[j] * (j % 2 == 0 ? n / 2 : (n + 1) / 2);
    }
    stats[4] = std::move(grown);
  } else if (EnchantType == ::EnchantType::ScaleSphere) {
    std::vector<std::int32_t> grown(v.size(), 0);
    for (std::size_t j = 0; j < v.size(); ++j) {
      float capped = kRuneCapFactor * static_cast<float>(v[j]);
      float raised = static_cast<float>(v[j] * (n + 1));
      // The smaller of the two wins. An authored 3 gives 9 at level 2, and at level 7 it stops at
      // 18 instead of 24.
      grown[j] = engine::TruncToInt(capped < raised ? capped : raised);
    }
    stats[4] = std::move(grown);
  }
  return stats;
}

// The names are passed as text, so renaming a member leaves the name the visitor sees unchanged,
// and a new member stays unknown to it until it is added here.
void MetaItemObject::Fields(engine::FieldVisitor& v) {
  v("CustomAdditiveStats", CustomAdditiveStats);
  v("CustomAdditiveStatsValue", CustomAdditiveStatsValue);
  v("CustomBaseStats", CustomBaseStats);
  v("CustomBonusEffects", CustomBonusEffects);
  v("CustomBonusEffectValue", CustomBonusEffectValue);
  v("CustomMark", CustomMark);
  v("CustomRequirment", CustomRequirment);
  v("Description", Description);
  v("TypeName", TypeName);
  v("PassiveIndex", PassiveIndex);
  v("EnchantType", EnchantType);
  v("ExcliseveAdditiveStats", ExcliseveAdditiveStats);
  v("ExcliseveAdditiveStatsValue", ExcliseveAdditiveStatsValue);
  v("ItemSlotType", ItemSlotType);
  v("IconAtlas", IconAtlas);
  v("IconName", IconName);
  v("MetaID", MetaID);
  v("MetaItemArchType", MetaItemArchType);
  v("MetaItemType", MetaItemType);
  v("Name", Name);
  v("TemplateIds", TemplateIds);
  v("Price", Price);
  v("StackableInInventory", StackableInInventory);
  v("CantBeSold", CantBeSold);
  v("EnchantGroupConsumeA", EnchantGroupConsumeA);
  v("EnchantGroupConsumeB", EnchantGroupConsumeB);
  v("MetaCheckID", MetaCheckID);
  v("trigger_passive_ID", trigger_passive_ID);
  v("trigger_passive_type_level", trigger_passive_type_level);
  v("desc_cm", desc_cm);
  v("key_desc_cm", key_desc_cm);
  v("key_button_desc_cm", key_button_desc_cm);
}
