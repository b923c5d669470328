/*
 * Drives the nameplates over characters and the mark over a locked target. A nameplate gets its
 * character through SetLookTransform and its health through Listen; each UpdateLookPosition then
 * asks a NameplateSight for the point's depth, projects the point into widget space and either
 * places the label there or parks it. One sight can serve many labels, since it keeps the poses it
 * was built from. Damage text fades through UISingleton, which is handed a callback into the
 * label, so OnDestroy has to withdraw it.
 */
#include "game/ui/hud/labels/character_gameplay_label.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widget_tween.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/ui/framework/ui_singleton.hpp"

TARNMAIN_COMPONENT(CharacterGameplayLabel);
TARNMAIN_COMPONENT(LockTargetMark);

namespace {

/// The colour of a foe's name.
constexpr engine::Color kFoeName{0.92f, 0.28f, 0.24f, 1};
/// Seconds the damage text takes to fade.
constexpr float kDamageFade = 2;

/// The rig the nameplates' depth is measured from: the camera processor's, else the main camera's object.
const engine::Object* DepthRig() {
  auto* processor = CameraProccesor::Current();
  if (auto* rig = processor ? processor->CameraTransform.Get() : nullptr) return rig;
  if (auto* camera = engine::Camera::Main()) return &camera->GetObject();
  return nullptr;
}

}  // namespace

// Leaving early keeps `root_` null, so Over may be called only while Valid; Depth still answers,
// with -1.
NameplateSight::NameplateSight(engine::Camera* mainCamera, engine::UIRoot* uiRoot) {
  if (!mainCamera || !uiRoot) return;
  valid_ = true;
  if (const auto* rig = DepthRig()) {
    hasRig_ = true;
    rigToLocal_ = rig->WorldToLocal();
  }
  picture_ = mainCamera->ViewProjectionMatrix();
  root_ = uiRoot;
  width_ = static_cast<float>(engine::Screen::WindowWidth());
  height_ = static_cast<float>(engine::Screen::WindowHeight());
}

float NameplateSight::Depth(const engine::Vec3& world) const {
  return hasRig_ ? engine::TransformPoint(rigToLocal_, world).z : -1;
}

engine::Vec3 NameplateSight::Over(const engine::Vec3& world) const {
  // The world may be drawn at a lower resolution than the window the widgets use: place by the view's fractions,
  // the camera's own viewport point (its depth, which the place does not use, left out).
  engine::Vec4 clip = picture_ * engine::Vec4(world, 1);
  // A point with `w` near zero keeps the window's centre instead of being divided by it. Otherwise
  // x = 2 with w = 4 gives 0.5, then the fraction 0.75: pixel 1440 of a 1920 wide window. The
  // negated test sends a NaN on to the division, so it is not disguised as the centre.
  engine::Vec2 view(0.5f);
  if (!(std::abs(clip.w) < 1e-12f)) view = {(clip.x / clip.w) * 0.5f + 0.5f, (clip.y / clip.w) * 0.5f + 0.5f};
  return root_->ScreenToWorld({view.x * width_, view.y * height_});
}

void NameplateSight::Place(engine::Object& object, const engine::Vec3& world) {
  const engine::Object* parent = object.Parent();
  if (!parent) {
    object.SetPosition(world);
    return;
  }
  // The inverse pose is taken once and reused while successive objects share the parent. It goes
  // stale if that parent moves, so a sight should not be kept beyond its step.
  if (parent != parent_) {
    parent_ = parent;
    parentToLocal_ = parent->WorldToLocal();
  }
  if (!engine::IsFinite(world)) {
    object.SetPosition(world);  // refused there, with its message
    return;
  }
  object.SetLocalPosition(engine::TransformPoint(parentToLocal_, world));
}

void CharacterGameplayLabel::Fields(engine::FieldVisitor& v) {
  v("currentHpSlider", currentHpSlider);
  v("damageLabel", damageLabel);
  v("tweeners", tweeners);
  v("nicknameLabel", nicknameLabel);
  v("tittleLabel", tittleLabel);
  v("widget", widget);
  v("offsetPos", offsetPos);
  v("fallOffPos", fallOffPos);
}

void CharacterGameplayLabel::OnCreate() {
  cashedHashCode = UISingleton::NewHashCode();
  if (damageLabel) damageLabel->SetAlpha(0);
}

void CharacterGameplayLabel::OnDestroy() {
  // The fade's setter points at this label: it must not outlive it.
  StopListening();
  // Searched for and checked for null, so the label can also be destroyed when no UISingleton is
  // found.
  if (auto* windows = engine::Scenes::FindFirst<UISingleton>(true)) windows->KillAnimationAlpha(cashedHashCode);
}

void CharacterGameplayLabel::SetSliderValue(float percent) {
  if (currentHpSlider) currentHpSlider->SetValueWithoutNotify(percent);
}

void CharacterGameplayLabel::SetNickName(const std::string& text) {
  if (nicknameLabel) nicknameLabel->SetText(text);
}

void CharacterGameplayLabel::SetTittle(const std::string& text) {
  if (tittleLabel) tittleLabel->SetText(text);
}

void CharacterGameplayLabel::SetSide(bool side) {
  if (nicknameLabel) nicknameLabel->SetColor(side ? engine::Color::White() : kFoeName);
}

void CharacterGameplayLabel::SetLookTransform(engine::Object* target) {
  // Sampled only when the target is given: a target that grows past scale 1 later gets the extra
  // half unit at the next call, while Above reads the scale at every step.
  offsetView = target && target->LocalScale().y > 1 ? engine::Vec3(0, 0.5f, 0) : engine::Vec3(0);
  lookTransform.Reset(target);
  followedBody_.Reset(target ? target->GetComponent<engine::CharacterController>() : nullptr);
}

void CharacterGameplayLabel::ShowDamage(int damage) {
  if (damageLabel) damageLabel->SetText(std::to_string(damage));
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &CharacterGameplayLabel::FadeDamage), 1, kDamageFade,
                                      cashedHashCode);
}

void CharacterGameplayLabel::ShowDamage(const std::string& text) {
  // "120!" is critical, "120" and "userblock" are not.
  bool critical = text.find('!') != std::string::npos;
  for (auto& tween : tweeners) {
    if (!tween) continue;
    tween->SetEnabled(critical);
    if (critical) {
      tween->ResetToBeginning();
      tween->PlayForward();
    }
  }
  if (damageLabel) {
    // Only a normal hit sets white here; a critical one leaves the colour as it is.
    if (!critical) damageLabel->SetColor(engine::Color::White());
    damageLabel->SetText(text);
  }
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &CharacterGameplayLabel::FadeDamage), 1, kDamageFade,
                                      cashedHashCode);
}

void CharacterGameplayLabel::FadeDamage(float alpha) {
  if (damageLabel) damageLabel->SetAlpha(alpha);
}

void CharacterGameplayLabel::UpdateLookPosition(bool critical, engine::Camera* mainCamera, engine::UIRoot* uiRoot) {
  // Tested before the sight is built, which spares the matrix work when nothing will move.
  if (critical) return;
  NameplateSight sight(mainCamera, uiRoot);
  UpdateLookPosition(critical, sight);
}

void CharacterGameplayLabel::UpdateLookPosition(bool critical, NameplateSight& sight) {
  if (critical) return;
  auto* followed = lookTransform.Get();
  engine::Vec3 at = followed ? followed->Position() : engine::Vec3(0);
  float depth = followed ? sight.Depth(at) : -1;
  // Depth is taken at the followed point itself, without the offsets: 18.9 is shown, 19 is parked.
  // Points behind the rig are dropped before Over projects them. A missing target has depth -1 and
  // is parked too.
  if (followed && sight.Valid() && depth > 0 && depth < kViewDepth) {
    sight.Place(GetObject(), sight.Over(at + offsetView + Above(*followed)));
    return;
  }
  GetObject().SetLocalPosition(fallOffPos);
}

engine::Vec3 CharacterGameplayLabel::Above(const engine::Object& followed) const {
  auto above = offsetPos;
  auto* body = followedBody_.Get();
  // The cached capsule counts only while it belongs to the object followed now; otherwise the
  // plain `offsetPos` is used.
  if (body && &body->GetObject() == &followed) {
    // A capsule with centre 0.5 and height 1 at scale 1 ends at 1, so the label stands at 1.2
    // instead of 2. One with centre 1 and height 2 gives 2.2, and the smaller `offsetPos` of 2
    // stays.
    float top = (body->Center().y + body->Height() * 0.5f) * followed.LocalScale().y + kOverSmallBody;
    above.y = std::min(above.y, top);
  }
  return above;
}

void CharacterGameplayLabel::Show(bool show) {
  if (widget) widget->SetAlpha(show ? 1.0f : 0.0f);
}

void CharacterGameplayLabel::Listen(const std::shared_ptr<BaseTickElement>& element) {
  // Detaching first keeps the label subscribed to one element at most, even when the same element
  // is given twice.
  StopListening();
  if (!element) return;
  listened_ = element;
  element->Changed += engine::Action<float>(this, &CharacterGameplayLabel::SetSliderValue);
  // The bar is filled at once, as `Changed` has not yet reported the current value to this label.
  SetSliderValue(element->Percent());
}

void CharacterGameplayLabel::StopListening() {
  // The weak pointer does not keep the element alive; if it is already gone there is nothing to
  // detach from. The removed action must name the same object and method as the one added in
  // Listen.
  if (auto element = listened_.lock())
    element->Changed -= engine::Action<float>(this, &CharacterGameplayLabel::SetSliderValue);
  listened_.reset();
}

void LockTargetMark::Fields(engine::FieldVisitor& v) {
  v("activeMarker", activeMarker);
  v("markerTransform", markerTransform);
  v("animSpeed", animSpeed);
  v("animTime", animTime);
  v("startSize", startSize);
  v("finalSize", finalSize);
}

void LockTargetMark::Activate(engine::Object* newTarget, engine::Camera* mainCamera, engine::UIRoot* uiRoot) {
  targetLocked = newTarget != nullptr;
  target.Reset(newTarget);
  // Run before the scale is reset: it puts the mark over the new target, and any shrink step it
  // still makes for an earlier animation is overwritten by `startSize`.
  Execute(mainCamera, uiRoot);
  if (markerTransform) markerTransform->SetLocalScale(startSize);
  if (activeMarker) activeMarker->SetActive(targetLocked);
  animation = true;
  currentAnimTime = animTime;
}

void LockTargetMark::Execute(engine::Camera* mainCamera, engine::UIRoot* uiRoot) {
  if (!targetLocked) return;
  auto* marker = markerTransform.Get();
  if (!marker) return;
  if (auto* followed = target.Get(); followed && mainCamera && uiRoot) {
    auto over = NameplateSight(mainCamera, uiRoot).Over(followed->Position());
    // Only x and y follow the target; the marker keeps its own z among the widgets.
    marker->SetPosition({over.x, over.y, marker->Position().z});
  }
  if (!animation) return;
  float step = engine::Time::FixedStep();
  currentAnimTime -= step;
  // Each step covers a share of the distance that remains, so the shrink slows down. With a step
  // of 0.02 and speed 5 the share is 0.1: 2, then 1.9, then 1.81. The clock, not the size reached,
  // ends the animation.
  marker->SetLocalScale(engine::Lerp(marker->LocalScale(), finalSize, step * animSpeed));
  animation = currentAnimTime > 0;
}
