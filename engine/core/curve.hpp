#pragma once
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class FieldVisitor;

/// A curve of Hermite keys. Evaluation clamps past the first and last key.
class Curve {
 public:
  struct Key {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    void Fields(FieldVisitor& v);
  };

  Curve() = default;
  explicit Curve(std::vector<Key> keys);
  /// A straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);
  static Curve Constant(float value);

  float Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }
  void Fields(FieldVisitor& v);

 private:
  std::vector<Key> keys_;
};

/// Colours along 0..1, from colour keys and alpha keys that blend linearly, or step with `fixed`.
class Gradient {
 public:
  struct ColorKey {
    float time = 0;
    Color color;
    void Fields(FieldVisitor& v);
  };
  struct AlphaKey {
    float time = 0, alpha = 1;
    void Fields(FieldVisitor& v);
  };

  Color Evaluate(float time) const;
  void Fields(FieldVisitor& v);

  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;
  bool fixed = false;
};

}  // namespace engine
