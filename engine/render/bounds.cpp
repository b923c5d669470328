#include "engine/render/bounds.hpp"

#include <algorithm>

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

Frustum::Frustum(const Mat4& m) {
  // Rows of the matrix give the clip planes (Gribb and Hartmann): left, right, bottom, top, near, far.
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  planes_[0] = row(3) + row(0);
  planes_[1] = row(3) - row(0);
  planes_[2] = row(3) + row(1);
  planes_[3] = row(3) - row(1);
  planes_[4] = row(3) + row(2);
  planes_[5] = row(3) - row(2);
  for (auto& plane : planes_) {
    float length = glm::length(Vec3(plane));
    if (length > 0) plane /= length;
  }
}

bool Frustum::Intersects(const Bounds& box) const {
  if (box.Empty()) return false;
  for (const auto& plane : planes_) {
    // The corner farthest along the plane's normal; when even it is behind, the whole box is.
    Vec3 far{plane.x >= 0 ? box.max.x : box.min.x, plane.y >= 0 ? box.max.y : box.min.y,
             plane.z >= 0 ? box.max.z : box.min.z};
    if (glm::dot(Vec3(plane), far) + plane.w < 0) return false;
  }
  return true;
}

bool Frustum::Contains(const Vec3& point) const {
  for (const auto& plane : planes_)
    if (glm::dot(Vec3(plane), point) + plane.w < 0) return false;
  return true;
}

}  // namespace engine
