#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Object;

/// Draws objects that move in physics steps between their last two step poses, so motion is even at any frame
/// rate; renderer internal. An object that moved outside the steps (in a frame call, or between frames), jumped far,
/// or was not drawn in the last frame is drawn where it is. Only objects drawn in the last frame are followed.
class PoseSmoother {
 public:
  static PoseSmoother& Get();

  /// The pose to draw `object` with this frame.
  Mat4 Smoothed(const Object& object);
  /// Called once a frame before its physics steps: whatever moved since the last drawing moved outside a step.
  void OnFrameStart();
  /// Called at the end of each physics step: notes the step poses of the objects that moved in it.
  void OnPhysicsStep();
  /// Called once a frame before drawing: works out how far the frame is between the last two steps.
  void BeginFrame();
  /// Drops the objects not drawn in this frame.
  void EndFrame();
  float Alpha() const { return alpha_; }
  bool enabled = true;

 private:
  struct Entry {
    std::weak_ptr<Life> life;
    /// The object's pose version when `current` was taken.
    std::uint64_t version = 0;
    /// The poses at the end of the last two steps (both the pose it was put at, when it moved outside them).
    Mat4 previous{1};
    Mat4 current{1};
    std::int64_t lastFrame = -1;
  };
  /// The entry's object, when it still lives.
  static const Object* Alive(const Object* object, const Entry& entry);

  std::unordered_map<const Object*, Entry> entries_;
  double lastStepTime_ = -1;
  float alpha_ = 1;
  std::int64_t frame_ = 0;
};

/// The pose between two matrices: positions and scales blend, rotations turn the shortest way.
Mat4 BlendPose(const Mat4& from, const Mat4& to, float t);

}  // namespace engine
