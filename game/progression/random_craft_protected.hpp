#pragma once
#include <cstdint>
#include <vector>

/// The runtime copy of one package of the random craft line, made at every character load.
class RandomCraftProtected {
 public:
  RandomCraftProtected(std::vector<std::int32_t> itemsID, std::vector<std::int32_t> state,
                       std::vector<std::int32_t> counts, std::int32_t randomSum, std::int32_t colorEpicInd)
      : itemsID(std::move(itemsID)),
        state(std::move(state)),
        counts(std::move(counts)),
        colorEpicInd(colorEpicInd),
        randomSum(randomSum) {}

  std::vector<std::int32_t> itemsID;
  std::vector<std::int32_t> state;
  std::vector<std::int32_t> counts;
  std::int32_t colorEpicInd = 0;
  /// Chance in thousandths that the package is picked when its turn comes.
  std::int32_t randomSum = 0;
};
