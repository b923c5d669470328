#pragma once
#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"

/// A place of the NPC layouts: position and Euler rotation in degrees.
class TransformValues {
 public:
  TransformValues() = default;
  TransformValues(float px, float py, float pz, float rx, float ry, float rz) : _P(px, py, pz), _R(rx, ry, rz) {}
  engine::Vec3 _P{0};
  engine::Vec3 _R{0};
  void Fields(engine::FieldVisitor& v) {
    v("_P", _P);
    v("_R", _R);
  }
};
