/*
 * Turns fingers and the mouse into calls on the PointerHandler components of scene objects. Each
 * Update reads one frame of samples, lays out the roots, moves or releases the held pointers,
 * presses the new ones and last handles hover and wheel. HitTest picks the receiving object and
 * Send delivers the call. They share one ToolkitState, which keeps the pressed, selected and
 * hovered objects as Refs, since a handler may destroy objects in the middle of a frame.
 */
#include "engine/widgets/widgets.hpp"

#include <algorithm>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/font_library.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {
namespace {

// Boxes and labels are held as plain pointers and not owned, so each must be removed before it is
// destroyed. `current` may still hold a pointer that has left `pointers`, as Release makes its
// calls after the removal.
struct ToolkitState {
  std::function<std::string(std::string_view)> provider;
  Event<> languageChanged;
  std::vector<HitBox*> hitBoxes;
  std::vector<Label*> labels;
  std::vector<std::shared_ptr<Pointer>> pointers;
  std::shared_ptr<Pointer> current;
  Ref<Object> selected;
  Ref<Object> mouseHover;
  Ref<Object> lastClicked;
  double lastClickTime = -100;
  std::vector<PointerSample> fed;
  Vec2 fedWheel{0};
  bool readInput = true;
  bool installed = false;
  /// Set by a test (or a host that draws elsewhere); otherwise the window's size.
  std::optional<IVec2> screen;
  float frameSeconds = 0;
};

// Built on first use, so boxes and labels can register before Install has run.
ToolkitState& S() {
  static ToolkitState state;
  return state;
}

/// Calls `call` on every enabled pointer handler of the object, stopping when the object goes away.
template <class F>
void Send(Object* object, F&& call) {
  if (!object) return;
  Ref<Object> keep(object);
  // The components are listed before the first call, because a handler may add or destroy some;
  // each is then reached through its Ref. A handler that deactivates the object keeps the
  // remaining components from getting the call.
  std::vector<Component*> components;
  for (auto& c : object->Components()) components.push_back(c.get());
  std::vector<Ref<Component>> refs(components.begin(), components.end());
  for (auto& ref : refs) {
    if (!keep || !keep->ActiveInHierarchy()) return;
    Component* component = ref.Get();
    if (!component || !component->Enabled()) continue;
    if (auto* handler = dynamic_cast<PointerHandler*>(component)) call(*handler);
  }
}

/// Which of two boxes under a point takes it: the higher panel, then the higher widget, then the later in the tree.
/// The place in the tree is a walk of the root's tree, counted only for a tie of both depths.
struct HitKey {
  int panelDepth = 0;
  int widgetDepth = 0;
  const Object* root = nullptr;
  const Object* object = nullptr;
  /// The place in the tree once counted, else -1.
  mutable int order = -1;
  int Order() const;
  // Panel depth outranks widget depth: panel 2 with widget 0 beats panel 1 with widget 50.
  bool operator<(const HitKey& o) const {
    if (panelDepth != o.panelDepth) return panelDepth < o.panelDepth;
    if (widgetDepth != o.widgetDepth) return widgetDepth < o.widgetDepth;
    return Order() < o.Order();
  }
};

/// The place of `target` in the depth-first order of the tree under `object` (a parent before its children), for
/// ties; counted where it is asked for.
int TreeIndex(const Object& object, const Object& target, int& next) {
  // `next` counts through the whole recursion: the root is 0, its first child 1, that child's own
  // child 2, the root's second child 3.
  if (&object == &target) return next;
  ++next;
  for (Object* child : object.Children())
    if (int found = TreeIndex(*child, target, next); found >= 0) return found;
  return -1;
}

int HitKey::Order() const {
  if (order < 0) {
    int next = 0;
    // -1 stands for not counted yet, so a target that is not found is stored as 0; otherwise each
    // comparison would walk the tree again.
    order = std::max(TreeIndex(*root, *object, next), 0);
  }
  return order;
}

// The boxes come in no order of depth, so all are tried and the best key so far is carried along.
// The cheap tests of enabled state come before the point is converted into the root's world.
Object* HitTest(const Vec2& screen, bool onlyEnabledRoots = true) {
  Object* best = nullptr;
  HitKey bestKey;
  for (HitBox* box : S().hitBoxes) {
    if (!box->IsActiveAndEnabled()) continue;
    Object& object = box->GetObject();
    UIRoot* root = object.GetComponentInParent<UIRoot>();
    if (!root || !root->IsActiveAndEnabled()) continue;
    if (onlyEnabledRoots && !root->EventsEnabled()) continue;
    Vec3 world = root->ScreenToWorld(screen);
    if (!box->Contains(world)) continue;
    Widget* widget = object.GetComponent<Widget>();
    // The alpha is the widget's own, else that of the panel the object sits under, else 1. A box
    // fainter than 0.001 is passed over, so the press reaches what lies behind it.
    float alpha = widget ? widget->FinalAlpha() : 1.0f;
    if (!widget) {
      if (Panel* panel = object.GetComponentInParent<Panel>()) alpha = panel->FinalAlpha();
    }
    if (alpha < 0.001f) continue;
    Panel* panel = object.GetComponentInParent<Panel>();
    if (panel && !panel->IsVisible(world)) continue;
    HitKey key{panel ? panel->Depth() : 0, widget ? widget->Depth() : 0, &root->GetObject(), &object};
    // Strictly less, so on a full tie, possible between two roots, the box registered first stays.
    if (!best || bestKey < key) {
      best = &object;
      bestKey = key;
    }
  }
  return best;
}

// At a density of 2, 16 screen pixels make 8 design pixels, just enough to start a drag. A pointer
// that has no root uses the main one, and without that the factor is 1.
float DesignPerScreenPixel(const Pointer& pointer) {
  Object* rootObject = pointer.root.Get();
  UIRoot* root = rootObject ? rootObject->GetComponent<UIRoot>() : UIRoot::Main();
  return root ? 1.0f / root->PixelDensity() : 1.0f;
}

void Select(Object* object) {
  Object* previous = S().selected.Get();
  if (previous == object) return;
  // Stored before the calls, so Selected() gives the new object inside both OnSelect handlers.
  S().selected = Ref<Object>(object);
  Send(previous, [](PointerHandler& h) { h.OnSelect(false); });
  Send(object, [](PointerHandler& h) { h.OnSelect(true); });
}

void Press(const std::shared_ptr<Pointer>& pointer) {
  // A press on nothing clears the selection and leaves `pressed` null, which keeps later moves and
  // the release from sending calls.
  Object* target = HitTest(pointer->position);
  pointer->pressed = Ref<Object>(target);
  pointer->hovered = Ref<Object>(target);
  if (target) pointer->root = Ref<Object>(&target->GetComponentInParent<UIRoot>()->GetObject());
  S().current = pointer;
  Select(target);
  Send(target, [](PointerHandler& h) { h.OnPress(true); });
}

void Move(const std::shared_ptr<Pointer>& pointer, const Vec2& position) {
  pointer->delta = position - pointer->position;
  pointer->position = position;
  pointer->totalDelta = position - pointer->pressPosition;
  pointer->hovered = Ref<Object>(HitTest(position));
  Object* pressed = pointer->pressed.Get();
  if (!pressed) return;
  S().current = pointer;
  // The distance is measured from the press, but OnDrag carries only this frame's step. At density
  // 1, steps of 5 and 4 pixels the same way give a total of 9: the second one sends OnDragStart
  // and then OnDrag with 4. Once begun, a drag lasts until the release, even if the finger returns
  // to where it started.
  if (!pointer->dragging &&
      glm::length(pointer->totalDelta) * DesignPerScreenPixel(*pointer) >= Widgets::kDragThreshold) {
    pointer->dragging = true;
    Send(pressed, [](PointerHandler& h) { h.OnDragStart(); });
  }
  if (pointer->dragging && pointer->delta != Vec2(0)) {
    Vec2 delta = pointer->delta;
    // `pressed` is read again, since OnDragStart may have destroyed the object.
    Send(pointer->pressed.Get(), [delta](PointerHandler& h) { h.OnDrag(delta); });
  }
}

void Release(const std::shared_ptr<Pointer>& pointer) {
  pointer->down = false;
  pointer->delta = Vec2(0);
  Object* pressed = pointer->pressed.Get();
  S().current = pointer;
  if (!pressed) return;
  // OnPress(false) comes first, then either OnDragEnd or OnClick. A click needs no drag since the
  // press and the last hit test still on the pressed object.
  Send(pressed, [](PointerHandler& h) { h.OnPress(false); });
  bool over = pointer->hovered.Get() == pressed;
  if (pointer->dragging) Send(pointer->pressed.Get(), [](PointerHandler& h) { h.OnDragEnd(); });
  if (over && !pointer->dragging && pointer->pressed) {
    double now = Time::UnscaledNow();
    // Clicks at 10.0 s and 10.3 s are 0.3 s apart, so the second sends OnClick and then
    // OnDoubleClick. The remembered object is then cleared, so a third click at 10.5 s starts a
    // new pair.
    bool twice = S().lastClicked.Get() == pressed && now - S().lastClickTime <= Widgets::kDoubleClickSeconds;
    Send(pressed, [](PointerHandler& h) { h.OnClick(); });
    if (twice) {
      Send(pointer->pressed.Get(), [](PointerHandler& h) { h.OnDoubleClick(); });
      S().lastClicked = nullptr;
    } else {
      S().lastClicked = pointer->pressed;
      S().lastClickTime = now;
    }
  }
}

// Tracks the mouse whether or not a button is held, apart from each pointer's own `hovered`. Calls
// go out only when the object changes, the old one first; without a mouse the old one is simply
// left.
void HoverMouse(const Vec2& position, bool present) {
  Object* now = present ? HitTest(position) : nullptr;
  Object* before = S().mouseHover.Get();
  if (now == before) return;
  S().mouseHover = Ref<Object>(now);
  Send(before, [](PointerHandler& h) { h.OnHover(false); });
  Send(now, [](PointerHandler& h) { h.OnHover(true); });
}

struct Frame {
  std::vector<PointerSample> fingers;
  Vec2 wheel{0};
  bool hasMouse = false;
  Vec2 mouse{0};
};

/// Input gives positions on the screen the world is drawn at, which a lowered resolution step makes smaller than the
/// window whose pixels the roots fit.
Vec2 FromInputScreen(const Vec2& position) {
  // With input at 960 x 540 and a window of 1920 x 1080, (480, 270) becomes (960, 540). An input
  // size of zero returns the position as it is, which avoids dividing by zero.
  IVec2 from = Input::ScreenSize(), to = Widgets::ScreenSize();
  if (from.x <= 0 || from.y <= 0 || from == to) return position;
  return position * Vec2(to) / Vec2(from);
}

Frame ReadFrame() {
  Frame frame;
  if (S().readInput) {
    for (const Touch& touch : Input::Touches()) {
      // An ended touch is passed on with `down` false rather than dropped, so Update can move its
      // pointer to the final position before releasing it.
      bool down = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
      frame.fingers.push_back({touch.fingerId, FromInputScreen(touch.position), down, touch.isMouse});
    }
    frame.wheel = Input::MouseScrollDelta();
    frame.hasMouse = true;
    frame.mouse = FromInputScreen(Input::MousePosition());
    return frame;
  }
  // Fed fingers stay in place and are read again each frame until the next feed, while the wheel
  // is used up by one read. With no mouse among them there is no hover and the wheel is ignored.
  frame.fingers = S().fed;
  frame.wheel = S().fedWheel;
  S().fedWheel = Vec2(0);
  for (auto& finger : frame.fingers) {
    if (finger.isMouse) {
      frame.hasMouse = true;
      frame.mouse = finger.position;
    }
  }
  return frame;
}

}  // namespace

namespace widgets_internal {
void AddHitBox(HitBox* box) {
  if (std::find(S().hitBoxes.begin(), S().hitBoxes.end(), box) == S().hitBoxes.end()) S().hitBoxes.push_back(box);
}
void RemoveHitBox(HitBox* box) { std::erase(S().hitBoxes, box); }
void AddLabel(Label* label) { S().labels.push_back(label); }
void RemoveLabel(Label* label) { std::erase(S().labels, label); }
float FrameSeconds() { return S().frameSeconds; }
namespace {
// Grows with each LayoutChanged, so whoever kept an earlier value can tell that a layout has
// changed since.
std::uint64_t layoutVersion = 1;
}
std::uint64_t LayoutVersion() { return layoutVersion; }
void LayoutChanged() { ++layoutVersion; }
}  // namespace widgets_internal

void Widgets::Install() {
  // A second call must not add the hooks again, or each frame would update and draw twice.
  if (S().installed) return;
  S().installed = true;
  SceneLoop::AddHook(Stage::Input, [] { Update(Time::UnscaledDeltaTime()); });
  SceneLoop::AddHook(Stage::Draw, [] { Draw(); });
  Graphics::OnContextEnding(&ReleaseGraphics);
}

void Widgets::SetTextProvider(std::function<std::string(std::string_view key)> provider) {
  S().provider = std::move(provider);
}

std::string Widgets::Text(std::string_view key) {
  // A thing without a text (a package without a short description) asks for none; no table holds the empty key.
  if (key.empty()) return {};
  if (S().provider) return S().provider(key);
  return std::string(key);
}

void Widgets::OnLanguageChanged() {
  // Redraw may add or remove labels, so a copy is walked. Each label is looked up in the live list
  // before it is touched, as one removed meanwhile may already be destroyed.
  auto labels = S().labels;
  for (Label* label : labels)
    if (std::find(S().labels.begin(), S().labels.end(), label) != S().labels.end() && !label->Key().empty())
      label->Redraw();
  S().languageChanged.Raise();
}

Event<>& Widgets::LanguageChanged() { return S().languageChanged; }

bool Widgets::AddFont(const std::string& face, const std::string& file) {
  return FontLibrary::Get().AddFace(face, file);
}
bool Widgets::HasGlyph(char32_t codePoint) { return FontLibrary::Get().HasGlyph(codePoint); }

std::shared_ptr<const Pointer> Widgets::CurrentPointer() { return S().current; }

std::vector<std::shared_ptr<const Pointer>> Widgets::Pointers() { return {S().pointers.begin(), S().pointers.end()}; }

Object* Widgets::ObjectAt(const Vec2& screen) { return HitTest(screen); }
Object* Widgets::Selected() { return S().selected.Get(); }
void Widgets::SetSelected(Object* object) { Select(object); }

bool Widgets::IsPressed(const Object& object) {
  for (auto& pointer : S().pointers)
    if (pointer->down && pointer->pressed.Get() == &object) return true;
  return false;
}

void Widgets::FeedPointers(const std::vector<PointerSample>& fingers, const Vec2& wheel) {
  // The fingers replace the last ones but the wheel adds up: two feeds of (0, 1) before one Update
  // scroll by (0, 2).
  S().fed = fingers;
  S().fedWheel += wheel;
  S().readInput = false;
}

void Widgets::SetReadInput(bool read) { S().readInput = read; }

void Widgets::SetScreenSize(int width, int height) { S().screen = IVec2(std::max(1, width), std::max(1, height)); }
IVec2 Widgets::ScreenSize() {
  if (S().screen) return *S().screen;
  if (Screen::WindowWidth() > 0 && Screen::WindowHeight() > 0) return {Screen::WindowWidth(), Screen::WindowHeight()};
  return {1920, 1080};
}

void Widgets::Update(float unscaledSeconds) {
  // The layout runs before any hit test, so presses are tested against this frame's positions.
  S().frameSeconds = unscaledSeconds;
  Frame frame = ReadFrame();
  // A copy, since a layout may make or destroy a root; it takes the memory of the last one.
  static std::vector<UIRoot*> spareRoots;
  std::vector<UIRoot*> roots;
  roots.swap(spareRoots);
  roots.assign(UIRoot::All().begin(), UIRoot::All().end());
  for (UIRoot* root : roots) root->UpdateLayout();
  roots.clear();
  spareRoots.swap(roots);

  // The first loop walks a copy because it erases from `pointers`; the copied shared pointers also
  // keep each one alive through its Release. A finger missing from the frame is released at its
  // last known place.
  auto& pointers = S().pointers;
  // Releases and moves of the pointers held, then new presses.
  for (auto& pointer : std::vector<std::shared_ptr<Pointer>>(pointers)) {
    auto sample = std::find_if(frame.fingers.begin(), frame.fingers.end(),
                               [&](const PointerSample& s) { return s.id == pointer->id; });
    if (sample == frame.fingers.end() || !sample->down) {
      if (sample != frame.fingers.end()) Move(pointer, sample->position);
      // Taken out before Release, so Pointers() and IsPressed no longer count it inside the
      // release calls.
      std::erase(pointers, pointer);
      Release(pointer);
    } else {
      Move(pointer, sample->position);
    }
  }
  for (const PointerSample& sample : frame.fingers) {
    if (!sample.down) continue;
    bool known = std::any_of(pointers.begin(), pointers.end(), [&](auto& p) { return p->id == sample.id; });
    if (known) continue;
    auto pointer = std::make_shared<Pointer>();
    pointer->id = sample.id;
    pointer->isMouse = sample.isMouse;
    pointer->down = true;
    pointer->position = pointer->pressPosition = sample.position;
    pointer->pressTime = Time::UnscaledNow();
    // Listed before Press, so IsPressed is already true for the object inside its OnPress(true).
    pointers.push_back(pointer);
    Press(pointer);
  }
  // Comes after the pointer calls, so objects they showed, hid or destroyed are already accounted
  // for.
  HoverMouse(frame.mouse, frame.hasMouse);
  if (frame.wheel != Vec2(0) && frame.hasMouse) {
    Vec2 wheel = frame.wheel;
    // Tested afresh rather than taken from the hover, whose handlers may have changed what lies
    // under the mouse.
    Send(HitTest(frame.mouse), [wheel](PointerHandler& h) { h.OnScroll(wheel); });
  }
}

}  // namespace engine
