#pragma once
#include <array>

#include "engine/core/bounds.hpp"
#include "engine/core/math.hpp"

namespace engine {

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
