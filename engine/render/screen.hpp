#pragma once
#include "engine/core/math.hpp"

namespace engine {

/// The screen the game draws to. Its size is the resolution the world is drawn at: `SetResolution` changes it (the
/// window keeps its size, and the picture is scaled to fill it), which is how the resolution steps trade sharpness
/// for speed. Widgets draw after the world at the window's own pixels and so stay sharp at any step. Points are
/// pixels of the screen with the origin at the bottom left. Without a display the sizes are the host's chosen ones.
class Screen {
 public:
  /// The resolution the world is drawn at.
  static int Width();
  static int Height();
  /// Sets the drawing resolution (each side at least 1 and at most the window's size); `fullScreen` asks the host
  /// for a full-screen window where it has one.
  static void SetResolution(int width, int height, bool fullScreen);
  static bool FullScreen();

  /// The display's size when the game started: the window's size in pixels (or the headless size).
  static int DisplayWidth();
  static int DisplayHeight();
  /// The window's drawable size in pixels now.
  static int WindowWidth();
  static int WindowHeight();
  /// Dots per inch of the display, 96 when unknown.
  static float Dpi();
  /// Physical memory of the machine in megabytes.
  static int SystemMemoryMegabytes();
  /// Keeps the display from sleeping while set.
  static void SetKeepAwake(bool awake);

  /// A window pixel (origin top left, the window's own pixels) as a screen point (origin bottom left, at the
  /// drawing resolution).
  static Vec2 FromWindow(const Vec2& windowPixel);
  /// A screen point as a window pixel (origin top left).
  static Vec2 ToWindow(const Vec2& screenPoint);

  /// The host's side: the window's size now (and at start, for the display size); the fullscreen request handler.
  static void SetWindowSize(int width, int height);
  static void SetDisplaySize(int width, int height);
  static void SetSystemInfo(int memoryMegabytes, float dpi);
  static void SetFullScreenHandler(void (*handler)(bool fullScreen));
  static void SetKeepAwakeHandler(void (*handler)(bool awake));
  /// Called with the new size whenever the drawing resolution changes, by `SetResolution` or with the window.
  static void SetResolutionHandler(void (*handler)(int width, int height));
};

}  // namespace engine
