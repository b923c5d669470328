#pragma once
// Skeletons, automatic bone weights, and clips made from key poses.
//
// Every bone's bind rotation is the identity, so the bind pose is given by joint positions alone. A pose turns a
// bone by Euler angles (degrees, about the parent's x, then y, then z) applied after the bone's rest rotation,
// so the zero pose is the rest pose (a figure standing at ease), not the bind pose. Angles of bones on the
// figure's right are written as for the left: their y and z angles are mirrored, so a symmetric pose has the
// same numbers on both sides.

#include <map>
#include <string>
#include <vector>

#include "tools/generator/kit/gltf_writer.hpp"

namespace art {

struct Bone {
  std::string name;
  int parent = -1;
  glm::vec3 head{0};  ///< joint position in the bind pose, model space
  glm::vec3 tail{0};  ///< end of the bone, for weights and pictures
  glm::quat rest{1, 0, 0, 0};
  int side = 0;  ///< +1 the figure's left, -1 its right, 0 the middle
};

/// Where a hand holds things: the grip point and frame relative to the hand bone (+y along the grip toward the
/// thumb, +z out of the back of the hand).
struct Grip {
  int hand = -1;
  glm::vec3 offset{0};
  glm::quat rotation{1, 0, 0, 0};
};

class Skeleton {
 public:
  std::vector<Bone> bones;
  std::vector<Grip> grips;  ///< hands that arm targets can steer

  int Add(const std::string& name, const std::string& parent, glm::vec3 head, glm::vec3 tail);
  int Find(const std::string& name) const;
  /// Throws when the bone is missing.
  int Require(const std::string& name) const;
  glm::vec3 LocalTranslation(int bone) const;
  /// Adds the bones as nodes under `parentNode` (or as roots) and a skin over them; returns the skin index.
  int AddToDocument(GltfDocument& doc, int parentNode, const std::string& skinName, std::vector<int>* nodesOut) const;
};

/// Weights by distance to bone segments: a vertex follows its nearest bone among `candidates`, and blends with
/// the neighbouring bone over `blend` metres on either side of a joint.
Influence ChainWeights(const Skeleton& skeleton, const std::vector<int>& candidates, glm::vec3 p, float blend);

/// A key of a clip: the pose at a time. Bones absent from the map stand at rest.
struct PoseKey {
  float time = 0;
  std::map<std::string, glm::vec3> angles;
  glm::vec3 hips{0};  ///< offset of the hips from their bind position
  float tension = 1;  ///< 0 stops the motion at this key; 1 passes smoothly through it
  /// Ankle targets in model space for leg inverse kinematics; when set both legs are solved.
  bool feet = false;
  glm::vec3 leftFoot{0}, rightFoot{0};
  float leftFootYaw = 0, rightFootYaw = 0, leftFootPitch = 0, rightFootPitch = 0;
  /// Grip targets for arm inverse kinematics, relative to the hips' position and turn (not their tilt):
  /// `position` of the grip, `blade` the grip's +y, `flat` its +z, `elbow` the way the elbow points.
  struct Hand {
    bool set = false;
    glm::vec3 position{0}, blade{0, 0, 1}, flat{1, 0, 0}, elbow{0, -1, -1};
  };
  Hand leftHand, rightHand;
};

struct ClipEvent {
  float time = 0;
  std::string name;
};

struct Clip {
  std::string name;
  float duration = 1;
  bool loop = false;
  std::vector<PoseKey> keys;
  std::vector<ClipEvent> events;  ///< animation events (foot steps, hits), written to the clip's extras
};

/// One sampled frame: local rotation per bone and the hips translation.
struct SampledPose {
  std::vector<glm::quat> rotations;
  glm::vec3 hipsTranslation{0};
};

/// Evaluates a clip at a time: Hermite curves through the keys, legs solved toward the ankle targets.
SampledPose SamplePose(const Skeleton& skeleton, const Clip& clip, float time);

/// The mirror image of a clip: left and right exchanged.
Clip MirrorClip(const Clip& clip, const std::string& name);

/// Writes clips as animations of the skeleton's nodes, sampled at `fps`.
void AddClips(GltfDocument& doc, const Skeleton& skeleton, const std::vector<int>& boneNodes,
              const std::vector<Clip>& clips, float fps);

/// Model-space joint transforms of a sampled pose (for pictures and tests).
std::vector<glm::mat4> PoseMatrices(const Skeleton& skeleton, const SampledPose& pose);

}  // namespace art
