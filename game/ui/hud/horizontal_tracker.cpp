// The quest compass of the HUD.
#include <cmath>
#include <cstdio>

#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/hud/game_play_window.hpp"

using Tracker = GamePlayWindow::HorizontalTracker;

namespace {

/// A distance as the compass prints it: one decimal and "m".
std::string DistanceText(float metres) {
  char text[32];
  // One decimal, so 12.34 prints as "12.3m"; snprintf cuts the text to the buffer rather than
  // overrun it.
  std::snprintf(text, sizeof text, "%.1fm", static_cast<double>(metres));
  return text;
}

// Accepts null and skips objects already in the wanted state, as it is called for marks and arrows
// on every Execute.
void SetShown(engine::Object* object, bool shown) {
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

}  // namespace

void Tracker::Fields(engine::FieldVisitor& v) {
  v("compasObject", compasObject);
  v("targetMarker", targetMarker);
  v("targetDistance", targetDistance);
  v("spec_targetMarker", spec_targetMarker);
  v("spec_targetDistance", spec_targetDistance);
  v("min", min);
  v("max", max);
  v("sliderPos", sliderPos);
  v("arrowsSide", arrowsSide);
  v("pointOnAngle", pointOnAngle);
  v("optionalMark", optionalMark);
}

// Starts from nothing on each call: active optional marks go back to the pool and both main
// markers are hidden before the orders are read.
void Tracker::PushMarks(const std::vector<std::shared_ptr<QuestExecutionOrder>>& orders) {
  for (auto& mark : activePoints) {
    if (!mark) continue;
    mark->SetActive(false);
    poolOptMarks.push_back(mark);
  }
  activePoints.clear();
  // Entry i here belongs to entry i of activePoints, so the two lists are cleared and filled
  // together.
  positions.clear();
  SetShown(targetMarker.Get(), false);
  SetShown(spec_targetMarker.Get(), false);
  bool main = false, special = false;
  for (auto& order : orders) {
    if (!order || !order->qData || !order->CurrentTask) continue;
    const auto& task = *order->CurrentTask;
    if (!task.waypoint || task.worldWP != GameJudge::currentWorld) continue;
    const auto& points = order->qData->waypoint;
    // An index outside the quest's waypoint list skips the order.
    if (task.indexWP < 0 || task.indexWP >= static_cast<int>(points.size())) continue;
    engine::Vec3 point = points[task.indexWP];
    // There is a single ordinary marker and a single special one, so when several orders qualify
    // for the same marker the last one sets its point. Other optional quests get a mark each.
    if (!order->qData->NotifyOpt) {
      SetShown(targetMarker.Get(), true);
      targetPosition = point;
      main = true;
    } else if (order->qData->Special) {
      SetShown(spec_targetMarker.Get(), true);
      spec_targetPosition = point;
      special = true;
    } else if (auto* mark = GetFreeMark()) {
      activePoints.emplace_back(mark);
      positions.push_back(point);
    }
  }
  enabled = main || special || !activePoints.empty();
}

// Reuses the oldest pooled mark before cloning the template. On null the caller adds neither a
// mark nor a position, which keeps its lists in step.
engine::Object* Tracker::GetFreeMark() {
  if (poolOptMarks.empty()) {
    if (!optionalMark) return nullptr;
    // Clones sit beside the main marker, so the local x set by BindMark means the same for both.
    auto* parent = targetMarker ? targetMarker->Parent() : &GetObject();
    auto* made = engine::Templates::Clone(*optionalMark, parent);
    if (made) made->SetActive(true);
    return made;
  }
  auto mark = poolOptMarks.front();
  poolOptMarks.erase(poolOptMarks.begin());
  if (mark) mark->SetActive(true);
  return mark.Get();
}

void Tracker::PositionSlider(engine::Camera& mainCamera) {
  if (!sliderPos) return;
  engine::Vec3 f = mainCamera.GetObject().Forward();
  engine::Vec3 p = glm::cross(engine::axis::kForward, f);
  // The angle alone does not tell left from right; the vertical part of the cross product supplies
  // the side.
  float sign = glm::dot(p, engine::axis::kUp) >= 0 ? 1.0f : -1.0f;
  // Height is dropped so that looking up or down does not move the strip. An angle of 30 with sign
  // 1 and the default pointOnAngle of -2 gives x = -60.
  float heading = engine::Angle(engine::Vec3(f.x, 0, f.z), engine::axis::kForward) * sign;
  sliderPos->SetLocalPosition({heading * pointOnAngle, 0, 0});
}

void Tracker::Execute(engine::Camera* mainCamera, engine::UIRoot* uiRoot) {
  if (!mainCamera || !uiRoot) return;
  // Done before the enabled check, so the strip keeps turning when there are no marks.
  PositionSlider(*mainCamera);
  if (!enabled) return;
  if (targetMarker) BindMark(*targetMarker, targetPosition, *mainCamera, *uiRoot, true, true, targetDistance.Get());
  if (spec_targetMarker)
    BindMark(*spec_targetMarker, spec_targetPosition, *mainCamera, *uiRoot, true, true, spec_targetDistance.Get());
  for (std::size_t i = 0; i < activePoints.size() && i < positions.size(); ++i) {
    auto* mark = activePoints[i].Get();
    if (!mark) continue;
    // Only optional marks use the result: they vanish when their point is behind and return when
    // it is in front. The two main markers stay shown, held at an edge.
    SetShown(mark, BindMark(*mark, positions[i], *mainCamera, *uiRoot, false, false, nullptr));
  }
}

bool Tracker::BindMark(engine::Object& marker, const engine::Vec3& point, engine::Camera& mainCamera,
                       engine::UIRoot& uiRoot, bool arrows, bool distance, engine::Label* label) {
  auto* processor = CameraProccesor::Current();
  auto* rig = processor && processor->CameraTransform ? processor->CameraTransform.Get() : &mainCamera.GetObject();
  // In the rig's own space z tells front from behind and x tells right from left.
  engine::Vec3 c = rig->InverseTransformPoint(point);
  if (distance && label) {
    // Distance is measured from the navigator when there is one, otherwise from the rig, and is
    // updated for points behind the camera too.
    auto* navigator = processor && processor->NavigatorTransform ? processor->NavigatorTransform.Get() : rig;
    float d = engine::Distance(point, navigator->Position()) - kDistanceOffset;
    // A distance of 10 prints "5.6m"; at 4.4 or less the text is empty.
    label->SetText(d > 0 ? DistanceText(d) : "");
  }
  if (c.z > 0) {
    // By the view's fractions: the world may be drawn at a lower resolution than the window the widgets use.
    auto view = mainCamera.WorldToViewportPoint(point);
    engine::Vec3 world = uiRoot.ScreenToWorld({view.x * static_cast<float>(engine::Screen::WindowWidth()),
                                               view.y * static_cast<float>(engine::Screen::WindowHeight())});
    float x = marker.InverseTransformVector(world).x;
    // With the default limits an x of 750 is held at 600 and the right arrow shows; the arrows
    // compare the unclamped x, since the clamped one never passes a limit.
    float clamped = engine::Clamp(x, min, max);
    marker.SetLocalPosition({clamped, 0, 0});
    if (arrows) {
      if (arrowsSide.size() > 1) SetShown(arrowsSide[1].Get(), x > max);
      if (!arrowsSide.empty()) SetShown(arrowsSide[0].Get(), x < min);
    }
    return true;
  }
  // A point behind has no usable place on the screen, so the marker goes to an end of the strip:
  // c.x of 5 gives max, while 0.5 or anything to the left gives min.
  marker.SetLocalPosition({c.x > 1 ? max : min, 0, 0});
  return false;
}
