#pragma once
#include <array>

#include "engine/core/math.hpp"

namespace engine {

/// An axis-aligned box. An empty box (the default) contains nothing and grows from the first point added.
struct Bounds {
  Vec3 min{1e30f};
  Vec3 max{-1e30f};

  bool Empty() const { return min.x > max.x; }
  Vec3 Center() const { return (min + max) * 0.5f; }
  /// Half the size on each axis.
  Vec3 Extents() const { return (max - min) * 0.5f; }
  void Encapsulate(const Vec3& point);
  void Encapsulate(const Bounds& other);
  bool Contains(const Vec3& point) const;
  bool Intersects(const Bounds& other) const;
  /// The box around this one after a transform (its eight corners transformed).
  Bounds Transformed(const Mat4& matrix) const;
};

/// The six planes of a view volume, normals pointing inward; built from a projection times a view matrix.
class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const Mat4& viewProjection);
  /// False only when the box lies wholly outside one plane (so a box near a corner may pass: it is conservative).
  bool Intersects(const Bounds& box) const;
  bool Contains(const Vec3& point) const;

 private:
  std::array<Vec4, 6> planes_{};
};

}  // namespace engine
