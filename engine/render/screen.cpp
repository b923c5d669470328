/*
 * Keeps the sizes of the drawing resolution, window and display in one process-wide state, and
 * passes requests to the host through plain function pointers that may be null. The drawing size
 * stays between 1 and the window's size on each side, whichever of the two is changed. Both
 * methods that can change it open a ResolutionWatch first, which reports the outcome once at the
 * end of the scope. FromWindow and ToWindow convert points between the two sizes and flip the y
 * axis.
 */
#include "engine/render/screen.hpp"

#include <algorithm>

namespace engine {
namespace {

struct State {
  int width = 1280, height = 720;
  int windowWidth = 1280, windowHeight = 720;
  int displayWidth = 1280, displayHeight = 720;
  bool fullScreen = false;
  int memory = 4096;
  float dpi = 96;
  void (*fullScreenHandler)(bool) = nullptr;
  void (*keepAwakeHandler)(bool) = nullptr;
  void (*resolutionHandler)(int, int) = nullptr;
};

State& S() {
  static State state;
  return state;
}

/// Tells the handler when a change of the window or of the step changed the resolution.
class ResolutionWatch {
 public:
  ResolutionWatch() : width_(S().width), height_(S().height) {}
  ~ResolutionWatch() {
    auto& s = S();
    // Compares only the sizes at the start and end of the scope, so the handler hears one call
    // with final values, and none if they came out equal.
    if ((s.width != width_ || s.height != height_) && s.resolutionHandler) s.resolutionHandler(s.width, s.height);
  }
  ResolutionWatch(const ResolutionWatch&) = delete;
  ResolutionWatch& operator=(const ResolutionWatch&) = delete;

 private:
  int width_, height_;
};

}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
  ResolutionWatch watch;
  auto& s = S();
  // In a 1280 wide window, a request for 1920 becomes 1280 and a request for 0 becomes 1.
  s.width = std::clamp(width, 1, std::max(1, s.windowWidth));
  s.height = std::clamp(height, 1, std::max(1, s.windowHeight));
  if (fullScreen != s.fullScreen) {
    // Stored before the call, so FullScreen already gives the new value inside the handler.
    s.fullScreen = fullScreen;
    if (s.fullScreenHandler) s.fullScreenHandler(fullScreen);
  }
}

bool Screen::FullScreen() { return S().fullScreen; }
int Screen::DisplayWidth() { return S().displayWidth; }
int Screen::DisplayHeight() { return S().displayHeight; }
int Screen::WindowWidth() { return S().windowWidth; }
int Screen::WindowHeight() { return S().windowHeight; }
float Screen::Dpi() { return S().dpi; }
int Screen::SystemMemoryMegabytes() { return S().memory; }

void Screen::SetKeepAwake(bool awake) {
  // The request isn't stored: with no handler set it is dropped, and a handler set later won't
  // hear of it.
  if (S().keepAwakeHandler) S().keepAwakeHandler(awake);
}

Vec2 Screen::FromWindow(const Vec2& windowPixel) {
  auto& s = S();
  float sx = static_cast<float>(s.width) / static_cast<float>(std::max(1, s.windowWidth));
  float sy = static_cast<float>(s.height) / static_cast<float>(std::max(1, s.windowHeight));
  // With a 1280x720 window drawn at 640x360, window pixel (100, 20) becomes (50, 350): y is
  // flipped in window pixels first, then scaled.
  return {windowPixel.x * sx, (static_cast<float>(s.windowHeight) - windowPixel.y) * sy};
}

Vec2 Screen::ToWindow(const Vec2& screenPoint) {
  auto& s = S();
  float sx = static_cast<float>(s.windowWidth) / static_cast<float>(std::max(1, s.width));
  float sy = static_cast<float>(s.windowHeight) / static_cast<float>(std::max(1, s.height));
  return {screenPoint.x * sx, static_cast<float>(s.windowHeight) - screenPoint.y * sy};
}

void Screen::SetWindowSize(int width, int height) {
  ResolutionWatch watch;
  auto& s = S();
  // Must be read before the window size is overwritten, as it compares against the old one.
  bool wasFull = s.width == s.windowWidth && s.height == s.windowHeight;
  s.windowWidth = std::max(1, width);
  s.windowHeight = std::max(1, height);
  // A screen drawn at the window's size follows the window; a reduced step keeps its size within it.
  if (wasFull) {
    s.width = s.windowWidth;
    s.height = s.windowHeight;
  } else {
    // Sides shrink separately: 640x360 in a window cut to 600x400 becomes 600x360, so the aspect
    // ratio can change.
    s.width = std::min(s.width, s.windowWidth);
    s.height = std::min(s.height, s.windowHeight);
  }
}

void Screen::SetDisplaySize(int width, int height) {
  S().displayWidth = std::max(1, width);
  S().displayHeight = std::max(1, height);
}

void Screen::SetSystemInfo(int memoryMegabytes, float dpi) {
  S().memory = memoryMegabytes;
  S().dpi = dpi > 0 ? dpi : 96;
}

void Screen::SetFullScreenHandler(void (*handler)(bool)) { S().fullScreenHandler = handler; }
void Screen::SetKeepAwakeHandler(void (*handler)(bool)) { S().keepAwakeHandler = handler; }
void Screen::SetResolutionHandler(void (*handler)(int, int)) { S().resolutionHandler = handler; }

}  // namespace engine
