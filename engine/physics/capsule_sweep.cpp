#include "engine/physics/capsule_sweep.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

// A capsule meets a body when its core segment comes within the sum of the two margins of the body's core. Seen from
// the segment's middle, that is a ray entering the body's core swept by the segment, grown by the margins. The first
// touch is made by one pair of features, each giving a simple piece of that set: an end of the segment against the
// rounded body (spheres, cylinders, faces), the segment's side against an edge of the core (a parallelogram's two
// faces) or against a corner (a cylinder along the segment). The earliest entry into any piece is the entry into the
// whole. All of it in double: near grazing, the entry of a cylinder loses half its digits.

namespace engine::physics_detail {

namespace {

using D3 = glm::dvec3;

/// Closer than this at the start, the answer is left to the general cast, which settles within a millimetre.
constexpr double kTouching = 0.002;

struct Ray {
  D3 origin;
  D3 direction;
  double length;
  /// The sum of the two margins.
  double radius;
};

/// The earliest touch found so far: how far along the ray, and the point of the body's core touched.
struct Earliest {
  double t = std::numeric_limits<double>::infinity();
  D3 core{0};
  /// The capsule starts within `kTouching` of the body.
  bool touching = false;

  void Take(double at, const D3& point) {
    if (at < t) {
      t = at;
      core = point;
    }
  }
};

/// A corner of the box of half extents `core` at the origin, by the three bits of `index`.
D3 Corner(const D3& core, int index) {
  return {index & 1 ? core.x : -core.x, index & 2 ? core.y : -core.y, index & 4 ? core.z : -core.z};
}

/// The middle of an edge along axis `k` of that box, by the two bits of `index`.
D3 EdgeMiddle(const D3& core, int k, int index) {
  D3 middle(0);
  int i = (k + 1) % 3, j = (k + 2) % 3;
  middle[i] = index & 1 ? core[i] : -core[i];
  middle[j] = index & 2 ? core[j] : -core[j];
  return middle;
}

D3 Axis(int k) {
  D3 axis(0);
  axis[k] = 1;
  return axis;
}

bool Near(double squared, double radius) { return squared < (radius + kTouching) * (radius + kTouching); }

/// Whether a piece whose every point lies within `reach` of a feature `distance` from the ray's origin can neither
/// enter before the earliest entry found so far nor touch at the start: its entry lies at least `distance - reach`
/// along the ray, with room to spare for the rounding of both and for a direction a little off unit length.
bool Beyond(double distance, double reach, const Earliest& earliest) {
  return PassesFarPiecesBy() && distance - reach > std::max(earliest.t, kTouching) * 1.001 + 0.001;
}

/// Entry into a sphere of the ray's radius around `center`.
bool EnterSphere(const Ray& ray, const D3& center, double& t, bool& touching) {
  D3 m = ray.origin - center;
  double mm = glm::dot(m, m);
  if (Near(mm, ray.radius)) {
    touching = true;
    return false;
  }
  double b = glm::dot(m, ray.direction), discriminant = b * b - (mm - ray.radius * ray.radius);
  if (b >= 0 || discriminant < 0) return false;
  t = -b - std::sqrt(discriminant);
  return t < ray.length;
}

/// Entry through the side of a cylinder of the ray's radius around the segment `middle` ± `axis` * `half`, with
/// where along the axis it is met. Its ends are other pieces' to meet.
bool EnterCylinder(const Ray& ray, const D3& middle, const D3& axis, double half, double& t, double& along,
                   bool& touching) {
  D3 m = ray.origin - middle;
  double mAlong = glm::dot(m, axis), dAlong = glm::dot(ray.direction, axis);
  D3 mAcross = m - axis * mAlong, dAcross = ray.direction - axis * dAlong;
  double mm = glm::dot(mAcross, mAcross);
  if (std::fabs(mAlong) <= half && Near(mm, ray.radius)) {
    touching = true;
    return false;
  }
  double a = glm::dot(dAcross, dAcross), c = mm - ray.radius * ray.radius;
  if (a < 1e-18 || c <= 0) return false;
  double b = glm::dot(mAcross, dAcross), discriminant = b * b - a * c;
  if (b >= 0 || discriminant < 0) return false;
  t = (-b - std::sqrt(discriminant)) / a;
  along = mAlong + dAlong * t;
  return t < ray.length && std::fabs(along) <= half;
}

/// The faces of a parallelogram, a `first` + b `second` (a and b within ±1) about some middle, grown by a radius:
/// their normal, and what gives a and b of a point on them.
struct Faces {
  D3 normal{0}, dualFirst{0}, dualSecond{0};
  /// False for a parallelogram that is a line: the pieces at its ends hold it.
  bool flat = false;

  Faces(const D3& first, const D3& second) {
    normal = glm::cross(first, second);
    double size = glm::length(normal);
    if (size <= 1e-9 * glm::length(first) * glm::length(second)) return;
    normal /= size;
    dualFirst = glm::cross(second, normal);
    dualSecond = glm::cross(normal, first);
    dualFirst /= glm::dot(first, dualFirst);
    dualSecond /= glm::dot(second, dualSecond);
    flat = true;
  }

  /// Entry through the faces about `middle`, with the a and b of the point met. Their rims are other pieces' to meet.
  bool Enter(const Ray& ray, const D3& middle, double& t, double& a, double& b, bool& touching) const {
    if (!flat) return false;
    D3 m = ray.origin - middle;
    double height = glm::dot(m, normal);
    if (std::fabs(height) <= ray.radius + kTouching && std::fabs(glm::dot(m, dualFirst)) <= 1 &&
        std::fabs(glm::dot(m, dualSecond)) <= 1) {
      touching = true;
      return false;
    }
    if (std::fabs(height) <= ray.radius) return false;
    double side = height > 0 ? 1 : -1, speed = -side * glm::dot(ray.direction, normal);
    if (speed <= 0) return false;
    t = (std::fabs(height) - ray.radius) / speed;
    if (t >= ray.length) return false;
    D3 at = m + ray.direction * t;
    a = glm::dot(at, dualFirst);
    b = glm::dot(at, dualSecond);
    return std::fabs(a) <= 1 && std::fabs(b) <= 1;
  }
};

/// Whether a ray meets the box of half extents `reach` at the origin before its length, and where it enters.
bool MeetsBox(const Ray& ray, const D3& reach, double* entry = nullptr) {
  double enter = 0, leave = ray.length;
  for (int i = 0; i < 3; ++i) {
    double o = ray.origin[i], d = ray.direction[i];
    if (std::fabs(d) < 1e-15) {
      if (std::fabs(o) > reach[i]) return false;
      continue;
    }
    double t0 = (-reach[i] - o) / d, t1 = (reach[i] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (entry) *entry = enter;
  return enter < ray.length;
}

/// Entry into the box of half extents `core` at the origin grown by the ray's radius: a point's sweep. The touch
/// on the core is the core's point nearest the point met.
void EnterRoundedBox(const Ray& ray, const D3& core, Earliest& earliest) {
  D3 out = glm::max(glm::abs(ray.origin) - core, D3(0));
  if (Near(glm::dot(out, out), ray.radius)) {
    earliest.touching = true;
    return;
  }
  // The box grown square by the radius first: a ray that misses it misses the rounded box.
  double enter = 0;
  if (!MeetsBox(ray, core + D3(ray.radius), &enter)) return;
  D3 at = ray.origin + ray.direction * enter;
  int beyond = 0;
  for (int i = 0; i < 3; ++i) beyond += std::fabs(at[i]) > core[i];
  if (beyond <= 1) {  // on a face of the grown box, within the face of the core
    earliest.Take(enter, glm::clamp(at, -core, core));
    return;
  }
  // In an edge's or a corner's room: the rounded edges and corners.
  bool unused = false;
  for (int k = 0; k < 3; ++k)
    for (int edge = 0; edge < 4; ++edge) {
      D3 middle = EdgeMiddle(core, k, edge);
      double t = 0, along = 0;
      if (EnterCylinder(ray, middle, Axis(k), core[k], t, along, unused)) earliest.Take(t, middle + Axis(k) * along);
    }
  for (int corner = 0; corner < 8; ++corner) {
    D3 point = Corner(core, corner);
    double t = 0;
    if (EnterSphere(ray, point, t, unused)) earliest.Take(t, point);
  }
}

/// Whether the segment `middle` ± `axis` * `half` passes through the box of half extents `core` at the origin.
bool Pierces(const D3& middle, const D3& axis, double half, const D3& core) {
  double enter = -half, leave = half;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(axis[i]) < 1e-15) {
      if (std::fabs(middle[i]) > core[i]) return false;
      continue;
    }
    double t0 = (-core[i] - middle[i]) / axis[i], t1 = (core[i] - middle[i]) / axis[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

/// The contact once the earliest touch is known, in the frame of the pieces: the capsule's core then lies the sum of
/// the margins from the touch, and the surface met its own margin.
SweepMeets Tell(const Earliest& earliest, const Ray& ray, const D3& segmentAxis, double half, double margin,
                double& distance, D3& point, D3& normal) {
  if (earliest.touching) return SweepMeets::Touching;
  if (!(earliest.t < ray.length)) return SweepMeets::Nothing;
  // The capsule's core point nearest the touch.
  D3 middle = ray.origin + ray.direction * earliest.t;
  double along = std::clamp(glm::dot(earliest.core - middle, segmentAxis), -half, half);
  normal = middle + segmentAxis * along - earliest.core;
  double size = glm::length(normal);
  if (!(size > 0)) return SweepMeets::Touching;
  normal /= size;
  distance = earliest.t;
  point = earliest.core + normal * margin;
  return SweepMeets::Contact;
}

}  // namespace

bool& PassesFarPiecesBy() {
  static bool passes = true;
  return passes;
}

SweepMeets SweepAgainst(const CapsuleForm& moving, const Vec3& direction, float distance, const CapsuleForm& other,
                        SweepContact& contact) {
  // From the other's middle; the pieces of its segment swept by the moving one's.
  D3 b = D3(other.center), ub = D3(other.axis), ua = D3(moving.axis);
  double hb = other.half, ha = moving.half;
  Ray ray{D3(moving.center) - b, D3(direction), distance, double(moving.radius) + double(other.radius)};
  // What the path of the middle never brings within both halves and both margins of the other's middle, it never
  // touches.
  double reach = ha + hb + ray.radius + kTouching,
         nearest = std::clamp(-glm::dot(ray.origin, ray.direction), 0.0, ray.length);
  D3 closest = ray.origin + ray.direction * nearest;
  if (glm::dot(closest, closest) > reach * reach) return SweepMeets::Nothing;
  Earliest earliest;
  for (int end = 0; end < 2; ++end) {
    double s = end ? ha : -ha, w = end ? hb : -hb;
    double t = 0, along = 0;
    // An end of the moving segment against the other's side, and the other's end against the moving one's side.
    if (EnterCylinder(ray, -ua * s, ub, hb, t, along, earliest.touching)) earliest.Take(t, ub * along);
    if (EnterCylinder(ray, ub * w, ua, ha, t, along, earliest.touching)) earliest.Take(t, ub * w);
    for (int otherEnd = 0; otherEnd < 2; ++otherEnd) {
      double w2 = otherEnd ? hb : -hb;
      if (EnterSphere(ray, ub * w2 - ua * s, t, earliest.touching)) earliest.Take(t, ub * w2);
    }
  }
  double t = 0, a = 0, c = 0;
  if (Faces(ub * hb, ua * ha).Enter(ray, D3(0), t, a, c, earliest.touching)) earliest.Take(t, ub * (hb * a));
  D3 point(0), normal(0);
  SweepMeets meets = Tell(earliest, ray, ua, ha, other.radius, t, point, normal);
  if (meets == SweepMeets::Contact) contact = {static_cast<float>(t), Vec3(b + point), Vec3(normal)};
  return meets;
}

SweepMeets SweepAgainst(const CapsuleForm& moving, const Vec3& direction, float distance, const RoundedBox& box,
                        SweepContact& contact) {
  // In the box's frame.
  D3 axes[3] = {D3(box.axes[0]), D3(box.axes[1]), D3(box.axes[2])};
  auto local = [&](const D3& v) { return D3(glm::dot(v, axes[0]), glm::dot(v, axes[1]), glm::dot(v, axes[2])); };
  D3 core(box.core), u = local(D3(moving.axis));
  double ha = moving.half;
  Ray ray{local(D3(moving.center) - D3(box.center)), local(D3(direction)), distance,
          double(moving.radius) + double(box.margin)};
  // What the path never comes near, past the box around the core swept by the segment and grown by the margins,
  // it never touches.
  if (!MeetsBox(ray, core + glm::abs(u) * ha + D3(ray.radius + kTouching))) return SweepMeets::Nothing;
  Earliest earliest;
  if (Pierces(ray.origin, u, ha, core)) return SweepMeets::Touching;
  for (int end = 0; end < 2; ++end) {
    Ray tip = ray;
    tip.origin += u * (end ? ha : -ha);
    EnterRoundedBox(tip, core, earliest);
  }
  // What is found touching stays so: the pieces left cannot change the answer.
  if (earliest.touching) return SweepMeets::Touching;
  // The pieces of the segment's side lie within its half length and both margins of an edge or a corner of the
  // core; a large box's are mostly too far off to matter once a tip has met a face. Across an axis, every edge along
  // it lies at least as far off as the nearest of the four, and so does every corner.
  double reach = ha + ray.radius, farthest = 0;
  for (int k = 0; k < 3; ++k) {
    int i = (k + 1) % 3, j = (k + 2) % 3;
    double offI = std::fabs(ray.origin[i]) - core[i], offJ = std::fabs(ray.origin[j]) - core[j];
    double across = std::sqrt(offI * offI + offJ * offJ);
    farthest = std::max(farthest, across);
    if (Beyond(across, reach, earliest)) continue;
    // The side of the segment against an edge of the core: the four edges along one axis share their faces' frame.
    std::optional<Faces> faces;
    for (int edge = 0; edge < 4; ++edge) {
      D3 middle = EdgeMiddle(core, k, edge), nearest = middle;
      nearest[k] = std::clamp(ray.origin[k], -core[k], core[k]);
      if (Beyond(glm::length(ray.origin - nearest), reach, earliest)) continue;
      if (!faces) faces.emplace(Axis(k) * core[k], u * ha);
      if (!faces->flat) break;
      double t = 0, a = 0, b = 0;
      if (faces->Enter(ray, middle, t, a, b, earliest.touching)) earliest.Take(t, middle + Axis(k) * (core[k] * a));
    }
  }
  for (int corner = 0; corner < 8 && !Beyond(farthest, reach, earliest); ++corner) {
    D3 point = Corner(core, corner);
    if (Beyond(glm::length(ray.origin - point), reach, earliest)) continue;
    double t = 0, along = 0;
    // The side of the segment against a corner of the core.
    if (EnterCylinder(ray, point, u, ha, t, along, earliest.touching)) earliest.Take(t, point);
  }
  double t = 0;
  D3 point(0), normal(0);
  SweepMeets meets = Tell(earliest, ray, u, ha, box.margin, t, point, normal);
  auto world = [&](const D3& v) { return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z; };
  if (meets == SweepMeets::Contact)
    contact = {static_cast<float>(t), Vec3(D3(box.center) + world(point)), Vec3(world(normal))};
  return meets;
}

}  // namespace engine::physics_detail
