#include "engine/widgets/ui_root.hpp"

#include <algorithm>

#include "engine/core/fields.hpp"
#include "engine/core/known_cast.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"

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
// Every component of the HUD is looked at on every frame: whether one is a widget or a grid is known per class.
void LayOut(Object& object) {
  // What is switched off (a closed window, a parked cell) waits: a widget takes its anchor again when it is shown.
  if (!object.ActiveInHierarchy()) return;
  Grid* grid = nullptr;
  for (auto& component : object.Components()) {
    if (auto* widget = KnownCast<Widget>(component.get()); widget && widget->Anchor() != AnchorSide::None) {
      widget->ApplyAnchor();
    }
    if (!grid && component->IsAlive()) grid = KnownCast<Grid>(component.get());
  }
  for (Object* child : object.Children()) LayOut(*child);
  // Grids last, so that their cells have their anchors and sizes; inactive ones keep the request.
  if (grid && grid->repositionNow) grid->Reposition();
}
}  // namespace

void UIRoot::UpdateLayout() {
  Object& object = GetObject();
  float scale = PixelSizeInWorld();
  Vec3 wanted{scale, scale, scale};
  if (object.LocalScale() != wanted) object.SetLocalScale(wanted);
  LayOut(object);
}

}  // namespace engine
