#include "engine/widgets/ui_root.hpp"

#include <algorithm>

#include "engine/core/fields.hpp"
#include "engine/core/known_cast.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

TARNMAIN_COMPONENT(UIRoot);

namespace {
std::vector<UIRoot*>& Roots() {
  static std::vector<UIRoot*> roots;
  return roots;
}
}  // namespace

void UIRoot::Fields(FieldVisitor& v) {
  v("designWidth", designWidth);
  v("designHeight", designHeight);
  v("fitWidth", fitWidth);
  v("fitHeight", fitHeight);
  v("eventsEnabled", eventsEnabled_);
}

void UIRoot::OnEnable() {
  if (std::find(Roots().begin(), Roots().end(), this) == Roots().end()) Roots().push_back(this);
  UpdateLayout();
}

void UIRoot::OnDisable() { std::erase(Roots(), this); }
void UIRoot::OnDestroy() { std::erase(Roots(), this); }

const std::vector<UIRoot*>& UIRoot::All() { return Roots(); }

UIRoot* UIRoot::Main() {
  for (UIRoot* root : Roots())
    if (root->IsActiveAndEnabled()) return root;
  return nullptr;
}

Vec2 UIRoot::ScreenSizeInDesignPixels() const {
  IVec2 window = Widgets::ScreenSize();
  float aspect = static_cast<float>(std::max(1, window.x)) / static_cast<float>(std::max(1, window.y));
  float designAspect = designWidth / designHeight;
  if (fitWidth && fitHeight) {
    if (aspect >= designAspect) return {designHeight * aspect, designHeight};
    return {designWidth, designWidth / aspect};
  }
  if (fitWidth) return {designWidth, designWidth / aspect};
  return {designHeight * aspect, designHeight};
}

float UIRoot::PixelSizeInWorld() const { return 2.0f / ScreenSizeInDesignPixels().y; }

float UIRoot::PixelDensity() const {
  return static_cast<float>(std::max(1, Widgets::ScreenSize().y)) / ScreenSizeInDesignPixels().y;
}

Vec2 UIRoot::ScreenToDesign(const Vec2& screen) const {
  Vec2 window = Vec2(Widgets::ScreenSize());
  return (screen - window / 2.0f) / PixelDensity();
}

Vec2 UIRoot::DesignToScreen(const Vec2& design) const {
  Vec2 window = Vec2(Widgets::ScreenSize());
  return design * PixelDensity() + window / 2.0f;
}

Vec3 UIRoot::ScreenToWorld(const Vec2& screen) const {
  Vec2 design = ScreenToDesign(screen);
  return GetObject().TransformPoint({design.x, design.y, 0});
}

Vec2 UIRoot::WorldToScreen(const Vec3& world) const {
  Vec3 local = GetObject().InverseTransformPoint(world);
  return DesignToScreen({local.x, local.y});
}

namespace {
// Every component of the HUD is looked at on every walk: whether one is a widget, a grid or a root is known per
// class. `root` is the nearest root above the object (what a widget's `Root` finds), carried down instead of looked
// for from every anchored widget. What the walk does goes into `steps`, in its order.
void LayOut(Object& object, UIRoot* root, std::vector<UIRoot::LayoutStep>& steps) {
  // What is switched off (a closed window, a parked cell) waits: a widget takes its anchor again when it is shown.
  if (!object.ActiveInHierarchy()) return;
  const auto& components = object.Components();
  for (auto& component : components)
    if (auto* own = KnownCast<UIRoot>(component.get()); own && own->IsAlive()) {
      root = own;
      break;
    }
  Grid* grid = nullptr;
  bool grids = false;
  for (auto& component : components) {
    if (auto* widget = KnownCast<Widget>(component.get()); widget && widget->Anchor() != AnchorSide::None) {
      widget->ApplyAnchor(root);
      steps.push_back({widget, root, nullptr});
    }
    if (!grid) {
      auto* found = KnownCast<Grid>(component.get());
      grids = grids || found;
      if (found && found->IsAlive()) grid = found;
    }
  }
  for (Object* child : object.Children()) LayOut(*child, root, steps);
  // Grids last, so that their cells have their anchors and sizes; inactive ones keep the request.
  if (grid && grid->repositionNow) grid->Reposition();
  if (grids) steps.push_back({nullptr, nullptr, &object});
}

/// A step again, as the walk would do it now: a destroyed root leaves the widget to the next root above; of an
/// object's grids, the first still alive lays out.
void Replay(const UIRoot::LayoutStep& step) {
  if (step.widget) {
    if (!step.root || step.root->IsAlive())
      step.widget->ApplyAnchor(step.root);
    else
      step.widget->ApplyAnchor();
    return;
  }
  for (auto& component : step.object->Components())
    if (auto* grid = KnownCast<Grid>(component.get()); grid && grid->IsAlive()) {
      if (grid->repositionNow) grid->Reposition();
      return;
    }
}
}  // namespace

UIRoot::UIRoot() { widgets_internal::LayoutChanged(); }
UIRoot::~UIRoot() { widgets_internal::LayoutChanged(); }

void UIRoot::UpdateLayout() {
  Object& object = GetObject();
  float scale = PixelSizeInWorld();
  Vec3 wanted{scale, scale, scale};
  if (object.LocalScale() != wanted) object.SetLocalScale(wanted);
  auto unchanged = [this] {
    return layoutActivity_ == GetObject().TreeActivityVersion() && layoutWidgets_ == widgets_internal::LayoutVersion();
  };
  if (layoutKept_ && unchanged()) {
    std::size_t done = 0;
    // What the steps do may change the tree (a grid's listeners): the rest is then walked afresh.
    while (done < layout_.size() && unchanged()) Replay(layout_[done++]);
    if (done == layout_.size()) return;
  }
  layoutActivity_ = object.TreeActivityVersion();
  layoutWidgets_ = widgets_internal::LayoutVersion();
  layout_.clear();
  UIRoot* above = object.Parent() ? object.Parent()->GetComponentInParent<UIRoot>() : nullptr;
  LayOut(object, above, layout_);
  // A walk that changed the tree as it went is not kept.
  layoutKept_ = unchanged();
}

}  // namespace engine
