/*
 * Turns a body's JSON of joint positions, written with the arms hanging, into a bind-pose
 * skeleton, and adds that skeleton with its anchor nodes to a glTF document. ReadHumanoidFrame
 * first works out one rotation per arm, then sends the lower-arm and hand joints, the fists and
 * the grip axes through it, so they stay consistent with each other. The right side is not read
 * from the file but mirrored from the left in x. AddHumanoidNodes works from the finished frame
 * and reuses the same arm rotations to turn the hand anchors.
 */
#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/generator/kit/math.hpp"
#include "tools/generator/recipes/humanoid_body.hpp"

namespace art {

// ReadHumanoidFrame adds the bones in one walk over this list, so a parent stands before its
// children. A new bone also needs an entry in Parent and, if it is a left or central one, in
// TailOf: both look names up with at(), which throws on an unknown name.
const char* const kHumanoidBones[22] = {
    "Hips",          "Spine",         "Chest",        "UpperChest",   "Neck",          "Head",
    "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm", "LeftHand",     "RightShoulder", "RightUpperArm",
    "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",      "LeftToes",
    "RightUpperLeg", "RightLowerLeg", "RightFoot",    "RightToes"};

namespace {

using json = nlohmann::json;

const char* Parent(const std::string& bone) {
  static const std::map<std::string, const char*> parents = {{"Hips", ""},
                                                             {"Spine", "Hips"},
                                                             {"Chest", "Spine"},
                                                             {"UpperChest", "Chest"},
                                                             {"Neck", "UpperChest"},
                                                             {"Head", "Neck"},
                                                             {"LeftShoulder", "UpperChest"},
                                                             {"LeftUpperArm", "LeftShoulder"},
                                                             {"LeftLowerArm", "LeftUpperArm"},
                                                             {"LeftHand", "LeftLowerArm"},
                                                             {"RightShoulder", "UpperChest"},
                                                             {"RightUpperArm", "RightShoulder"},
                                                             {"RightLowerArm", "RightUpperArm"},
                                                             {"RightHand", "RightLowerArm"},
                                                             {"LeftUpperLeg", "Hips"},
                                                             {"LeftLowerLeg", "LeftUpperLeg"},
                                                             {"LeftFoot", "LeftLowerLeg"},
                                                             {"LeftToes", "LeftFoot"},
                                                             {"RightUpperLeg", "Hips"},
                                                             {"RightLowerLeg", "RightUpperLeg"},
                                                             {"RightFoot", "RightLowerLeg"},
                                                             {"RightToes", "RightFoot"}};
  return parents.at(bone);
}

/// The bone a leaf bone's tail points to, or the first child.
const char* TailOf(const std::string& bone) {
  // Right bones are absent on purpose: the caller asks with the left name and turns the answer
  // back. HeadTop, LeftHandTip and LeftToesTip are not bones, just extra joints the body's JSON
  // has to supply.
  static const std::map<std::string, const char*> tails = {{"Hips", "Spine"},
                                                           {"Spine", "Chest"},
                                                           {"Chest", "UpperChest"},
                                                           {"UpperChest", "Neck"},
                                                           {"Neck", "Head"},
                                                           {"Head", "HeadTop"},
                                                           {"LeftShoulder", "LeftUpperArm"},
                                                           {"LeftUpperArm", "LeftLowerArm"},
                                                           {"LeftLowerArm", "LeftHand"},
                                                           {"LeftHand", "LeftHandTip"},
                                                           {"LeftUpperLeg", "LeftLowerLeg"},
                                                           {"LeftLowerLeg", "LeftFoot"},
                                                           {"LeftFoot", "LeftToes"},
                                                           {"LeftToes", "LeftToesTip"}};
  return tails.at(bone);
}

// "RightHand" becomes "LeftHand"; left and central names such as "Head" pass through unchanged.
std::string LeftName(const std::string& name) { return name.rfind("Right", 0) == 0 ? "Left" + name.substr(5) : name; }

}  // namespace

HumanoidFrame ReadHumanoidFrame(Context& context, const std::string& body) {
  json spec = json::parse(context.ReadText(context.Recipe("humanoid/" + body + ".json")));
  const json& joints = spec.at("joints");
  HumanoidFrame frame;
  frame.armAngle = spec.value("armAngle", 45.0f);
  frame.height = spec.value("height", 1.8f);
  // Joint positions as modelled (arms hanging); the right side mirrors the left.
  auto hanging = [&](const std::string& name) {
    glm::vec3 p = V3(joints.at(LeftName(name)));
    // The sign flip makes the right side an exact mirror: a left joint at x = 0.2 puts its right
    // twin at x = -0.2.
    if (name.rfind("Right", 0) == 0) p.x = -p.x;
    return p;
  };
  for (int side = 0; side < 2; ++side) {
    glm::vec3 pivot = hanging(side == 0 ? "LeftUpperArm" : "RightUpperArm");
    float angle = side == 0 ? frame.armAngle : -frame.armAngle;
    // Read from right to left: move the shoulder joint to the origin, turn about z, move back.
    // With 45 degrees, a left hand 0.5 straight below the joint lands about 0.35 out and 0.35
    // down. The right arm takes the negative angle to swing to its own side.
    frame.armBind[side] = glm::translate(glm::mat4(1.0f), pivot) *
                          glm::rotate(glm::mat4(1.0f), Radians(angle), glm::vec3(0, 0, 1)) *
                          glm::translate(glm::mat4(1.0f), -pivot);
  }
  auto bound = [&](const std::string& name) {
    glm::vec3 p = hanging(name);
    // The upper arm's own joint is left out because it is the pivot, which the rotation does not
    // move. Matching "Hand" anywhere in the name also catches the hand tips.
    bool arm = name.find("LowerArm") != std::string::npos || name.find("Hand") != std::string::npos;
    if (arm) p = glm::vec3(frame.armBind[name.rfind("Right", 0) == 0 ? 1 : 0] * glm::vec4(p, 1));
    return p;
  };
  for (const char* bone : kHumanoidBones) {
    std::string name = bone;
    std::string tail = TailOf(LeftName(name));
    // For RightHand the table gives LeftHandTip, which becomes RightHandTip here, so that bound()
    // mirrors it and uses the right arm's rotation. A central tail keeps its name.
    if (name.rfind("Right", 0) == 0 && tail.rfind("Left", 0) == 0) tail = "Right" + tail.substr(4);
    frame.skeleton.Add(name, Parent(name), bound(name), bound(tail));
  }
  for (Bone& b : frame.skeleton.bones) {
    if (b.name == "LeftUpperArm" || b.name == "RightUpperArm") {
      // The sign is opposite to the turn in armBind: at 45 degrees the left arm was raised by +45
      // about z and gets -45 here. Mirroring in x keeps a rotation's x part and flips y and z.
      glm::vec3 a(0, 0, -frame.armAngle);
      if (b.side < 0) a = glm::vec3(a.x, -a.y, -a.z);
      b.rest = EulerXYZ(a);
    }
  }
  glm::vec3 grip = V3(spec.at("grip"));
  for (int side = 0; side < 2; ++side) {
    glm::vec3 g = grip;
    // The grip is written for the hanging left hand. It has to be mirrored before the bind, since
    // armBind[1] turns about the right shoulder.
    if (side == 1) g.x = -g.x;
    frame.handGrip[side] = glm::vec3(frame.armBind[side] * glm::vec4(g, 1));
  }
  frame.headCentre = V3(spec.at("headCentre"));
  // Grip frames: +y along the grip toward the thumb, +z out of the back of the hand.
  for (int side = 0; side < 2; ++side) {
    // The 3x3 part drops the translation, which must not act on directions. The y axis needs no
    // turning, as the arm rotates about z itself.
    glm::mat3 bind(frame.armBind[side]);
    glm::vec3 y(0, 0, 1);
    glm::vec3 z = bind * glm::vec3(side == 0 ? 1.0f : -1.0f, 0, 0);
    Grip g;
    g.hand = frame.skeleton.Require(side == 0 ? "LeftHand" : "RightHand");
    g.offset = frame.handGrip[side] - frame.skeleton.bones[g.hand].head;
    // Taking x as cross(y, z) keeps the axes a right-handed set, which the conversion to a
    // quaternion needs. For the left hand at 45 degrees, z is (0.71, 0.71, 0) and x is (-0.71,
    // 0.71, 0).
    g.rotation = glm::normalize(glm::quat_cast(glm::mat3(glm::cross(y, z), y, z)));
    frame.skeleton.grips.push_back(g);
  }
  return frame;
}

int AddHumanoidNodes(GltfDocument& doc, const HumanoidFrame& frame, const std::string& rootName,
                     std::vector<int>& boneNodes) {
  GltfNode root;
  root.name = rootName;
  int rootNode = doc.AddNode(root);
  // This has to come before the anchors, which look up their parent nodes in boneNodes by bone
  // index.
  int skin = frame.skeleton.AddToDocument(doc, rootNode, rootName + "Skin", &boneNodes);
  const Skeleton& sk = frame.skeleton;
  auto anchor = [&](const char* name, const char* parent, glm::vec3 position, glm::mat3 rotation) {
    GltfNode n;
    n.name = name;
    int p = sk.Require(parent);
    n.parent = boneNodes[p];
    // The position is given in the figure's space, and a plain difference makes it local. That
    // takes the parent's axes as parallel to the figure's in the bind pose.
    n.translation = position - sk.bones[p].head;
    n.rotation = glm::normalize(glm::quat_cast(rotation));
    doc.AddNode(n);
  };
  for (int side = 0; side < 2; ++side) {
    // These are the same axes as the skeleton's grips in ReadHumanoidFrame; change both together,
    // or attached objects and hand targets disagree.
    glm::mat3 bind(frame.armBind[side]);
    glm::vec3 y(0, 0, 1);
    glm::vec3 z = bind * glm::vec3(side == 0 ? 1.0f : -1.0f, 0, 0);
    glm::vec3 x = glm::cross(y, z);
    anchor(side == 0 ? "LeftHandAnchor" : "RightHandAnchor", side == 0 ? "LeftHand" : "RightHand", frame.handGrip[side],
           glm::mat3(x, y, z));
  }
  // The anchor sits at the height of UpperChest but hangs from Chest, so it follows the lower of
  // the two bones. Its rotation is a half turn about y, which makes its +z point out of the back.
  glm::vec3 back(0, sk.bones[sk.Require("UpperChest")].head.y, -0.13f);
  anchor("SpineAnchor", "Chest", back, glm::mat3(glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, -1)));
  anchor("HeadAnchor", "Head", frame.headCentre, glm::mat3(1.0f));
  return skin;
}

}  // namespace art
