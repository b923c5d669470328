#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/bounds.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class RenderTexture;

/// What a camera does with its target before it draws.
enum class ClearFlags {
  /// The sky of `RenderSettings` (its material), or the background colour when there is no sky material.
  Skybox = 1,
  /// The background colour.
  SolidColor = 2,
  /// Only depth: draws over what earlier cameras drew.
  Depth = 3,
  /// Nothing.
  Nothing = 4,
};

/// A view into the world from its object's pose, looking along the object's +z with +y up. Cameras draw in the order
/// of `depth` (lower first) into the screen, or into `targetTexture`. Screen points are pixels with the origin at the
/// bottom left and z the distance in front of the camera; viewport points are 0..1 across the camera's rectangle.
/// Every conversion and the frustum test work without a display, from `Screen`'s size.
class Camera : public Component {
 public:
  /// Vertical field of view, degrees (authored; default 60).
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  /// Half the view's height in world units when orthographic.
  float orthographicSize = 5;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  /// Draw order among cameras: lower draws first.
  float depth = 0;
  /// Bit n set: objects on layer n are drawn (and counted visible).
  std::uint32_t cullingMask = 0xffffffffu;
  /// Where on its target the camera draws, as fractions: x, y (from the bottom left), width, height.
  Vec4 rect{0, 0, 1, 1};
  /// Draws into this texture instead of the screen when set (not authored).
  std::shared_ptr<RenderTexture> targetTexture;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The enabled camera tagged "MainCamera", else the first enabled one; null when there is none.
  static Camera* Main();
  /// Every enabled camera on an active object, in draw order.
  static std::vector<Camera*> AllCameras();
  /// The same into `into`, which keeps its memory from call to call (the frame asks every time).
  static void AllCameras(std::vector<Camera*>& into);

  /// Size of the target in pixels: the target texture's, else the screen's, times `rect`.
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  /// World to camera space (the camera's +z forward maps to view -z, as GL wants).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
  Frustum GetFrustum() const { return Frustum(ViewProjectionMatrix()); }
  /// Whether a box in the world lies at least partly inside the view.
  bool Sees(const Bounds& box) const;
  /// Whether a point lies inside the view.
  bool Sees(const Vec3& point) const;

  /// A world point as screen pixels (bottom-left origin) and z the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// The inverse: z is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// As fractions of the camera's rectangle, z the distance.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;

  struct Ray {
    Vec3 origin;
    /// Unit length.
    Vec3 direction;
  };
  /// From the near plane through a screen point.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;

  /// Renderer internals: the pose used for this frame's drawing, smoothed between physics steps.
  Mat4 DrawPose() const;

 private:
  Mat4 Pose() const;
};

}  // namespace engine
