#pragma once
#include <optional>
#include <string_view>

namespace engine {

/// The bones of a humanoid figure that the game reaches by role. A model's bone takes a role by its name, which is
/// the role's name ("Hips", "LeftUpperArm"); a prefix ending in ':' or '_' is allowed ("Armature_Hips").
enum class HumanBone {
  Hips,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  LeftToes,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  RightToes,
  Count,
};

/// The bone name of a role ("LeftFoot").
std::string_view HumanBoneName(HumanBone bone);
/// The role a bone name takes, prefix allowed; none for other names.
std::optional<HumanBone> HumanBoneFromName(std::string_view boneName);

/// The limb ends that inverse kinematics can pull toward a goal.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

}  // namespace engine
