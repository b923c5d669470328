#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Object;

/// Draws objects that move in physics steps between their last two step poses, so motion is even at any frame
/// rate; renderer internal. An object that moved during a frame (outside a step), jumped far, or was not drawn in the
/// last frame is drawn where it is.
class PoseSmoother {
 public:
  static PoseSmoother& Get();

  /// The pose to draw `object` with this frame.
  Mat4 Smoothed(const Object& object);
  /// Called at the end of each physics step.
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
    std::uint64_t version = 0;
    long long step = 0;
    Mat4 previous{1};
    Mat4 current{1};
    std::int64_t lastFrame = -1;
    std::int64_t movedInFrame = -100;
  };
  std::unordered_map<const Object*, Entry> entries_;
  double lastStepTime_ = -1;
  float alpha_ = 1;
  std::int64_t frame_ = 0;
};

/// The pose between two matrices: positions and scales blend, rotations turn the shortest way.
Mat4 BlendPose(const Mat4& from, const Mat4& to, float t);

}  // namespace engine
