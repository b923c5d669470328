#include "engine/render/bounds.hpp"

#include <algorithm>

namespace engine {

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
