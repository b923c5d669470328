#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

/// The price and reward of one siege instance.
class InstanceRewardData {
 public:
  /// Gold price of the registration.
  std::int32_t payForEnter = 1;
  /// Alternative price in items 69453.
  std::int32_t payForEnterTarn = 10;
  std::int32_t coinRewardCount = 0;
  /// Chance in 1/1000 of one extra item from the pool.
  std::int32_t PercentDrop = 1000;
  std::vector<std::int32_t> rewardIdsPool;
  std::string atlasPreviewReward;
  std::string iconName;

  void Fields(engine::FieldVisitor& v) {
    v("payForEnter", payForEnter);
    v("payForEnterTarn", payForEnterTarn);
    v("coinRewardCount", coinRewardCount);
    v("PercentDrop", PercentDrop);
    v("rewardIdsPool", rewardIdsPool);
    v("atlasPreviewReward", atlasPreviewReward);
    v("iconName", iconName);
  }
};

/// The siege rewards.
class InstanceRewardProvider {
 public:
  std::vector<::InstanceRewardData> InstanceRewardData;

  /// The reward of that index; none outside the list.
  const ::InstanceRewardData* Get(int index) const {
    return index >= 0 && index < static_cast<int>(InstanceRewardData.size()) ? &InstanceRewardData[index] : nullptr;
  }

  void Fields(engine::FieldVisitor& v) { v("InstanceRewardData", InstanceRewardData); }
};
