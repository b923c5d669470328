/*
 * Works out scalar, vector, colour and quaternion arithmetic in free functions that keep no state;
 * what SmoothDamp must remember stays with the caller. Angles come in and go out in degrees, and
 * turn to radians only around the trigonometric calls. Larger functions lean on a few small ones:
 * clamped interpolation on Clamp01, turns between angles on Repeat by way of DeltaAngle, and
 * rotations on Normalized, which answers identity or zero for input too short to have a direction.
 */
#include "engine/core/math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Casting a NaN or an out-of-range value to an integer is undefined, so those are answered first.
// The float overload widens to double because a float cannot hold 2147483647 exactly.
std::int32_t TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}
std::int32_t TruncToInt(float value) { return TruncToInt(static_cast<double>(value)); }
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t RoundToInt(float value) { return TruncToInt(std::nearbyint(value)); }
std::int32_t FloorToInt(float value) { return TruncToInt(std::floor(value)); }
std::int32_t CeilToInt(float value) { return TruncToInt(std::ceil(value)); }

float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }
int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works with the ends reversed: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // A quaternion and its negative are the same rotation; taking the one on `a`'s side makes the
  // blend go the shorter way.
  Quat end = glm::dot(a, b) < 0 ? -b : b;
  Quat mixed(a.w + (end.w - a.w) * t, a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t);
  return Normalized(mixed);
}

namespace {

/// `glm::slerp(x, z, 1)` worked out as it does, to the bit, less the sines whose value is known: the sine of no
/// angle is 0, and the two others are one sine. A pose blended in whole (a layer of weight 1) asks for this. `z` is
/// on `x`'s side of the sphere already (their dot is not below zero), so glm's turn to the other side never comes.
Quat SlerpWhole(const Quat& x, const Quat& z) {
  float cosTheta = glm::dot(x, z);
  // Nearly equal rotations are mixed linearly, since the sine below would be close to 0 and is
  // divided by. The products with 0 still settle the sign of a zero: 1 * 0 + -0 is +0.
  if (cosTheta > 1.0f - glm::epsilon<float>())
    return Quat(x.w * 0.0f + z.w, x.x * 0.0f + z.x, x.y * 0.0f + z.y, x.z * 0.0f + z.z);
  float sine = std::sin(std::acos(cosTheta));
  return Quat((x.w * 0.0f + z.w * sine) / sine, (x.x * 0.0f + z.x * sine) / sine, (x.y * 0.0f + z.y * sine) / sine,
              (x.z * 0.0f + z.z * sine) / sine);
}

}  // namespace

Quat Slerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat end = glm::dot(a, b) < 0 ? -b : b;
  return Normalized(t == 1 ? SlerpWhole(a, end) : glm::slerp(a, end, t));
}

// The result is not wrapped: halfway from 350 to 10 is 350 + 20 * 0.5 = 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// A negative maxDelta never passes the first test and moves away from the target.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 delta = target - current;
  float length = Magnitude(delta);
  // With a negative maxDelta the first test fails even at the target; the second then prevents 0 /
  // 0.
  if (length <= maxDelta || length == 0) return target;
  return current + delta / length * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Aims at the turn of the target nearest to `current`: from 350 to 10 with a step of 5, delta is
  // 20, the aim 370 and the result 355.
  return MoveTowards(current, current + delta, maxDelta);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0) return to;
  // The step as a share of the whole turn: 30 of 90 degrees is t = 1/3. Slerp clamps a negative
  // share to 0, so the rotation then stays at `from`.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// Follows the target like a critically damped spring. `velocity` carries over from call to call,
// so each value being smoothed needs its own.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x by one over a polynomial, which keeps falling towards 0 however long the
  // step.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Holds when the step reached past the target: going from 0 to 10, a result of 10.2 makes both
  // sides true and is pulled back to 10.
  if ((target - current > 0) == (result > target)) {
    result = target;
    velocity = (result - target) / deltaTime;
  }
  return result;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ is flat at both ends; t = 0.25 becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Repeat(float t, float length) {
  if (length == 0) return 0;
  // Floor, unlike a remainder, brings negatives up: -30 in 360 is -30 + 360 = 330. The clamp
  // catches rounding just outside the range, so `length` itself can come back.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2);
  // Rises to `length`, then falls back: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference 340 becomes -20; exactly half a turn stays +180.
  return delta > 180.0f ? delta - 360.0f : delta;
}

bool Approximately(float a, float b) {
  // The tolerance is a millionth of the larger size, with a tiny floor so that two zeros pass the
  // strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
}

float Sign(float value) { return value >= 0 ? 1.0f : -1.0f; }

float Magnitude(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float SqrMagnitude(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
Vec3 Normalized(const Vec3& v) {
  float length = Magnitude(v);
  return length > 1e-5f ? v / length : Vec3(0);
}
Vec2 Normalized(const Vec2& v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 1e-5f ? v / length : Vec2(0);
}
float Distance(const Vec3& a, const Vec3& b) { return Magnitude(a - b); }

float Angle(const Vec3& from, const Vec3& to) {
  float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denominator < 1e-15f) return 0;
  // Rounding can carry the cosine just past 1, where acos gives NaN.
  float cosine = Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * kRadToDeg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axisOfTurn) {
  float angle = Angle(from, to);
  Vec3 cross = glm::cross(from, to);
  // Positive when the cross product lies on the axis's side: +z to +x about +y gives +90. Opposite
  // vectors have no cross product and give +180.
  return glm::dot(axisOfTurn, cross) < 0 ? -angle : angle;
}

float Angle(const Vec2& from, const Vec2& to) { return Angle(Vec3(from, 0), Vec3(to, 0)); }
float SignedAngle(const Vec2& from, const Vec2& to) {
  float angle = Angle(from, to);
  return from.x * to.y - from.y * to.x < 0 ? -angle : angle;
}

Vec3 Project(const Vec3& v, const Vec3& onNormal) {
  float sqr = SqrMagnitude(onNormal);
  // A zero normal projects to nothing, so ProjectOnPlane then returns `v` unchanged.
  if (sqr < kEpsilon) return Vec3(0);
  return onNormal * glm::dot(v, onNormal) / sqr;
}
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) { return v - Project(v, normal); }
Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float sqr = SqrMagnitude(v);
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}
Vec3 Scale(const Vec3& a, const Vec3& b) { return a * b; }

Quat AngleAxis(float degrees, const Vec3& axisOfTurn) {
  Vec3 unit = Normalized(axisOfTurn);
  if (unit == Vec3(0)) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDegToRad, unit);
}

Quat Euler(float x, float y, float z) {
  // Applied to a vector: z first, then x, then y.
  return AngleAxis(y, axis::kUp) * AngleAxis(x, axis::kRight) * AngleAxis(z, axis::kForward);
}
Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

namespace {
float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // A tiny negative angle plus 360 rounds to 360 itself, which this turns into 0.
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}
}  // namespace

Vec3 EulerAngles(const Quat& rotation) {
  Quat q = Normalized(rotation);
  // Rows of the rotation matrix that the z-x-y order leaves readable.
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  sinX = Clamp(sinX, -1.0f, 1.0f);
  float x, y, z;
  // Within about a degree of straight up or down, y and z turn about the same line and cannot be
  // told apart. All of the turn goes to y: Euler(90, 30, 10) reads back as (90, 20, 0).
  if (std::fabs(sinX) > 0.9999f) {
    x = std::copysign(90.0f, sinX);
    y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
    z = 0;
  } else {
    x = std::asin(sinX) * kRadToDeg;
    y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
    z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
  }
  return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

float Angle(const Quat& a, const Quat& b) {
  // The absolute value makes a quaternion and its negative count as the same rotation.
  float dot = std::min(std::fabs(glm::dot(Normalized(a), Normalized(b))), 1.0f);
  // Turns below about 0.16 degrees read as 0, so RotateTowards finishes them in one step.
  return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * kRadToDeg;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (f == Vec3(0)) return Quat(1, 0, 0, 0);
  Vec3 right = glm::cross(up, f);
  // `up` along `f` leaves no sideways direction, so another axis stands in, chosen not to be
  // parallel to `f` as well.
  if (SqrMagnitude(right) < 1e-12f) right = glm::cross(std::fabs(f.y) < 0.9f ? axis::kUp : axis::kRight, f);
  right = Normalized(right);
  // Worked out afresh because the given `up` need not be at a right angle to `f`, as the matrix
  // needs.
  Vec3 u = glm::cross(f, right);
  glm::mat3 basis(right, u, f);
  return Normalized(glm::quat_cast(basis));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = Normalized(from), b = Normalized(to);
  if (a == Vec3(0) || b == Vec3(0)) return Quat(1, 0, 0, 0);
  float dot = glm::dot(a, b);
  if (dot > 0.999999f) return Quat(1, 0, 0, 0);
  // Opposite vectors have a cross product near zero; any axis at a right angle to `a` serves for
  // the half turn.
  if (dot < -0.999999f) {
    Vec3 ortho = glm::cross(axis::kRight, a);
    if (SqrMagnitude(ortho) < 1e-6f) ortho = glm::cross(axis::kUp, a);
    return AngleAxis(180.0f, ortho);
  }
  Vec3 turn = glm::cross(a, b);
  // Normalising this halves the angle without trigonometry: at 90 degrees, w and the turn's length
  // are both 1, which is the 45-degree half angle a quaternion stores.
  return Normalized(Quat(1.0f + dot, turn.x, turn.y, turn.z));
}

Quat Inverse(const Quat& q) { return glm::inverse(q); }

Quat Normalized(const Quat& q) {
  float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  // Written as a negated test so that a NaN length gives identity too.
  if (!(length > 1e-12f)) return Quat(1, 0, 0, 0);
  return Quat(q.w / length, q.x / length, q.y / length, q.z / length);
}

Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the columns applies the scale before the rotation, along the object's own axes.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1);
  return m;
}

// The 1 brings in the translation, which the 0 in TransformVector leaves out; the resulting w is
// dropped without a divide.
Vec3 TransformPoint(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1)); }
Vec3 TransformVector(const Mat4& m, const Vec3& v) { return Vec3(m * Vec4(v, 0)); }

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace engine
