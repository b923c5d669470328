#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/graphics.hpp"

namespace engine {

class Camera;
class Light;

/// The GL ES 3.0 side of drawing; renderer internal. Every call expects a current context.
class GlBackend {
 public:
  static GlBackend& Get();

  /// Compiles the shaders once; false (logged once) when they cannot be built.
  bool Ready();
  /// Binds where screen cameras draw this frame: the window, or a buffer at the screen's size when that differs.
  void BeginFrame();
  /// Draws the sun's shadow map from the casters in `list`, covering `distance` metres around `focus`.
  void RenderShadows(const DrawList& list, const Light& sun, const Vec3& focus, float distance, FrameStats& stats);
  /// No shadow map this frame.
  void NoShadows() { shadowsValid_ = false; }
  /// Clears and draws one camera's list.
  void DrawCamera(Camera& camera, DrawList& list, FrameStats& stats);
  /// Scales the screen buffer onto the window when one was used, then leaves the window bound for the widgets.
  void EndFrame();
  /// Frees every GL object of the renderer's (shaders, shadow map, screen buffer, mesh buffers, textures, render
  /// targets) while the context still lives; whatever is drawn later is made again.
  void Release();

 private:
  GlBackend() = default;
  bool shadowsValid_ = false;
};

}  // namespace engine
