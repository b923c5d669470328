#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

// Space is left-handed: +x right, +y up, +z forward. Angles are degrees; Euler angles apply z, then x, then y; a
// positive x angle pitches the forward axis down, a positive y angle turns +z toward +x.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using IVec2 = glm::ivec2;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
inline constexpr float kEpsilon = 1.17549435e-38f;

namespace axis {
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
}  // namespace axis

/// A colour with channels 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
  bool operator==(const Color&) const = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
Color Lerp(const Color& a, const Color& b, float t);

/// Truncates toward zero; NaN gives 0 and values beyond the range give the nearest end.
std::int32_t TruncToInt(float value);
std::int32_t TruncToInt(double value);
std::int32_t RoundToInt(float value);
std::int32_t FloorToInt(float value);
std::int32_t CeilToInt(float value);

float Clamp(float value, float low, float high);
int Clamp(int value, int low, int high);
float Clamp01(float value);
/// Interpolation clamps t to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
Vec2 Lerp(const Vec2& a, const Vec2& b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
/// Normalised, the shortest way, t clamped.
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);
float SmoothStep(float from, float to, float t);
/// t wrapped into 0..length.
float Repeat(float t, float length);
float PingPong(float t, float length);
/// Shortest difference between two angles, -180..180.
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);
float Sign(float value);

float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
/// The unit vector, or zero for a vector too short to have a direction.
Vec3 Normalized(const Vec3& v);
Vec2 Normalized(const Vec2& v);
float Distance(const Vec3& a, const Vec3& b);
/// Unsigned angle in degrees; zero vectors give 0.
float Angle(const Vec3& from, const Vec3& to);
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
float Angle(const Vec2& from, const Vec2& to);
float SignedAngle(const Vec2& from, const Vec2& to);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 Scale(const Vec3& a, const Vec3& b);

/// Rotation from Euler angles in degrees (z, then x, then y).
Quat Euler(const Vec3& degrees);
Quat Euler(float x, float y, float z);
/// Euler angles in degrees, each in 0..360.
Vec3 EulerAngles(const Quat& rotation);
Quat AngleAxis(float degrees, const Vec3& axis);
float Angle(const Quat& a, const Quat& b);
/// Rotation that turns +z to `forward` and keeps +y as near to `up` as it can; a zero forward gives identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = axis::kUp);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Inverse(const Quat& q);
/// Assigning a raw quaternion normalises it; a zero one becomes identity.
Quat Normalized(const Quat& q);
Vec3 Rotate(const Quat& q, const Vec3& v);

/// Translation, rotation, scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
Vec3 TransformPoint(const Mat4& m, const Vec3& p);
Vec3 TransformVector(const Mat4& m, const Vec3& v);

/// True when every component is finite.
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

}  // namespace engine
