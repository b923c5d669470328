/*
 * Maps humanoid roles to bone names and back through one table indexed by the enum's value. Both
 * lookups share that table, so a name given for a role always reads back as that role.
 */
#include "engine/animation/humanoid.hpp"

#include <array>

namespace engine {
namespace {

// Must follow the order of `HumanBone`. Leaving an entry out still compiles, and the last slots
// become empty names.
constexpr std::array<std::string_view, static_cast<int>(HumanBone::Count)> kNames = {
    "Hips",          "Spine",         "Chest",        "UpperChest",   "Neck",          "Head",
    "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm", "LeftHand",     "RightShoulder", "RightUpperArm",
    "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",      "LeftToes",
    "RightUpperLeg", "RightLowerLeg", "RightFoot",    "RightToes",
};

}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
  auto index = static_cast<std::size_t>(bone);
  // `Count`, or a value cast from outside the enum, gives an empty name.
  return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<HumanBone> HumanBoneFromName(std::string_view boneName) {
  // Exporters often put the armature's name in front ("Armature_Hips", "rig:Hips").
  if (auto cut = boneName.find_last_of(":_"); cut != std::string_view::npos) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
      if (kNames[i] == boneName) return static_cast<HumanBone>(i);
    // Only the text after the last separator counts: "rig:Armature_Hips" is cut to "Hips".
    boneName = boneName.substr(cut + 1);
  }
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == boneName) return static_cast<HumanBone>(i);
  return std::nullopt;
}

}  // namespace engine
