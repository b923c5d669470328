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

/// Depth of a world point in front of the camera rig (negative behind it).
float CameraDepth(const engine::Vec3& world) {
  auto* processor = CameraProccesor::Current();
  if (auto* rig = processor ? processor->CameraTransform.Get() : nullptr) return rig->InverseTransformPoint(world).z;
  if (auto* camera = engine::Camera::Main()) return camera->GetObject().InverseTransformPoint(world).z;
  return -1;
}

/// The UI world point over a world point, through the main camera's picture.
engine::Vec3 OverWorldPoint(const engine::Vec3& world, engine::Camera& camera, engine::UIRoot& root) {
  // The world may be drawn at a lower resolution than the window the widgets use: place by the view's fractions.
  auto view = camera.WorldToViewportPoint(world);
  return root.ScreenToWorld({view.x * static_cast<float>(engine::Screen::WindowWidth()),
                             view.y * static_cast<float>(engine::Screen::WindowHeight())});
}

}  // namespace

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
  offsetView = target && target->LocalScale().y > 1 ? engine::Vec3(0, 0.5f, 0) : engine::Vec3(0);
  lookTransform.Reset(target);
}

void CharacterGameplayLabel::ShowDamage(int damage) {
  if (damageLabel) damageLabel->SetText(std::to_string(damage));
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &CharacterGameplayLabel::FadeDamage), 1, kDamageFade,
                                      cashedHashCode);
}

void CharacterGameplayLabel::ShowDamage(const std::string& text) {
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
  if (critical) return;
  auto* followed = lookTransform.Get();
  float depth = followed ? CameraDepth(followed->Position()) : -1;
  if (followed && mainCamera && uiRoot && depth > 0 && depth < kViewDepth) {
    GetObject().SetPosition(OverWorldPoint(followed->Position() + offsetView + Above(*followed), *mainCamera, *uiRoot));
    return;
  }
  GetObject().SetLocalPosition(fallOffPos);
}

engine::Vec3 CharacterGameplayLabel::Above(const engine::Object& followed) const {
  auto above = offsetPos;
  if (auto* body = followed.GetComponent<engine::CharacterController>()) {
    float top = (body->Center().y + body->Height() * 0.5f) * followed.LocalScale().y + kOverSmallBody;
    above.y = std::min(above.y, top);
  }
  return above;
}

void CharacterGameplayLabel::Show(bool show) {
  if (widget) widget->SetAlpha(show ? 1.0f : 0.0f);
}

void CharacterGameplayLabel::Listen(const std::shared_ptr<BaseTickElement>& element) {
  StopListening();
  if (!element) return;
  listened_ = element;
  element->Changed += engine::Action<float>(this, &CharacterGameplayLabel::SetSliderValue);
  SetSliderValue(element->Percent());
}

void CharacterGameplayLabel::StopListening() {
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
    auto over = OverWorldPoint(followed->Position(), *mainCamera, *uiRoot);
    marker->SetPosition({over.x, over.y, marker->Position().z});
  }
  if (!animation) return;
  float step = engine::Time::FixedStep();
  currentAnimTime -= step;
  marker->SetLocalScale(engine::Lerp(marker->LocalScale(), finalSize, step * animSpeed));
  animation = currentAnimTime > 0;
}
