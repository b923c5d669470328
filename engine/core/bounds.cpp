#include "engine/core/bounds.hpp"

namespace engine {

void Bounds::Encapsulate(const Vec3& point) {
  min = glm::min(min, point);
  max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
  if (other.Empty()) return;
  Encapsulate(other.min);
  Encapsulate(other.max);
}

bool Bounds::Contains(const Vec3& point) const {
  return point.x >= min.x && point.y >= min.y && point.z >= min.z && point.x <= max.x && point.y <= max.y &&
         point.z <= max.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  if (Empty() || other.Empty()) return false;
  return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y &&
         min.z <= other.max.z && max.z >= other.min.z;
}

// A corner transformed is (m0 x + m1 y) + (m2 z + m3 1), summed in that order as a matrix times a point is; each
// term takes one of two values, so the six products and the sums they share are worked out once for all eight.
Bounds Bounds::Transformed(const Mat4& matrix) const {
  Bounds result;
  if (Empty()) return result;
  const Vec3 column[4] = {Vec3(matrix[0]), Vec3(matrix[1]), Vec3(matrix[2]), Vec3(matrix[3]) * 1.0f};
  const Vec3 x[2] = {column[0] * min.x, column[0] * max.x};
  const Vec3 y[2] = {column[1] * min.y, column[1] * max.y};
  const Vec3 z[2] = {column[2] * min.z + column[3], column[2] * max.z + column[3]};
  const Vec3 xy[4] = {x[0] + y[0], x[1] + y[0], x[0] + y[1], x[1] + y[1]};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 p = xy[corner & 3] + z[corner >> 2];
    result.min = glm::min(result.min, p);
    result.max = glm::max(result.max, p);
  }
  return result;
}

}  // namespace engine
