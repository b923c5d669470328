#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/sh.hpp"

/// The effect-list texts of the passive spells that items carry: one line per spell segment.
struct SH::ItemDes {
  /// The effects of one segment: for each non-zero value the localised name of its type, a sign marker, the number
  /// and an optional "%", joined by ", ".
  static std::string ExtractDescrSpell(const std::vector<std::int32_t>& tNumeric,
                                       const std::vector<std::int32_t>& iNumeric);
  /// The text with every item key ("itemhpow", "itemhp", ...) replaced by its localised text, longer keys first.
  static std::string ForwardKeys(std::string source);
};
