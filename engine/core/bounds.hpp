#pragma once
#include "engine/core/math.hpp"

namespace engine {

/// An axis-aligned box. An empty box (the default) contains nothing and grows from the first point added.
struct Bounds {
  Vec3 min{1e30f};
  Vec3 max{-1e30f};

  Bounds() = default;
  Bounds(const Vec3& low, const Vec3& high) : min(low), max(high) {}
  /// The box with that centre and half-size on each axis.
  static Bounds FromCenterExtents(const Vec3& center, const Vec3& extents) {
    return {center - extents, center + extents};
  }

  bool Empty() const { return min.x > max.x; }
  Vec3 Center() const { return (min + max) * 0.5f; }
  /// Half the size on each axis.
  Vec3 Extents() const { return (max - min) * 0.5f; }
  Vec3 Size() const { return max - min; }
  Vec3 Min() const { return min; }
  Vec3 Max() const { return max; }
  void Encapsulate(const Vec3& point);
  void Encapsulate(const Bounds& other);
  bool Contains(const Vec3& point) const;
  bool Intersects(const Bounds& other) const;
  /// The box around this one after a transform (its eight corners transformed).
  Bounds Transformed(const Mat4& matrix) const;
};

}  // namespace engine
