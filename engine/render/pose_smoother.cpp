/*
 * Keeps the last two physics step poses of each followed object and blends them for drawing. In a
 * frame the order is OnFrameStart, the physics steps with OnPhysicsStep after each, BeginFrame,
 * Smoothed for each drawn object, then EndFrame. The pose version tells motion inside a step from
 * motion outside it, which is drawn without blending. Drawing therefore trails the latest step by
 * up to one step.
 */
#include "engine/render/pose_smoother.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"

namespace engine {
namespace {

/// A step that carries an object farther than this is a teleport, not motion.
constexpr float kTeleportDistance = 4.0f;

}  // namespace

Mat4 BlendPose(const Mat4& from, const Mat4& to, float t) {
  if (t >= 1 || from == to) return to;
  if (t <= 0) return from;
  Vec3 scaleFrom{glm::length(Vec3(from[0])), glm::length(Vec3(from[1])), glm::length(Vec3(from[2]))};
  Vec3 scaleTo{glm::length(Vec3(to[0])), glm::length(Vec3(to[1])), glm::length(Vec3(to[2]))};
  // A zero scale leaves no axis to normalise and so no rotation to read; the target is used whole.
  if (scaleFrom.x <= 0 || scaleFrom.y <= 0 || scaleFrom.z <= 0 || scaleTo.x <= 0 || scaleTo.y <= 0 || scaleTo.z <= 0)
    return to;
  glm::mat3 rotFrom(Vec3(from[0]) / scaleFrom.x, Vec3(from[1]) / scaleFrom.y, Vec3(from[2]) / scaleFrom.z);
  glm::mat3 rotTo(Vec3(to[0]) / scaleTo.x, Vec3(to[1]) / scaleTo.y, Vec3(to[2]) / scaleTo.z);
  Quat rotation = Slerp(glm::quat_cast(rotFrom), glm::quat_cast(rotTo), t);
  Vec3 position = glm::mix(Vec3(from[3]), Vec3(to[3]), t);
  Vec3 scale = glm::mix(scaleFrom, scaleTo, t);
  return TRS(position, rotation, scale);
}

PoseSmoother& PoseSmoother::Get() {
  static PoseSmoother smoother;
  return smoother;
}

// The map's key may outlive its object, so the pointer must not be followed until the life token
// has been checked.
const Object* PoseSmoother::Alive(const Object* object, const Entry& entry) {
  auto life = entry.life.lock();
  return life && life->alive ? object : nullptr;
}

void PoseSmoother::OnFrameStart() {
  for (auto& [key, e] : entries_) {
    const Object* object = Alive(key, e);
    if (!object || object->PoseVersion() == e.version) continue;
    // Making both poses equal cancels the blend, so the object does not slide to where it was put.
    e.previous = e.current = object->LocalToWorld();
    e.version = object->PoseVersion();
  }
}

void PoseSmoother::OnPhysicsStep() {
  lastStepTime_ = Time::NowPrecise();
  for (auto& [key, e] : entries_) {
    const Object* object = Alive(key, e);
    if (!object) continue;
    if (object->PoseVersion() == e.version) {
      e.previous = e.current;  // still in this step: nothing to blend
      continue;
    }
    const Mat4& now = object->LocalToWorld();
    bool jumped = Distance(Vec3(e.current[3]), Vec3(now[3])) >= kTeleportDistance;
    // After a jump both poses are the new one; blending would sweep the object across the gap.
    e.previous = jumped ? now : e.current;
    e.current = now;
    e.version = object->PoseVersion();
  }
}

void PoseSmoother::BeginFrame() {
  ++frame_;
  if (lastStepTime_ < 0) {
    // Before the first step there is no step time to measure from, so the current pose is used.
    alpha_ = 1;
    return;
  }
  alpha_ = Clamp01(static_cast<float>((Time::NowPrecise() - lastStepTime_) / Time::kFixedStep));
}

void PoseSmoother::EndFrame() {
  std::erase_if(entries_, [this](const auto& pair) {
    // In frame 10 an entry last drawn in frame 9 stays and one from frame 8 goes, the same limit
    // Smoothed uses.
    return pair.second.lastFrame < frame_ - 1 || !Alive(pair.first, pair.second);
  });
}

Mat4 PoseSmoother::Smoothed(const Object& object) {
  const Mat4& now = object.LocalToWorld();
  if (!enabled) return now;
  auto [it, fresh] = entries_.try_emplace(&object);
  Entry& e = it->second;
  auto life = e.life.lock();
  // A new object can reuse a dead one's address, so the token is compared too. This must be read
  // before `lastFrame` is overwritten below.
  bool stale = fresh || !life || life.get() != object.LifeToken().get() || e.lastFrame < frame_ - 1;
  e.lastFrame = frame_;
  // New here, or moved outside the steps since they ran (in this frame's calls): drawn where it is.
  if (stale || object.PoseVersion() != e.version) {
    if (stale) e.life = object.LifeToken();
    e.version = object.PoseVersion();
    e.previous = e.current = now;
    return now;
  }
  return BlendPose(e.previous, e.current, alpha_);
}

}  // namespace engine
