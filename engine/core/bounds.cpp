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

Bounds Bounds::Transformed(const Mat4& matrix) const {
  Bounds result;
  if (Empty()) return result;
  for (int corner = 0; corner < 8; ++corner) {
    Vec3 p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z};
    result.Encapsulate(Vec3(matrix * Vec4(p, 1)));
  }
  return result;
}

}  // namespace engine
