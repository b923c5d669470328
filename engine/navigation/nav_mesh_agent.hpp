#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/math.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/component.hpp"

namespace engine {

enum class ObstacleAvoidance {
  /// Passes through other agents.
  None = 0,
  /// Keeps apart from other agents; the qualities differ only in how far ahead they look.
  LowQuality = 1,
  MedQuality = 2,
  GoodQuality = 3,
  HighQuality = 4,
};

namespace navigation_detail {
struct AgentState;
}

/// Walks its object along paths on the navigation mesh. Once a frame, after the frame calls, an enabled agent on
/// an active object moves toward its destination at up to `speed`, speeding up and slowing down by
/// `acceleration`, stops within `stoppingDistance` of the end, keeps apart from other agents, and turns its object
/// to face along the path at up to `angularSpeed`.
///
/// The destination is kept until `ResetPath`: stopping and resuming, `Warp`, writing `nextPosition` and moving
/// the object by hand all keep it, and the path is planned again from wherever the agent now is. An agent off the
/// mesh (created where there is none, or before the mesh exists) places itself as soon as its object stands on
/// the mesh; meanwhile its calls return false, and a destination set meanwhile is planned once it is placed.
class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  /// Plans a path to the point of the mesh nearest `target`; false when the agent or the target is off the mesh.
  bool SetDestination(const Vec3& target);
  /// The end of the current path (or the point last asked for, while no path could be made).
  Vec3 Destination() const;
  bool HasPath() const;
  /// Paths are planned inside the call, so never pending; kept for callers that wait for one.
  bool PathPending() const { return false; }
  NavMeshPathStatus PathStatus() const;
  /// The corners from the agent to the end of its path.
  NavMeshPath Path() const;
  /// Metres along the path to its end; infinity without a path.
  float RemainingDistance() const;
  /// The corner the agent is heading for.
  Vec3 SteeringTarget() const;
  /// Forgets the destination and the path.
  void ResetPath();

  /// A stopped agent keeps its path but does not move or turn. Default false.
  bool IsStopped() const;
  void SetStopped(bool stopped);
  bool IsOnNavMesh() const;

  /// Puts the agent (and its object) on the mesh at `position`, at once; false when it is off the mesh.
  bool Warp(const Vec3& position);
  /// The agent's own place on the mesh, which its object follows while `updatePosition` is set.
  Vec3 NextPosition() const;
  /// Moves the agent to `position` (clamped to the mesh) without losing its path; moves the object as well while
  /// `updatePosition` is set.
  void SetNextPosition(const Vec3& position);
  /// Moves by `offset` along the mesh surface, blocked by its edges.
  void Move(const Vec3& offset);

  /// Metres per second of the last frame's movement.
  Vec3 Velocity() const;
  /// Where the agent wants to go, at full speed.
  Vec3 DesiredVelocity() const;

  /// Top speed, metres per second; negative values count as 0. Default 3.5.
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  /// Top turning rate, degrees per second, 0 and up. Default 120.
  float AngularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond);
  /// Metres per second squared. Default 8.
  float Acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  /// The agent halts this near the end of its path. Default 0.
  float StoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float metres);
  /// Slowing down before the end of the path; default true.
  bool AutoBraking() const { return autoBraking_; }
  void SetAutoBraking(bool brake) { autoBraking_ = brake; }
  /// Metres, for keeping apart. Default 0.5.
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  /// The object stands this far above the mesh. Default 0.
  float BaseOffset() const { return baseOffset_; }
  void SetBaseOffset(float offset) { baseOffset_ = offset; }
  ObstacleAvoidance Avoidance() const { return avoidance_; }
  void SetAvoidance(ObstacleAvoidance avoidance) { avoidance_ = avoidance; }
  /// 0 (most important) to 99; of two agents in each other's way the one with the larger number gives way.
  /// Default 50.
  int AvoidancePriority() const { return avoidancePriority_; }
  void SetAvoidancePriority(int priority);
  /// Whether the object follows the agent; default true.
  bool UpdatePosition() const { return updatePosition_; }
  void SetUpdatePosition(bool update) { updatePosition_ = update; }
  /// Whether the agent turns its object; default true.
  bool UpdateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool update) { updateRotation_ = update; }

  /// "speed", "angularSpeed", "acceleration", "stoppingDistance", "autoBraking", "radius", "height", "baseOffset",
  /// "obstacleAvoidanceType", "avoidancePriority", "updatePosition", "updateRotation".
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  /// Moves every enabled agent by `deltaTime` seconds; the frame hook of `NavMesh::Install` calls it.
  static void UpdateAll(float deltaTime);
  /// Whether the keeping apart reads the agents of a pass from a copy of what it needs, kept beside them, and for
  /// a crowd looks only at the agents in the cells of the ground around each (the default), or reads every agent
  /// itself; the moves are the same either way, to the bit.
  static void SetSeparationByCells(bool byCells);
  /// Whether an agent asked for the same path as its last time, or for a goal that any agent asked for lately (to
  /// the bit, on the same mesh), takes the answer found then instead of searching the mesh (the default); the paths
  /// are the same either way.
  static void SetKeepsKnownAnswers(bool keep);
  /// Whether an agent's step reads its remaining distance and the corner it heads for from one search of the
  /// path's corners (the default) or searches for each; the moves are the same either way, to the bit.
  static void SetFindsCornersOnce(bool once);

 private:
  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0;
  bool autoBraking_ = true;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float baseOffset_ = 0;
  ObstacleAvoidance avoidance_ = ObstacleAvoidance::HighQuality;
  std::int32_t avoidancePriority_ = 50;
  bool updatePosition_ = true;
  bool updateRotation_ = true;
  friend struct navigation_detail::AgentState;
  std::unique_ptr<navigation_detail::AgentState> state_;
};

}  // namespace engine
