/*
 * Turns key poses into per-frame bone rotations and writes them, with the skeleton itself, to a
 * glTF document. SamplePose runs curves through a clip's keys, and the leg and arm solvers then
 * overwrite the rotations of limbs that have targets; AddClips repeats this for each frame and
 * stores the result as channels. Bones live in a flat list addressed by index, where a parent
 * comes before its children and the first bone acts as the hips. The solvers work with model-space
 * rotations and convert them to parent-relative ones at the end.
 */
#include "tools/generator/kit/skeleton.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/generator/kit/math.hpp"
#include "tools/generator/kit/shapes.hpp"

namespace art {

// The parent must have been added already, otherwise Require throws. This keeps each parent's
// index below its child's, which lets AddToDocument and PoseMatrices work in one forward pass. The
// name prefix sets the side: "LeftHand" gives 1, "Hips" stays 0.
int Skeleton::Add(const std::string& name, const std::string& parent, glm::vec3 head, glm::vec3 tail) {
  Bone bone;
  bone.name = name;
  bone.parent = parent.empty() ? -1 : Require(parent);
  bone.head = head;
  bone.tail = tail;
  if (name.rfind("Left", 0) == 0) bone.side = 1;
  if (name.rfind("Right", 0) == 0) bone.side = -1;
  bones.push_back(bone);
  return static_cast<int>(bones.size()) - 1;
}

// Linear search; with duplicate names the bone added first wins. Returns -1 when nothing matches.
int Skeleton::Find(const std::string& name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int Skeleton::Require(const std::string& name) const {
  int i = Find(name);
  if (i < 0) throw std::runtime_error("no bone named " + name);
  return i;
}

glm::vec3 Skeleton::LocalTranslation(int bone) const {
  const Bone& b = bones[bone];
  return b.parent < 0 ? b.head : b.head - bones[b.parent].head;
}

int Skeleton::AddToDocument(GltfDocument& doc, int parentNode, const std::string& skinName,
                            std::vector<int>* nodesOut) const {
  // Maps bone index to node index. A parent's entry must exist before its child is reached, which
  // the order kept by Add ensures.
  std::vector<int> nodes;
  for (size_t i = 0; i < bones.size(); ++i) {
    GltfNode node;
    node.name = bones[i].name;
    node.parent = bones[i].parent < 0 ? parentNode : nodes[bones[i].parent];
    node.translation = LocalTranslation(static_cast<int>(i));
    nodes.push_back(doc.AddNode(node));
  }
  GltfSkin skin;
  skin.name = skinName;
  skin.joints = nodes;
  skin.skeleton = nodes.empty() ? -1 : nodes[0];
  doc.skins.push_back(skin);
  if (nodesOut) *nodesOut = nodes;
  return static_cast<int>(doc.skins.size()) - 1;
}

namespace {

// Projects p on the segment and returns its place from 0 at a to 1 at b. For a = (0,0,0), b =
// (0,2,0) and p = (1,0.5,0) this is 1 / 4 = 0.25. A segment of almost no length returns 0 instead
// of dividing by it.
float SegmentParameter(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 < 1e-12f) return 0.0f;
  return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

Influence ChainWeights(const Skeleton& skeleton, const std::vector<int>& candidates, glm::vec3 p, float blend) {
  int best = -1;
  float bestDistance = 1e30f, bestT = 0;
  for (int c : candidates) {
    const Bone& b = skeleton.bones[c];
    float t = SegmentParameter(b.head, b.tail, p);
    float d = glm::length(p - glm::mix(b.head, b.tail, t));
    // Near a shared joint two bones can be equally close; the small margin lets the earlier
    // candidate keep the vertex instead of leaving the choice to rounding.
    if (d < bestDistance - 1e-6f) {
      bestDistance = d;
      best = c;
      bestT = t;
    }
  }
  // Without candidates the vertex is bound rigidly to bone 0.
  if (best < 0) return Influence::Rigid(0);
  const Bone& b = skeleton.bones[best];
  float length = glm::length(b.tail - b.head);
  float fromStart = bestT * length, toEnd = (1.0f - bestT) * length;
  std::vector<std::pair<int, float>> pairs;
  float own = 1.0f;
  if (blend > 0 && b.parent >= 0 && Contains(candidates, b.parent) && fromStart < blend) {
    // The neighbour's share is one half at the joint and fades to zero at `blend`. With blend 0.1
    // and a distance of 0.05 the parent gets 0.25 and this bone keeps 0.75. Where a parent's tail
    // meets its child's head, both sides reach one half, so the weights join without a step.
    float w = 0.5f * (1.0f - Smoothstep(0.0f, blend, fromStart));
    pairs.emplace_back(b.parent, w);
    own -= w;
  }
  if (blend > 0 && toEnd < blend) {
    int child = -1;
    float childDistance = 1e30f;
    // A bone may have several children, such as hips with two legs; the one whose head is nearest
    // to p shares the weight. On a bone shorter than twice `blend` both ends can take a share, but
    // each takes at most one half, so `own` does not become negative.
    for (int c : candidates) {
      if (skeleton.bones[c].parent != best) continue;
      float d = glm::length(p - skeleton.bones[c].head);
      if (d < childDistance) {
        childDistance = d;
        child = c;
      }
    }
    if (child >= 0) {
      float w = 0.5f * (1.0f - Smoothstep(0.0f, blend, toEnd));
      pairs.emplace_back(child, w);
      own -= w;
    }
  }
  pairs.emplace_back(best, own);
  return Influence::FromPairs(pairs);
}

namespace {

/// One value track through the keys of a clip.
template <typename T>
T Hermite(const std::vector<float>& times, const std::vector<T>& values, const std::vector<float>& tension, float t,
          bool loop, float duration) {
  size_t n = times.size();
  if (n == 0) return T(0);
  if (n == 1) return values[0];
  // Accepts indices outside the key range by wrapping them and shifting the time by whole
  // durations. With 4 keys and duration 2, index -1 gives the last key's time minus 2 and index 4
  // the first key's time plus 2. The double modulo is needed because % keeps the sign of a
  // negative index.
  auto timeAt = [&](long i) {
    long m = static_cast<long>(n);
    long wrapped = ((i % m) + m) % m;
    float shift = static_cast<float>((i - wrapped) / m) * duration;
    return times[wrapped] + shift;
  };
  auto valueAt = [&](long i) {
    long m = static_cast<long>(n);
    return values[((i % m) + m) % m];
  };
  long i0;
  if (loop) {
    // Brings t into the one period that starts at the first key. With a first key at 0.2 and
    // duration 1, t = 0.1 becomes 1.1, which lies between the last key and the repeated first one.
    t = std::fmod(t, duration);
    if (t < 0) t += duration;
    if (t < times[0]) t += duration;
    i0 = 0;
    while (timeAt(i0 + 1) <= t) ++i0;
  } else {
    // Outside the keys the end values hold. These returns also keep the search below from running
    // past the last key.
    if (t <= times[0]) return values[0];
    if (t >= times[n - 1]) return values[n - 1];
    i0 = 0;
    while (times[i0 + 1] <= t) ++i0;
  }
  long i1 = i0 + 1;
  // The slope at a key is taken from its two neighbours and scaled by the key's tension: values 0
  // and 10 half a second apart give 20 per second at tension 1. The end keys of a clip that does
  // not loop get slope 0, so motion eases in and out there.
  auto tangent = [&](long i) -> T {
    long m = static_cast<long>(n);
    float k = tension[((i % m) + m) % m];
    if (!loop && (i <= 0 || i >= m - 1)) return T(0);
    float span = timeAt(i + 1) - timeAt(i - 1);
    if (span <= 0) return T(0);
    return (valueAt(i + 1) - valueAt(i - 1)) * (k / span);
  };
  float t0 = timeAt(i0), t1 = timeAt(i1);
  float dt = t1 - t0;
  float s = dt > 0 ? (t - t0) / dt : 0;
  float s2 = s * s, s3 = s2 * s;
  // Cubic Hermite basis over s from 0 to 1. Slopes are per second, so they are multiplied by dt to
  // fit that range. At s = 0.5 the two values weigh 0.5 each and the slopes 0.125 and -0.125.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return valueAt(i0) * h00 + tangent(i0) * (h10 * dt) + valueAt(i1) * h01 + tangent(i1) * (h11 * dt);
}

// A reflection in the x = 0 plane keeps turns about x and reverses those about y and z.
glm::vec3 MirrorAngles(glm::vec3 a, int side) { return side < 0 ? glm::vec3(a.x, -a.y, -a.z) : a; }

glm::quat QuatFromMatrix(const glm::mat3& m) { return glm::normalize(glm::quat_cast(m)); }

/// Solves one leg so the ankle reaches `target`, knee toward `kneeForward`; writes the three local rotations.
void SolveLeg(const Skeleton& sk, int upper, const glm::mat4& hips, glm::quat hipsRotation, glm::vec3 target, float yaw,
              float pitch, SampledPose& pose) {
  // The leg is found by parentage, not by name; if a bone has several children, the last one is
  // taken. Without a complete chain the sampled rotations stay as they are.
  int lower = -1, foot = -1;
  for (size_t i = 0; i < sk.bones.size(); ++i) {
    if (sk.bones[i].parent == upper) lower = static_cast<int>(i);
  }
  for (size_t i = 0; i < sk.bones.size(); ++i) {
    if (lower >= 0 && sk.bones[i].parent == lower) foot = static_cast<int>(i);
  }
  if (lower < 0 || foot < 0) return;
  const Bone& u = sk.bones[upper];
  const Bone& l = sk.bones[lower];
  const Bone& f = sk.bones[foot];
  // The offset from the parent's head is carried through the `hips` matrix, so `upper` must be a
  // direct child of the bone that matrix belongs to.
  glm::vec3 hip = glm::vec3(hips * glm::vec4(u.head - sk.bones[u.parent].head, 1.0f));
  float l1 = glm::length(l.head - u.head), l2 = glm::length(f.head - l.head);
  glm::vec3 v = target - hip;
  float d = glm::length(v);
  // Keeps the distance within what the two bones can form as a triangle, and just short of
  // straight. With both lengths 0.4 and a target 1.0 away, d becomes 0.7996 and the ankle stops on
  // the line toward the target.
  d = std::clamp(d, std::abs(l1 - l2) + 1e-3f, (l1 + l2) * 0.9995f);
  glm::vec3 dir = glm::length(v) > 1e-6f ? glm::normalize(v) : glm::vec3(0, -1, 0);
  glm::vec3 kneeForward = glm::angleAxis(Radians(yaw), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
  // The part of the knee direction at right angles to the hip-ankle line; the knee is pushed out
  // along it.
  glm::vec3 perp = kneeForward - dir * glm::dot(kneeForward, dir);
  if (glm::length(perp) < 1e-4f) perp = glm::vec3(0, 0, 1);
  perp = glm::normalize(perp);
  // Law of cosines for the angle at the hip. With l1, l2 and d all 0.4 the cosine is 0.5, so the
  // knee lies 0.2 along the line and about 0.346 out from it.
  float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
  float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  glm::vec3 knee = hip + l1 * (cosA * dir + sinA * perp);
  glm::vec3 ankle = hip + dir * d;
  // Each matrix turns a bone from its bind direction to its solved one. The transpose undoes the
  // bind frame, as it is the inverse of a rotation.
  glm::mat3 w1 = FrameAlong(knee - hip, kneeForward) * glm::transpose(FrameAlong(l.head - u.head));
  glm::mat3 w2 = FrameAlong(ankle - knee, kneeForward) * glm::transpose(FrameAlong(f.head - l.head));
  // The foot takes its model-space turn from yaw and pitch alone, pitch first, so the bend of the
  // leg does not tilt it.
  glm::mat3 w3 = glm::mat3_cast(glm::angleAxis(Radians(yaw), glm::vec3(0, 1, 0)) *
                                glm::angleAxis(Radians(pitch), glm::vec3(1, 0, 0)));
  glm::mat3 hipsR = glm::mat3_cast(hipsRotation);
  // Each model-space rotation is made local by removing the parent's: hips for the thigh, thigh
  // for the shin, shin for the foot.
  pose.rotations[upper] = QuatFromMatrix(glm::transpose(hipsR) * w1);
  pose.rotations[lower] = QuatFromMatrix(glm::transpose(w1) * w2);
  pose.rotations[foot] = QuatFromMatrix(glm::transpose(w2) * w3);
}

/// Turns the arm whose hand is `handBone` so its grip meets the target; the chest chain is already posed.
void SolveArm(const Skeleton& sk, const Grip& grip, glm::vec3 position, glm::vec3 blade, glm::vec3 flat,
              glm::vec3 elbowHint, SampledPose& pose) {
  int hand = grip.hand;
  int lower = sk.bones[hand].parent;
  int upper = lower >= 0 ? sk.bones[lower].parent : -1;
  int shoulder = upper >= 0 ? sk.bones[upper].parent : -1;
  // The chain needs three ancestors above the hand; with fewer the arm keeps its sampled pose.
  if (shoulder < 0) return;
  const Bone& u = sk.bones[upper];
  const Bone& l = sk.bones[lower];
  const Bone& h = sk.bones[hand];
  // Raise the shoulder a little when the hand goes above it.
  std::vector<glm::mat4> world = PoseMatrices(sk, pose);
  glm::vec3 shoulderAt(world[shoulder][3]);
  // Grows from 0 to 28 degrees as the target rises from the shoulder joint's height to 0.45 above
  // it; halfway, at 0.225, it is 14 degrees.
  float shrug = 28.0f * Smoothstep(0.0f, 0.45f, position.y - shoulderAt.y);
  glm::vec3 shrugAngles(0, 0, shrug);
  if (sk.bones[shoulder].side < 0) shrugAngles.z = -shrug;
  pose.rotations[shoulder] = pose.rotations[shoulder] * EulerXYZ(shrugAngles);
  // The shrug moves the root of the upper arm, so the matrices must be computed again before that
  // point is read.
  world = PoseMatrices(sk, pose);
  glm::mat3 shoulderR(world[shoulder]);
  glm::vec3 s = glm::vec3(world[shoulder] * glm::vec4(sk.LocalTranslation(upper), 1.0f));

  glm::vec3 y = glm::normalize(blade);
  // Makes `flat` perpendicular to the blade. If the two are parallel, another axis stands in, and
  // the second projection squares that one up too.
  glm::vec3 z = flat - y * glm::dot(flat, y);
  if (glm::length(z) < 1e-4f) z = glm::abs(y.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  z = glm::normalize(z - y * glm::dot(z, y));
  glm::mat3 anchor(glm::cross(y, z), y, z);
  // Solves hand * grip rotation = anchor for the hand. Backing off by the turned grip offset then
  // gives the wrist position that puts the grip point, not the wrist, on the target.
  glm::mat3 handR = anchor * glm::transpose(glm::mat3_cast(grip.rotation));
  glm::vec3 wrist = position - handR * grip.offset;

  float l1 = glm::length(l.head - u.head), l2 = glm::length(h.head - l.head);
  glm::vec3 v = wrist - s;
  // Same limits as for the leg. A target out of reach leaves the hand short of it, but the hand's
  // orientation is still met because it does not depend on d.
  float d = std::clamp(glm::length(v), std::abs(l1 - l2) + 1e-3f, (l1 + l2) * 0.9995f);
  glm::vec3 dir = glm::length(v) > 1e-6f ? glm::normalize(v) : glm::vec3(0, -1, 0);
  glm::vec3 perp = elbowHint - dir * glm::dot(elbowHint, dir);
  if (glm::length(perp) < 1e-4f) perp = glm::vec3(0, -1, 0) - dir * dir.y;
  perp = glm::normalize(perp);
  float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
  float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  glm::vec3 elbow = s + l1 * (cosA * dir + sinA * perp);
  glm::vec3 reach = s + dir * d;
  // The arm's front faces away from the elbow; the forearm's front turns halfway toward the thumb.
  glm::mat3 w1 = FrameAlong(elbow - s, -perp) * glm::transpose(FrameAlong(l.head - u.head));
  glm::vec3 forearm = glm::normalize(reach - elbow);
  glm::vec3 thumb = handR * glm::vec3(0, 0, 1);
  // Both directions are flattened into the plane across the forearm, so mixing them changes only
  // the forearm's twist.
  glm::vec3 away = -perp - forearm * glm::dot(-perp, forearm);
  glm::vec3 thumbFlat = thumb - forearm * glm::dot(thumb, forearm);
  glm::vec3 front = glm::length(away) > 1e-4f ? glm::normalize(away) : thumbFlat;
  // The sum of two unit vectors points midway between them. A thumb lying along the forearm gives
  // no usable direction and is left out.
  if (glm::length(thumbFlat) > 1e-4f) front = glm::normalize(front + glm::normalize(thumbFlat));
  glm::mat3 w2 = FrameAlong(reach - elbow, front) * glm::transpose(FrameAlong(h.head - l.head));
  pose.rotations[upper] = QuatFromMatrix(glm::transpose(shoulderR) * w1);
  pose.rotations[lower] = QuatFromMatrix(glm::transpose(w1) * w2);
  pose.rotations[hand] = QuatFromMatrix(glm::transpose(w2) * handR);
}

// A curve between opposite directions can pass through zero, as halfway from (0,0,1) to (0,0,-1),
// where normalising would divide by zero.
glm::vec3 SafeNormal(glm::vec3 v, glm::vec3 fallback) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : fallback;
}

}  // namespace

SampledPose SamplePose(const Skeleton& skeleton, const Clip& clip, float time) {
  SampledPose pose;
  pose.rotations.resize(skeleton.bones.size(), glm::quat(1, 0, 0, 0));
  std::vector<float> times, tension;
  for (auto& k : clip.keys) {
    times.push_back(k.time);
    tension.push_back(k.tension);
  }
  for (size_t b = 0; b < skeleton.bones.size(); ++b) {
    const Bone& bone = skeleton.bones[b];
    std::vector<glm::vec3> values;
    for (auto& k : clip.keys) {
      // A bone missing from a key counts as zero angles there, so it eases back to rest at that
      // key instead of holding its earlier pose.
      auto it = k.angles.find(bone.name);
      values.push_back(it == k.angles.end() ? glm::vec3(0) : it->second);
    }
    // Angles are interpolated as plain numbers before they become a rotation, so keys at 0 and 360
    // degrees make a full turn.
    glm::vec3 a = Hermite(times, values, tension, time, clip.loop, clip.duration);
    pose.rotations[b] = EulerXYZ(MirrorAngles(a, bone.side)) * bone.rest;
  }
  std::vector<glm::vec3> hips;
  for (auto& k : clip.keys) hips.push_back(k.hips);
  glm::vec3 offset = Hermite(times, hips, tension, time, clip.loop, clip.duration);
  pose.hipsTranslation = (skeleton.bones.empty() ? glm::vec3(0) : skeleton.bones[0].head) + offset;

  // One key without feet turns leg solving off for the whole clip, since its default targets would
  // otherwise enter the curves. The empty test is needed because all_of is true for an empty
  // range.
  bool feet = !clip.keys.empty() && std::all_of(clip.keys.begin(), clip.keys.end(), [](auto& k) { return k.feet; });
  if (feet && !skeleton.bones.empty()) {
    std::vector<glm::vec3> lf, rf, angles;
    for (auto& k : clip.keys) {
      lf.push_back(k.leftFoot);
      rf.push_back(k.rightFoot);
      // Left and right values travel as x and y of one vector, so a single curve evaluation serves
      // both feet.
      angles.push_back(glm::vec3(k.leftFootYaw, k.rightFootYaw, 0));
    }
    std::vector<glm::vec3> pitches;
    for (auto& k : clip.keys) pitches.push_back(glm::vec3(k.leftFootPitch, k.rightFootPitch, 0));
    glm::vec3 l = Hermite(times, lf, tension, time, clip.loop, clip.duration);
    glm::vec3 r = Hermite(times, rf, tension, time, clip.loop, clip.duration);
    glm::vec3 yaw = Hermite(times, angles, tension, time, clip.loop, clip.duration);
    glm::vec3 pitch = Hermite(times, pitches, tension, time, clip.loop, clip.duration);
    glm::mat4 hipsM = glm::translate(glm::mat4(1.0f), pose.hipsTranslation) * glm::mat4_cast(pose.rotations[0]);
    int left = skeleton.Find("LeftUpperLeg"), right = skeleton.Find("RightUpperLeg");
    if (left >= 0) SolveLeg(skeleton, left, hipsM, pose.rotations[0], l, yaw.x, pitch.x, pose);
    if (right >= 0) SolveLeg(skeleton, right, hipsM, pose.rotations[0], r, yaw.y, pitch.y, pose);
  }

  // Hand targets follow the hips' position and their turn about the vertical.
  if (!skeleton.bones.empty()) {
    glm::vec3 forward = glm::mat3_cast(pose.rotations[0]) * glm::vec3(0, 0, 1);
    // Keeps only the heading: a forward of (1,0,0) gives 90 degrees, while lean is dropped. `base`
    // has height 0, so the y of a hand target is a model-space height that does not sink when the
    // hips dip.
    float yaw = std::atan2(forward.x, forward.z);
    glm::mat3 turn = glm::mat3_cast(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    glm::vec3 base(pose.hipsTranslation.x, 0, pose.hipsTranslation.z);
    for (int side = 0; side < 2; ++side) {
      bool any = !clip.keys.empty() && std::all_of(clip.keys.begin(), clip.keys.end(),
                                                   [&](auto& k) { return (side == 0 ? k.leftHand : k.rightHand).set; });
      if (!any) continue;
      std::string handName = side == 0 ? "LeftHand" : "RightHand";
      const Grip* grip = nullptr;
      // If several grips name the same hand, the last one is used.
      for (auto& g : skeleton.grips)
        if (g.hand >= 0 && skeleton.bones[g.hand].name == handName) grip = &g;
      if (!grip) continue;
      std::vector<glm::vec3> pos, blade, flat, elbow;
      for (auto& k : clip.keys) {
        const PoseKey::Hand& h = side == 0 ? k.leftHand : k.rightHand;
        pos.push_back(h.position);
        blade.push_back(h.blade);
        flat.push_back(h.flat);
        elbow.push_back(h.elbow);
      }
      glm::vec3 p = Hermite(times, pos, tension, time, clip.loop, clip.duration);
      glm::vec3 b = SafeNormal(Hermite(times, blade, tension, time, clip.loop, clip.duration), glm::vec3(0, 0, 1));
      glm::vec3 f = SafeNormal(Hermite(times, flat, tension, time, clip.loop, clip.duration), glm::vec3(1, 0, 0));
      glm::vec3 e = SafeNormal(Hermite(times, elbow, tension, time, clip.loop, clip.duration), glm::vec3(0, -1, 0));
      SolveArm(skeleton, *grip, base + turn * p, turn * b, turn * f, turn * e, pose);
    }
  }
  return pose;
}

namespace {

// Prefixes are tried before suffixes: "LeftHand" becomes "RightHand" and "StepL" becomes "StepR".
// Other names, and a lone letter, come back unchanged.
std::string SwapSide(const std::string& name) {
  auto swapPrefix = [&](const std::string& from, const std::string& to) -> std::string {
    return to + name.substr(from.size());
  };
  if (name.rfind("Left", 0) == 0) return swapPrefix("Left", "Right");
  if (name.rfind("Right", 0) == 0) return swapPrefix("Right", "Left");
  if (name.size() > 1 && name.back() == 'L') return name.substr(0, name.size() - 1) + "R";
  if (name.size() > 1 && name.back() == 'R') return name.substr(0, name.size() - 1) + "L";
  return name;
}

}  // namespace

Clip MirrorClip(const Clip& clip, const std::string& name) {
  Clip out = clip;
  out.name = name;
  for (auto& key : out.keys) {
    std::map<std::string, glm::vec3> angles;
    for (auto& [bone, a] : key.angles) {
      bool sided = bone.rfind("Left", 0) == 0 || bone.rfind("Right", 0) == 0;
      // Sided bones only trade names, because SamplePose already mirrors the angles of right-hand
      // bones. Bones in the middle get no such treatment, so their y and z angles are negated
      // here.
      angles[sided ? SwapSide(bone) : bone] = sided ? a : glm::vec3(a.x, -a.y, -a.z);
    }
    key.angles = angles;
    key.hips.x = -key.hips.x;
    // Both feet are copied first, as each side is written from the other's old value.
    glm::vec3 l = key.leftFoot, r = key.rightFoot;
    key.leftFoot = glm::vec3(-r.x, r.y, r.z);
    key.rightFoot = glm::vec3(-l.x, l.y, l.z);
    auto mirrorHand = [](PoseKey::Hand h) {
      auto m = [](glm::vec3 v) { return glm::vec3(-v.x, v.y, v.z); };
      h.position = m(h.position);
      h.blade = m(h.blade);
      h.flat = m(h.flat);
      h.elbow = m(h.elbow);
      return h;
    };
    PoseKey::Hand lh = key.leftHand, rh = key.rightHand;
    // The `set` flag moves with the hand, so a target for the left hand alone becomes one for the
    // right.
    key.leftHand = mirrorHand(rh);
    key.rightHand = mirrorHand(lh);
    float ly = key.leftFootYaw, ry = key.rightFootYaw;
    // Reflection reverses yaw but not pitch, so pitches are merely exchanged.
    key.leftFootYaw = -ry;
    key.rightFootYaw = -ly;
    std::swap(key.leftFootPitch, key.rightFootPitch);
  }
  for (auto& e : out.events) e.name = SwapSide(e.name);
  return out;
}

// `boneNodes` must follow the order of the skeleton's bones, as AddToDocument returns it, and hold
// at least one entry.
void AddClips(GltfDocument& doc, const Skeleton& skeleton, const std::vector<int>& boneNodes,
              const std::vector<Clip>& clips, float fps) {
  for (const Clip& clip : clips) {
    // One second at 30 fps gives 31 frames, counting both ends; the small subtraction stops
    // rounding from adding another. At 1.01 seconds there are 32, and the last is placed at 1.01
    // rather than 1.033.
    int frames = std::max(2, static_cast<int>(std::ceil(clip.duration * fps - 1e-4f)) + 1);
    std::vector<float> times;
    std::vector<SampledPose> poses;
    for (int f = 0; f < frames; ++f) {
      float t = std::min(clip.duration, static_cast<float>(f) / fps);
      if (f == frames - 1) t = clip.duration;
      times.push_back(t);
      poses.push_back(SamplePose(skeleton, clip, t));
    }
    GltfAnimation anim;
    anim.name = clip.name;
    anim.loop = clip.loop;
    for (auto& e : clip.events) anim.events.emplace_back(e.time, e.name);
    for (size_t b = 0; b < skeleton.bones.size(); ++b) {
      GltfChannel channel;
      channel.node = boneNodes[b];
      channel.path = ChannelPath::Rotation;
      channel.times = times;
      glm::quat previous(1, 0, 0, 0);
      for (int f = 0; f < frames; ++f) {
        glm::quat q = glm::normalize(poses[f].rotations[b]);
        // q and -q are the same rotation, but interpolating between neighbours of opposite sign
        // would take the long way round, so the sign follows the previous frame.
        if (f > 0 && glm::dot(q, previous) < 0) q = -q;
        previous = q;
        channel.values.emplace_back(q.x, q.y, q.z, q.w);
      }
      anim.channels.push_back(std::move(channel));
    }
    GltfChannel hips;
    // Only the first bone receives a translation track; the others keep the offsets set on their
    // nodes.
    hips.node = boneNodes[0];
    hips.path = ChannelPath::Translation;
    hips.times = times;
    for (auto& p : poses) hips.values.emplace_back(p.hipsTranslation, 0.0f);
    anim.channels.push_back(std::move(hips));
    doc.animations.push_back(std::move(anim));
  }
}

std::vector<glm::mat4> PoseMatrices(const Skeleton& skeleton, const SampledPose& pose) {
  std::vector<glm::mat4> out(skeleton.bones.size());
  for (size_t b = 0; b < skeleton.bones.size(); ++b) {
    const Bone& bone = skeleton.bones[b];
    // For a root, the sampled hips translation replaces the bind position; it already includes the
    // first bone's head.
    glm::vec3 t = bone.parent < 0 ? pose.hipsTranslation : skeleton.LocalTranslation(static_cast<int>(b));
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(pose.rotations[b]);
    out[b] = bone.parent < 0 ? local : out[bone.parent] * local;
  }
  return out;
}

}  // namespace art
