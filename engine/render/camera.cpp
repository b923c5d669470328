/*
 * Keeps a list of the enabled cameras and converts points between world, viewport and screen
 * space. Enabling a camera puts it in the list and disabling or destroying takes it out, so the
 * raw pointers there last only as long as those calls are made. World points pass through the view
 * and projection matrices, while the way back is worked out from the pose and field of view
 * without inverting a matrix. Both ways must therefore use the same scale-free pose, clamped angle
 * and aspect.
 */
#include "engine/render/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/render/pose_smoother.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"

namespace engine {

TARNMAIN_COMPONENT(Camera);

namespace {

// Holds cameras in the order they were enabled, which settles ties of depth.
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> all;
  return all;
}

// Normalises the three axes and keeps the translation. Scale left in would reach the inverse in
// `ViewMatrix` and stretch the distances measured along the forward axis.
Mat4 WithoutScale(const Mat4& m) {
  Vec3 x = Normalized(Vec3(m[0])), y = Normalized(Vec3(m[1])), z = Normalized(Vec3(m[2]));
  Mat4 r(1);
  r[0] = Vec4(x, 0);
  r[1] = Vec4(y, 0);
  r[2] = Vec4(z, 0);
  r[3] = m[3];
  return r;
}

}  // namespace

void Camera::Fields(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("orthographic", orthographic);
  v("orthographicSize", orthographicSize);
  v("clearFlags", clearFlags);
  v("backgroundColor", backgroundColor);
  v("depth", depth);
  v("cullingMask", cullingMask);
  v("rect", rect);
}

void Camera::OnEnable() {
  // Enabling twice must not list a camera twice, or `AllCameras` would return it twice.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}
void Camera::OnDisable() { std::erase(Registry(), this); }
// Erasing a camera that `OnDisable` already removed finds nothing and changes nothing.
void Camera::OnDestroy() { std::erase(Registry(), this); }

// With several tagged cameras the earliest enabled wins; with none tagged, the one of lowest depth
// does.
Camera* Camera::Main() {
  for (Camera* camera : Registry())
    if (camera->GetObject().CompareTag("MainCamera")) return camera;
  // The list keeps its room from one frame to the next.
  static std::vector<Camera*> all;
  AllCameras(all);
  return all.empty() ? nullptr : all.front();
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> cameras;
  AllCameras(cameras);
  return cameras;
}

void Camera::AllCameras(std::vector<Camera*>& into) {
  into.assign(Registry().begin(), Registry().end());
  // A stable insertion sort by depth, in place: a stable sort of the library would ask for a buffer each frame,
  // and there are only a few cameras.
  for (std::size_t i = 1; i < into.size(); ++i) {
    Camera* camera = into[i];
    std::size_t j = i;
    // The strict comparison leaves equal depths in the order of enabling: depths 0, -1, 0 become
    // -1, then the two zeros as they were.
    for (; j > 0 && camera->depth < into[j - 1]->depth; --j) into[j] = into[j - 1];
    into[j] = camera;
  }
}

int Camera::PixelWidth() const {
  int full = targetTexture ? targetTexture->Width() : Screen::Width();
  // At least one pixel, so that `Aspect` and `ScreenToViewportPoint` never divide by zero.
  return std::max(1, TruncToInt(static_cast<float>(full) * rect.z));
}

int Camera::PixelHeight() const {
  int full = targetTexture ? targetTexture->Height() : Screen::Height();
  return std::max(1, TruncToInt(static_cast<float>(full) * rect.w));
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Mat4 Camera::Pose() const { return WithoutScale(GetObject().LocalToWorld()); }

// Only drawing uses the smoothed pose; the conversions and `Sees` use the object's own.
Mat4 Camera::DrawPose() const { return WithoutScale(PoseSmoother::Get().Smoothed(GetObject())); }

Mat4 Camera::ViewMatrix() const { return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(Pose()); }

Mat4 Camera::ProjectionMatrix() const {
  // Keeps the near plane above zero and the far one beyond it, since equal planes would divide by
  // zero: near 0.3 with far 0 gives a far plane of 0.301.
  float nearPlane = std::max(nearClipPlane, 1e-4f);
  float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * Aspect();
    return glm::ortho(-w, w, -h, h, nearPlane, farPlane);
  }
  return glm::perspective(Clamp(fieldOfView, 0.01f, 179.0f) * kDegToRad, Aspect(), nearPlane, farPlane);
}

// Each call builds the matrices and six planes anew; for many boxes, take `GetFrustum` once and
// test against that.
bool Camera::Sees(const Bounds& box) const { return GetFrustum().Intersects(box); }
bool Camera::Sees(const Vec3& point) const { return GetFrustum().Contains(point); }

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 clip = ViewProjectionMatrix() * Vec4(world, 1);
  Mat4 pose = Pose();
  // Measured along the forward axis in world units, because clip depth is not linear in
  // perspective; negative behind the camera.
  float distance = glm::dot(world - Vec3(pose[3]), Vec3(pose[2]));
  // A point level with a perspective camera has w near 0 and no place in the view, so the centre
  // is returned.
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, distance};
  return {(clip.x / clip.w) * 0.5f + 0.5f, (clip.y / clip.w) * 0.5f + 0.5f, distance};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  Mat4 pose = Pose();
  Vec3 right(pose[0]), up(pose[1]), forward(pose[2]), origin(pose[3]);
  float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  if (orthographic)
    return origin + right * (nx * orthographicSize * Aspect()) + up * (ny * orthographicSize) + forward * viewport.z;
  float t = std::tan(Clamp(fieldOfView, 0.01f, 179.0f) * kDegToRad / 2);
  // The offsets hold at distance 1 and grow with z: at 90 degrees t is 1, so viewport (1, 0.5, 10)
  // with aspect 2 lands 20 right and 10 ahead.
  return origin + (right * (nx * t * Aspect()) + up * (ny * t) + forward) * viewport.z;
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
  int fullW = targetTexture ? targetTexture->Width() : Screen::Width();
  int fullH = targetTexture ? targetTexture->Height() : Screen::Height();
  return {rect.x * static_cast<float>(fullW) + viewport.x * static_cast<float>(PixelWidth()),
          rect.y * static_cast<float>(fullH) + viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
  int fullW = targetTexture ? targetTexture->Width() : Screen::Width();
  int fullH = targetTexture ? targetTexture->Height() : Screen::Height();
  // On a target 1920 wide with `rect` x and width 0.5, pixel 1440 gives (1440 - 960) / 960 = 0.5.
  return {(screen.x - rect.x * static_cast<float>(fullW)) / static_cast<float>(PixelWidth()),
          (screen.y - rect.y * static_cast<float>(fullH)) / static_cast<float>(PixelHeight()), screen.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Camera::Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  Vec3 nearPoint = ViewportToWorldPoint({viewport, nearClipPlane});
  // Two points one unit apart in depth give the direction for both projections: parallel to
  // forward when orthographic, spreading from the camera in perspective.
  Vec3 farPoint = ViewportToWorldPoint({viewport, nearClipPlane + 1});
  return {nearPoint, Normalized(farPoint - nearPoint)};
}

Camera::Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  Vec3 viewport = ScreenToViewportPoint({screen, 0});
  return ViewportPointToRay({viewport.x, viewport.y});
}

}  // namespace engine
