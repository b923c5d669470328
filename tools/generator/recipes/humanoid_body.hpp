#pragma once
// The humanoid figure shared by the body, wear, hair and clip recipes: its skeleton, read from
// content/art/humanoid/<body>.json, and the places of its attachment nodes.

#include <string>

#include "tools/generator/kit/skeleton.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace art {

/// Names of the humanoid bones in their parent order; every humanoid file uses exactly these.
extern const char* const kHumanoidBones[22];

struct HumanoidFrame {
  Skeleton skeleton;    ///< bind pose (arms lowered to the A pose)
  float armAngle = 45;  ///< degrees from hanging to the bind pose
  /// Moves geometry modelled with the arm hanging into the bind pose (0 left, 1 right).
  glm::mat4 armBind[2]{glm::mat4(1.0f), glm::mat4(1.0f)};
  glm::vec3 handGrip[2]{};  ///< centre of the fist in the bind pose
  glm::vec3 headCentre{0};
  float height = 1.8f;
};

/// Reads the skeleton of a body ("male" or "female").
HumanoidFrame ReadHumanoidFrame(Context& context, const std::string& body);

/// Adds the skeleton, the skin and the attachment nodes under a new root node; returns the skin index and
/// fills the bone nodes.
int AddHumanoidNodes(GltfDocument& doc, const HumanoidFrame& frame, const std::string& rootName,
                     std::vector<int>& boneNodes);

/// The mesh of one body segment ("SegmentTorso" and so on, or "SegmentSkull": the head without its face),
/// skinned to the body's skeleton.
Mesh BuildBodySegment(Context& context, const std::string& body, const std::string& segment);

}  // namespace art
