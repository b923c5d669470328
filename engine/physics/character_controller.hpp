#pragma once
#include <cstdint>
#include <memory>

#include "engine/physics/collider.hpp"

namespace engine {

/// Which sides of the capsule touched something during a move.
enum CollisionFlags : std::uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

/// An upright capsule that walks by collide-and-slide: each move sweeps the capsule through the world, stops a skin
/// width short of what it meets and slides the rest along it. Steps up to `stepOffset` high are climbed, slopes
/// steeper than `slopeLimit` act as walls and are slid down, and the capsule is pushed out of anything that came to
/// overlap it. It is blocked by solid colliders whose layers its layer meets, except those of its own object and
/// its children (a body's hit boxes ride along), and triggers see it like any solid collider.
///
/// The capsule lies along world up whatever the object's rotation, `height` end to end, around `center` in the
/// object's local space (scaled by the object's scale). Every move starts where the object is now, so a position
/// written directly sticks, and ends by writing the object's position. A disabled controller does not move.
class CharacterController : public Collider {
 public:
  /// Moves by `motion` metres (no gravity); returns what was touched.
  CollisionFlags Move(const Vec3& motion);
  /// Moves at `speed` metres per second over the current step or frame; its vertical part is ignored and gravity
  /// is applied, also at speed 0, so the capsule falls when nothing holds it. Returns `IsGrounded()`.
  bool SimpleMove(const Vec3& speed);

  /// Whether the last move ended standing on something within `slopeLimit`.
  bool IsGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  CollisionFlags Flags() const { return flags_; }
  /// What the last move achieved, in metres per second (its displacement over the step or frame time).
  Vec3 Velocity() const { return velocity_; }

  /// Local offset of the capsule's middle from the object's origin; default 0.
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center);
  /// End to end, hemispheres included; never less than twice the radius. Default 2.
  float Height() const { return height_; }
  void SetHeight(float height);
  /// Default 0.5.
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  /// Steepest walkable slope in degrees; default 45.
  float SlopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);
  /// Highest step climbed without jumping, in metres; default 0.3.
  float StepOffset() const { return stepOffset_; }
  void SetStepOffset(float metres);
  /// Gap kept between the capsule and what it touches, in metres; default 0.02.
  float SkinWidth() const { return skinWidth_; }
  void SetSkinWidth(float metres);
  /// Moves shorter than this are skipped; default 0.001 m.
  float MinMoveDistance() const { return minMoveDistance_; }
  void SetMinMoveDistance(float metres) { minMoveDistance_ = metres < 0 ? 0 : metres; }

  /// "center", "radius", "height", "slopeLimit", "stepOffset", "skinWidth", "minMoveDistance".
  void Fields(FieldVisitor& v) override;

  /// A move asked from where the last one began, by the same motion, among bodies that all stand as they stood
  /// then (the same ones, posed alike, met alike), ends where that one ended, and is not worked out again (a
  /// character pressing against a wall or a neighbour, or standing still, does so at every step). On by default;
  /// the tests turn it off to hold the two against each other. Taken for every controller.
  static void SetRepeatsKnownMoves(bool repeat);
  /// How many moves were taken from the last one so, since the program started.
  static std::uint64_t MovesRepeated();

  CharacterController();
  ~CharacterController() override;

 private:
  struct KnownMoves;
  /// Moves the object by what the move achieved and notes what it touched.
  void Finish(const Vec3& moved, CollisionFlags flags, float seconds);
  Vec3 center_{0};
  float height_ = 2.0f;
  float radius_ = 0.5f;
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.02f;
  float minMoveDistance_ = 0.001f;

  CollisionFlags flags_ = kCollidedNone;
  Vec3 velocity_{0};
  float fallSpeed_ = 0;
  std::unique_ptr<KnownMoves> known_;
};

}  // namespace engine
