#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace engine {

/// What the last frame drew.
struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int visibleRenderers = 0;
  int culledRenderers = 0;
  int particles = 0;
  int shadowCasters = 0;
  /// Draw calls of the sun's shadow map, apart from `drawCalls` (those of the cameras).
  int shadowDrawCalls = 0;
};

/// The drawing of frames. `Install` hooks it into the scene loop: each frame's Draw stage computes visibility for
/// every camera (also without a display), and with a GL context draws every camera: shadows, sky, opaque, then
/// transparent objects, particles and trails. The world is drawn at the screen's resolution and scaled to the
/// window; the stage ends with the window's framebuffer bound, its full size as the viewport, depth cleared and
/// blending off, so that the widget toolkit's Draw hook, installed after this one, draws its 2D batches on top.
class Graphics {
 public:
  /// Adds the renderer's hooks: physics-step poses for smoothing, particles and trails per frame, drawing. Also
  /// installs the model importer as `Mesh::SetImporter`, so that renderers can name a mesh of a glTF model by path.
  static void Install();

  /// The host's side: a GL ES 3.0 context is current on the main thread (or no longer is). Everything that needs
  /// the GPU checks `HasContext` first and otherwise does only its CPU part. Before the context ends (false, while
  /// it is still current) every GPU object is freed: the renderer's own, then what each `OnContextEnding` frees;
  /// all is made again in a later context on first use.
  static void SetContext(bool current);
  static bool HasContext();
  /// Adds work run each time a context is about to end, such as the widget toolkit's freeing of its textures.
  static void OnContextEnding(std::function<void()> release);
  /// "OpenGL ES 3.2 Mesa ... llvmpipe", or empty without a context.
  static std::string ContextDescription();

  /// Draws one frame now (the Draw stage's work); for tests that pose a scene and look.
  static void RenderFrame();
  static const FrameStats& Stats();

  /// The window's pixels as they are now (rows from the top); empty without a context. Read after the widgets
  /// drew, it is what a player sees.
  static Image CaptureScreen();
  /// Saves `CaptureScreen` as a PNG (making the folder); false with the error logged.
  static bool SaveScreenshot(const std::string& file);

  /// Smoothing of poses between physics steps (on by default): an object that moved only in physics steps is drawn
  /// between its last two step poses, so motion is even at any frame rate; one moved in a frame is drawn where it is.
  static void SetSmoothing(bool enabled);
  static bool Smoothing();
};

}  // namespace engine
