#pragma once
// The value getters kept beside these helpers are the movers' own, declared once.
#include "game/app/functor_handler.hpp"

/// Small float helpers.
class MathAppx {
 public:
  /// The absolute value.
  static float Abs(float value) { return value < 0 ? -value : value; }
};
