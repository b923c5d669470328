#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class Camera;
class CharacterController;
class Label;
class ProgressBar;
class UIRoot;
class Widget;
class WidgetTween;
}  // namespace engine
class BaseTickElement;

/// What placing a step's nameplates asks of the camera, worked out once for all of them: the rig's inverse pose,
/// the camera's picture and the nameplates' parent's inverse pose are the same for every nameplate of the step.
class NameplateSight {
 public:
  NameplateSight(engine::Camera* mainCamera, engine::UIRoot* uiRoot);
  /// False without a camera or a UI root: every nameplate is then parked.
  bool Valid() const { return valid_; }
  /// Depth of a world point in front of the camera rig (negative behind it).
  float Depth(const engine::Vec3& world) const;
  /// The UI world point over a world point, through the camera's picture.
  engine::Vec3 Over(const engine::Vec3& world) const;
  /// Moves an object to a world point, as `Object::SetPosition` does, through its parent's inverse pose kept.
  void Place(engine::Object& object, const engine::Vec3& world);

 private:
  bool valid_ = false;
  bool hasRig_ = false;
  engine::Mat4 rigToLocal_{1};
  engine::Mat4 picture_{1};
  engine::UIRoot* root_ = nullptr;
  float width_ = 0, height_ = 0;
  const engine::Object* parent_ = nullptr;
  engine::Mat4 parentToLocal_{1};
};

/// A nameplate over a character (or the fixed boss bar): name, optional title, health bar and a floating damage
/// text. Each physics step it follows a point of its character; when that point is behind the camera or 19 units or
/// more away it is parked far off the screen instead of hidden. It stands `offsetPos` over the point, a person's
/// height; over a body smaller than that (one whose capsule ends lower) it comes down to just over the body's top.
///
/// Authored fields: "currentHpSlider", "damageLabel", "tweeners" (the emphasis tweens of a critical hit's text),
/// "nicknameLabel", "tittleLabel", "widget", "offsetPos" ((0, 2, 0)), "fallOffPos" ((0, 9999, 0)).
class CharacterGameplayLabel : public engine::Component {
 public:
  /// Nameplates are drawn while the followed point is nearer than this, in camera depth.
  static constexpr float kViewDepth = 19;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnDestroy() override;

  void SetSliderValue(float percent);
  void SetNickName(const std::string& text);
  void SetTittle(const std::string& text);
  /// White name for a friend, red for a foe.
  void SetSide(bool side);
  void SetLookTransform(engine::Object* target);
  void ShowDamage(int damage);
  /// A text such as "userblock", or a number with "!" for a critical hit (which plays the emphasis tweens).
  void ShowDamage(const std::string& text);
  /// Places the label over its point through the main camera and the UI root; nothing moves when `critical`.
  void UpdateLookPosition(bool critical, engine::Camera* mainCamera, engine::UIRoot* uiRoot);
  /// The same through a sight made once for the step's nameplates.
  void UpdateLookPosition(bool critical, NameplateSight& sight);
  void Show(bool show);

  /// Listens to a character's health; `StopListening` detaches it again.
  void Listen(const std::shared_ptr<BaseTickElement>& element);
  void StopListening();

  int cashedHashCode = 0;
  engine::Ref<engine::ProgressBar> currentHpSlider;
  engine::Ref<engine::Label> damageLabel;
  std::vector<engine::Ref<engine::WidgetTween>> tweeners;
  engine::Ref<engine::Label> nicknameLabel;
  engine::Ref<engine::Label> tittleLabel;
  engine::Ref<engine::Widget> widget;
  std::string GUID;
  engine::Ref<engine::Object> lookTransform;
  engine::Vec3 offsetPos{0, 2, 0};
  engine::Vec3 offsetView{0};
  engine::Vec3 fallOffPos{0, 9999, 0};
  /// How far over the top of a small body's capsule the label stands.
  static constexpr float kOverSmallBody = 0.2f;

 private:
  void FadeDamage(float alpha);
  /// The height over the followed point: `offsetPos`, or less over a body smaller than a person.
  engine::Vec3 Above(const engine::Object& followed) const;
  std::weak_ptr<BaseTickElement> listened_;
  /// The capsule of the followed body, found when the body is given rather than at every step.
  engine::Ref<engine::CharacterController> followedBody_;
};

/// The mark over the locked target: it starts at twice its size and shrinks to its own during half a second.
///
/// Authored fields: "activeMarker", "markerTransform", "animSpeed" (5), "animTime" (0.5), "startSize" ((2, 2, 2)),
/// "finalSize" ((1, 1, 1)).
class LockTargetMark : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  /// Follows the target, or hides the mark with none.
  void Activate(engine::Object* newTarget, engine::Camera* mainCamera, engine::UIRoot* uiRoot);
  /// One step: over the target's screen point, shrinking while the animation runs.
  void Execute(engine::Camera* mainCamera, engine::UIRoot* uiRoot);

  engine::Ref<engine::Object> activeMarker;
  engine::Ref<engine::Object> markerTransform;
  engine::Ref<engine::Object> target;
  bool targetLocked = false;
  bool animation = false;
  float animSpeed = 5;
  float animTime = 0.5f;
  float currentAnimTime = 0;
  engine::Vec3 startSize{2, 2, 2};
  engine::Vec3 finalSize{1, 1, 1};
};
