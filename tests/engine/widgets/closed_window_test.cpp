// What is switched off costs a frame next to nothing: a closed window keeps its widgets and their components (the
// item windows keep a cell for every item carried), and the frame's layout and calls pass them by.
#include <time.h>

#include <algorithm>

#include "tests/engine/widgets/widget_fixture.hpp"

using namespace engine;

namespace {

struct Ticker : Component {
  void Update() override { ++ticks; }
  void LateUpdate() override { ++ticks; }
  int ticks = 0;
};

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

class ClosedWindowTest : public WidgetTest {
 protected:
  /// The least CPU time of a frame over a few runs of frames.
  double FrameSeconds() {
    double least = 1e9;
    for (int run = 0; run < 5; ++run) {
      double start = ThreadSeconds();
      Frames(40);
      least = std::min(least, (ThreadSeconds() - start) / 40);
    }
    return least;
  }
};

TEST_F(ClosedWindowTest, AClosedWindowOfManyCellsCostsAFrameNextToNothing) {
  auto* hud = Object::Create("Hud", ui);
  for (int i = 0; i < 20; ++i) Box("Button", hud, {0, 0}, {10, 10})->GetObject().AddComponent<Ticker>();
  Frames(2);
  double bare = FrameSeconds();

  // A window of 3000 anchored cells, each with a component called every frame, shown once and closed.
  auto* window = Object::Create("Inventory", ui);
  std::vector<Ticker*> cells;
  for (int i = 0; i < 3000; ++i) {
    auto* cell = Box("Cell", window, {0, 0}, {10, 10});
    cell->SetAnchor(AnchorSide::TopLeft, {float(i % 50), float(i / 50)});
    Object::Create("Icon", &cell->GetObject())->AddComponent<Widget>();
    cells.push_back(cell->GetObject().AddComponent<Ticker>());
  }
  Frames(2);
  ASSERT_GT(cells.back()->ticks, 0) << "the cells ran while shown";
  double open = FrameSeconds();
  window->SetActive(false);
  Frames(2);
  int ticks = cells.back()->ticks;
  double closed = FrameSeconds();
  EXPECT_EQ(cells.back()->ticks, ticks) << "a cell of a closed window was called";
  // Against the window's own cost while open, so that a loaded machine or the sanitizers slow both sides alike: a
  // frame that still walked the closed cells would cost a good part of an open one.
  EXPECT_LT(closed - bare, (open - bare) / 10) << "a frame costs " << bare * 1e6 << " us bare, " << open * 1e6
                                               << " us with the window open and " << closed * 1e6 << " us closed";
}

TEST_F(ClosedWindowTest, AWidgetOfAClosedWindowTakesItsAnchorWhenTheWindowOpens) {
  auto* window = Object::Create("Window", ui);
  auto* corner = Box("Corner", window, {0, 0}, {10, 10});
  corner->SetAnchor(AnchorSide::TopRight, {-5, -5});
  auto expectAtCorner = [&](const char* when) {
    Vec2 corner2 = root->ScreenSizeInDesignPixels() / 2.0f - Vec2(5, 5);
    Vec3 at = corner->GetObject().LocalPosition();
    EXPECT_NEAR(at.x, corner2.x, 0.01f) << when;
    EXPECT_NEAR(at.y, corner2.y, 0.01f) << when;
  };
  Frame();
  expectAtCorner("shown");
  window->SetActive(false);
  Widgets::SetScreenSize(1080, 1620);  // the screen turns while the window is closed
  Frames(2);
  window->SetActive(true);
  expectAtCorner("shown again, before the next layout");
  Widgets::SetScreenSize(1920, 1080);
}
