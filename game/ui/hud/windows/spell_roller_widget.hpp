#pragma once
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/tween/tween.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {
class HitBox;
class Widget;
}  // namespace engine

/// The HUD's turning carrier of the six spell buttons (two rows of three, half a turn apart). A drag turns it; let
/// go after a turn of more than `minDeltaForScroll` degrees it asks the HUD to switch rows (`WantSpellRoll`, +1 or
/// -1), otherwise it springs back. Each physics step it keeps the icons upright and fades those past `treshold`.
///
/// Authored fields: "spellWidget", "spellTransforms", "timeRollSR" (0.6), "minDeltaForScroll" (60), "srWdgt",
/// "srBox", "parentWidget", "treshold".
class SpellRollerWidget : public engine::Component, public engine::PointerHandler {
 public:
  /// Degrees of turn per screen pixel of drag.
  static constexpr float kDragTurn = -0.43f;
  /// Local x units over which an icon fades out before the threshold.
  static constexpr float kFadeWidth = 60;

  void Fields(engine::FieldVisitor& v) override;

  void OnPress(bool down) override;
  void OnDrag(const engine::Vec2& delta) override;
  /// A drag forwarded by a spell button on the carrier.
  void DragFromChild(float delta);
  /// Ends a gesture: a row change, or the spring back.
  void ResetPosition();
  /// Each physics step.
  void TweenerRotation();
  void SRCorrect();
  void SetTweenReturnPosition(const engine::Vec3& rotation);
  engine::Vec3 GetReturnPoint() const { return tweenReturnRotation; }
  void KillTweener();

  engine::Event<int> WantSpellRoll;
  engine::Ref<engine::Object> spellWidget;
  std::vector<engine::Ref<engine::Object>> spellTransforms;
  float timeRollSR = 0.6f;
  float minDeltaForScroll = 60;
  std::vector<engine::Ref<engine::Widget>> srWdgt;
  std::vector<engine::Ref<engine::HitBox>> srBox;
  engine::Ref<engine::Object> parentWidget;
  float treshold = 100;
  engine::Vec3 scaleFactor{1};
  float startAngle = 0;
  float endAngle = 0;
  engine::Vec3 tweenReturnRotation{0};
  engine::Tween tweener;
  /// Set by the HUD while it turns the carrier to the other row; gestures are ignored then.
  bool rotated = false;
  bool reusableBool = false;
  float reusableFlt = 0;

 private:
  float CarrierAngle() const;
  void Turn(float delta);
};
