// The two humanoid bodies: head with face and blend shapes, torso, arms, hands, legs and feet as separate
// skinned meshes over one skeleton, read from content/art/humanoid/<body>.json.

#include <cmath>
#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/generator/kit/math.hpp"
#include "tools/generator/recipes/body_parts.hpp"
#include "tools/generator/recipes/humanoid_body.hpp"

namespace art {

namespace {

using json = nlohmann::json;

glm::vec2 V2(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

// These values index the material list of the saved file, so they must match the order in which
// Save adds the materials: Skin first, then Eyes.
constexpr int kSkinMaterial = 0, kEyeMaterial = 1;

// Centre and radius are required, and at() throws when one is missing. Without "d" the bump keeps
// the default offset of its type, which leaves "grow" to do the shaping.
std::vector<Bump> ReadBumps(const json& list) {
  std::vector<Bump> out;
  for (auto& j : list) {
    Bump b;
    b.centre = V3(j.at("c"));
    b.radius = V3(j.at("r"));
    if (j.contains("d")) b.offset = V3(j.at("d"));
    b.grow = j.value("grow", 0.0f);
    b.mirror = j.value("mirror", false);
    out.push_back(b);
  }
  return out;
}

std::vector<LimbRing> ReadLimbRings(const json& list) {
  std::vector<LimbRing> out;
  for (auto& j : list) {
    LimbRing r;
    r.s = j.at("s");
    r.w = j.at("w");
    // The defaults chain from width to front to back, so a ring can state only what differs. With
    // w 0.05 alone, f and b are 0.05 too; with w 0.05 and f 0.06, b becomes 0.06.
    r.f = j.value("f", r.w);
    r.b = j.value("b", r.f);
    r.e = j.value("e", 2.0f);
    // The contains() test has to come first, because operator[] on a const json requires the key
    // to exist.
    if (j.contains("shift")) r.shift = V3(j["shift"]);
    out.push_back(r);
  }
  return out;
}

// One colour for the whole loft, whatever the two indices are. The colour is captured by value, so
// the returned function does not depend on the argument's lifetime.
LoftPaint Flat(glm::vec4 colour) {
  return [colour](int, int) { return colour; };
}

/// Gives every triangle from `first` on the skin tint.
void MarkSkin(Mesh& mesh, int first) {
  for (size_t t = static_cast<size_t>(first); t < mesh.triangles.size(); ++t) mesh.triangles[t].tint = kSkinTint;
}

// Weights come from where each vertex lies relative to the named bones, so positions must be final
// and in the bind pose before this runs. Bones left out of the list never move the mesh.
// Influences already set from `first` onward are overwritten.
void Weigh(Mesh& mesh, int first, const Skeleton& sk, const std::vector<std::string>& bones, float blend) {
  std::vector<int> ids;
  for (auto& b : bones) ids.push_back(sk.Require(b));
  for (int v = first; v < mesh.VertexCount(); ++v) mesh.influences[v] = ChainWeights(sk, ids, mesh.positions[v], blend);
}

/// Joint position as modelled, with the arm hanging.
glm::vec3 Joint(const json& spec, const std::string& name) { return V3(spec.at("joints").at(name)); }

class BodyBuilder {
 public:
  // Members are initialised in the order they are declared, not as listed here, so c_ has to stay
  // declared ahead of skin_, which reads its colour through it. A malformed recipe throws out of
  // the constructor.
  BodyBuilder(Context& context, const std::string& body)
      : c_(context),
        name_(body),
        spec_(json::parse(context.ReadText(context.Recipe("humanoid/" + body + ".json")))),
        frame_(ReadHumanoidFrame(context, body)),
        skin_(c_.Colour("skin")) {}

  /// One segment's mesh by its node name.
  Mesh Segment(const std::string& name) {
    if (name == "SegmentHead") return BuildHead();
    // The skull is reached by name only; Build does not write it to a file.
    if (name == "SegmentSkull") return BuildHead(true);
    if (name == "SegmentTorso") return BuildTorso();
    if (name == "SegmentArms") return BuildArms();
    if (name == "SegmentHands") return BuildHands();
    if (name == "SegmentLegs") return BuildLegs();
    if (name == "SegmentFeet") return BuildFeet();
    throw std::runtime_error("no body segment named " + name);
  }

  void Build() {
    // The order of this list is a contract: the part calls below pick segments by index, with 0
    // the head and 4 and 5 the legs and feet.
    std::vector<std::pair<std::string, Mesh>> segments;
    for (const char* name :
         {"SegmentHead", "SegmentTorso", "SegmentArms", "SegmentHands", "SegmentLegs", "SegmentFeet"})
      segments.emplace_back(name, Segment(name));
    Save("characters/" + name_ + ".glb", segments);
    // The game's pooled bodies: the head, the main mesh with the face, on the skeleton, and each bare part of the
    // body that worn pieces hide in a file of its own. The legs keep the feet, as boots belong to the legs.
    auto part = [&](const char* file, const char* node, std::initializer_list<int> from) {
      Mesh mesh;
      // Several segments are merged into one mesh under one node, so the legs file has no separate
      // node for the feet.
      for (int i : from) mesh.Append(segments[i].second);
      Save("characters/parts/" + name_ + "_" + file + ".glb", {{node, std::move(mesh)}});
    };
    part("head", "SegmentHead", {0});
    part("torso", "SegmentTorso", {1});
    part("arms", "SegmentArms", {2});
    part("hands", "SegmentHands", {3});
    part("legs", "SegmentLegs", {4, 5});
  }

 private:
  /// A file with the body's materials, skeleton and anchors and the given skinned meshes under its root.
  void Save(const std::string& path, const std::vector<std::pair<std::string, Mesh>>& meshes) {
    GltfDocument doc;
    GltfMaterial skinMat{"Skin", c_.Colour("skin_tone")};
    // The fourth component is set here, 0 for the eye shadow and 0.5 for the lips, and replaces
    // whatever alpha the palette colour has.
    skinMat.extraColours = {{"eyeShadow", glm::vec4(glm::vec3(c_.Colour("eye_shadow")), 0.0f)},
                            {"lips", glm::vec4(glm::vec3(c_.Colour("lips")), 0.5f)}};
    doc.AddMaterial(skinMat);
    doc.AddMaterial(GltfMaterial{"Eyes", c_.Colour("eye_default")});
    std::vector<int> bones;
    // This must run before the root is looked up by name, as the document holds no nodes until
    // then. The meshes share the one skin it returns.
    int skin = AddHumanoidNodes(doc, frame_, name_, bones);
    int root = doc.FindNode(name_);
    for (auto& [meshName, source] : meshes) {
      // Works on a copy, because Build still needs the same segments for the part files after the
      // full body is written.
      Mesh mesh = source;
      mesh.tinted = true;
      doc.meshes.push_back(GltfMesh{meshName, std::move(mesh)});
      GltfNode node;
      node.name = meshName;
      node.parent = root;
      // The mesh was pushed just above, so its index is the last one. Taking the index before the
      // push would give the previous mesh.
      node.mesh = static_cast<int>(doc.meshes.size()) - 1;
      node.skin = skin;
      doc.AddNode(node);
    }
    doc.Save(c_.Output(path));
  }

  Context& c_;
  std::string name_;
  json spec_;
  HumanoidFrame frame_;
  glm::vec4 skin_;
  // The indices fit only the head mesh under construction. AddEye fills the list and AddMorphs
  // reads it within the same BuildHead call, and nothing clears it, so a builder is meant to make
  // one full head.
  std::vector<std::pair<int, glm::vec3>> blink_;  ///< lid vertices and their closed offsets

  const Skeleton& Sk() const { return frame_.skeleton; }

  // Stacks horizontal sections up the body axis, displaces them with the bumps, and only then
  // lofts them. The side axis is -X here and +X for the pelvis in BuildLegs, so the ring points
  // run round in the opposite sense.
  Mesh BuildTorso() {
    const json& t = spec_.at("torso");
    int segments = t.value("segments", 14);
    std::vector<Bump> bumps = ReadBumps(t.value("bumps", json::array()));
    std::vector<Ring> rings;
    for (auto& r : t.at("rings")) {
      glm::vec3 centre(0, r.at("y").get<float>(), r.value("z", 0.0f));
      rings.push_back(Section(centre, glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), r.at("w"), r.at("f"), r.at("b"),
                              r.value("e", 2.0f), segments));
    }
    // Displacing the ring points before the loft lets the closing cap follow the bumped outline.
    // The combined offset is measured at the point's original place, so one bump does not shift
    // where the next is felt.
    for (auto& ring : rings)
      for (auto& p : ring) p += BumpsOffset(bumps, p);
    Mesh mesh;
    // Open at the first ring, closed with a slight dome at the last.
    Loft(mesh, rings, LoftCaps{false, true, 0, 0.005f}, Flat(skin_), kSkinMaterial);
    MarkSkin(mesh, 0);
    ApplyPaint(mesh, 0, ReadPaint(c_, t.value("paint", json::array())));
    VaryFacets(mesh, 0, 0.035f, 11);
    // Both shoulders are listed so that the upper torso follows when an arm is raised. Hips and
    // Spine also appear in the list for the legs, so both sides of the waist answer to the same
    // bones.
    Weigh(mesh, 0, Sk(), {"Hips", "Spine", "Chest", "UpperChest", "Neck", "LeftShoulder", "RightShoulder"}, 0.06f);
    return mesh;
  }

  // The pelvis is one loft and each leg another; they are appended into one mesh without being
  // welded. Only the left leg is described in the recipe.
  Mesh BuildLegs() {
    Mesh mesh;
    const json& p = spec_.at("pelvis");
    int segments = p.value("segments", 14);
    std::vector<Ring> rings;
    for (auto& r : p.at("rings")) {
      glm::vec3 centre(0, r.at("y").get<float>(), r.value("z", 0.0f));
      rings.push_back(Section(centre, glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), r.at("w"), r.at("f"), r.at("b"),
                              r.value("e", 2.0f), segments));
    }
    std::vector<Bump> bumps = ReadBumps(p.value("bumps", json::array()));
    for (auto& ring : rings)
      for (auto& q : ring) q += BumpsOffset(bumps, q);
    Loft(mesh, rings, LoftCaps{false, true, 0, -0.01f}, Flat(skin_), kSkinMaterial);
    const json& l = spec_.at("leg");
    Mesh leg;
    std::vector<glm::vec3> chain = {Joint(spec_, "LeftUpperLeg"), Joint(spec_, "LeftLowerLeg"),
                                    Joint(spec_, "LeftFoot")};
    // Ring positions "s" are laid along the hip, knee and ankle chain, so moving a joint in the
    // recipe carries the rings with it.
    auto legRings = ChainRings(chain, ReadLimbRings(l.at("rings")), l.value("segments", 8), glm::vec3(0, 0, 1));
    std::vector<Bump> legBumps = ReadBumps(l.value("bumps", json::array()));
    for (auto& ring : legRings)
      for (auto& q : ring) q += BumpsOffset(legBumps, q);
    // Open at the ankle, which the foot closes.
    Loft(leg, legRings, LoftCaps{}, Flat(skin_), kSkinMaterial);
    // Mirrored after the bumps are in, so the legs match exactly.
    Mesh right = leg;
    right.MirrorX();
    mesh.Append(leg);
    mesh.Append(right);
    MarkSkin(mesh, 0);
    // The paint list belongs to the pelvis entry but runs over the joined mesh, so its entries can
    // reach the legs as well.
    ApplyPaint(mesh, 0, ReadPaint(c_, p.value("paint", json::array())));
    VaryFacets(mesh, 0, 0.035f, 12);
    // One call serves both legs: weights depend on position, so the mirrored leg finds the Right
    // bones without any renaming.
    Weigh(mesh, 0, Sk(),
          {"Hips", "Spine", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"},
          0.07f);
    return mesh;
  }

  // The left arm is modelled hanging, from the joints in the recipe, and finished with tint and
  // facet variation before Sides copies it. The right arm therefore carries the same facet shades
  // as the left.
  Mesh BuildArms() {
    const json& a = spec_.at("arm");
    Mesh arm;
    std::vector<glm::vec3> chain = {Joint(spec_, "LeftUpperArm"), Joint(spec_, "LeftLowerArm"),
                                    Joint(spec_, "LeftHand")};
    auto rings = ChainRings(chain, ReadLimbRings(a.at("rings")), a.value("segments", 8), glm::vec3(0, 0, 1));
    // Closed at both ends: domed at the shoulder, 0.02 by default, and flat at the wrist.
    Loft(arm, rings, LoftCaps{true, true, a.value("domeTop", 0.02f), 0}, Flat(skin_), kSkinMaterial);
    MarkSkin(arm, 0);
    VaryFacets(arm, 0, 0.035f, 13);
    Mesh mesh = Sides(arm);
    // Has to follow Sides, since the weights are measured against the skeleton and the arm leaves
    // its hanging pose there.
    Weigh(mesh, 0, Sk(),
          {"LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightShoulder", "RightUpperArm",
           "RightLowerArm", "RightHand"},
          0.06f);
    return mesh;
  }

  /// The left part as modelled plus its mirror image, both moved into the bind pose of the arms.
  Mesh Sides(const Mesh& left) {
    Mesh l = left, r = left;
    // Mirror first, then pose: the second bind matrix expects an arm that already hangs on the
    // right side.
    r.MirrorX();
    l.Transform(frame_.armBind[0]);
    r.Transform(frame_.armBind[1]);
    Mesh both;
    both.Append(l);
    both.Append(r);
    return both;
  }

  Mesh BuildHands() {
    const json& h = spec_.at("hand");
    Mesh hand;
    glm::vec3 wrist = Joint(spec_, "LeftHand");
    // Axes of the hanging left hand: fingers point down, the palm faces the body and the thumb
    // points forward.
    glm::vec3 down(0, -1, 0), palmSide(-1, 0, 0), thumbSide(0, 0, 1);
    // Palm: rings down from the wrist; width across the knuckles, depth from palm to back of the hand.
    std::vector<Ring> palm;
    for (auto& r : h.at("palm")) {
      glm::vec3 centre = wrist + down * r.at("s").get<float>() + thumbSide * r.value("z", 0.0f);
      // The width axis is cross((-1,0,0), (0,-1,0)) = (0,0,1), the thumb side, so "w" spans the
      // knuckles while "f" and "b" measure toward the palm and the back of the hand.
      palm.push_back(Section(centre, glm::cross(palmSide, down), palmSide, r.at("w"), r.at("f"), r.at("b"),
                             r.value("e", 2.2f), 6));
    }
    Loft(hand, palm, LoftCaps{false, true, 0, 0.004f}, Flat(skin_), kSkinMaterial);
    float knuckles = h.at("knuckles");
    for (auto& f : h.at("fingers")) {
      // Finger roots share one height below the wrist; "z" spreads them across the palm and "x"
      // moves them toward its inner face.
      glm::vec3 base = wrist + down * knuckles + thumbSide * f.at("z").get<float>() + palmSide * f.value("x", 0.0f);
      float length = f.at("length");
      float width = f.value("width", 0.0085f);
      auto curl = f.at("curl");
      AddFinger(hand, base, down, palmSide, length, width, {curl[0], curl[1], curl[2]}, f.value("splay", 0.0f));
    }
    const json& t = h.at("thumb");
    glm::vec3 tbase =
        wrist + down * t.at("s").get<float>() + thumbSide * t.at("z").get<float>() + palmSide * t.value("x", 0.0f);
    // Normalised so that the thumb's "length" is its real length, whatever the scale of "dir" in
    // the recipe. The direction must not be parallel to palmSide, or AddFinger has no axis to bend
    // about.
    glm::vec3 tdir = glm::normalize(V3(t.at("dir")));
    auto tc = t.at("curl");
    AddFinger(hand, tbase, tdir, palmSide, t.at("length"), t.value("width", 0.01f), {tc[0], tc[1], tc[2]}, 0);
    MarkSkin(hand, 0);
    ApplyPaint(hand, 0, ReadPaint(c_, h.value("paint", json::array())));
    VaryFacets(hand, 0, 0.04f, 14);
    Mesh mesh = Sides(hand);
    // The forearm bones are included so that the skin at the wrist blends between arm and hand.
    Weigh(mesh, 0, Sk(), {"LeftLowerArm", "LeftHand", "RightLowerArm", "RightHand"}, 0.025f);
    return mesh;
  }

  /// A finger of two bends, curling toward `palmSide`; three-sided, with a flat tip, which reads well at the size it
  /// is seen.
  void AddFinger(Mesh& mesh, glm::vec3 base, glm::vec3 dir, glm::vec3 palmSide, float length, float width,
                 std::array<float, 3> curl, float splay) {
    // Taken before the splay, so fingers that fan apart still curl about a common axis. A positive
    // angle about cross(dir, palmSide) turns the finger toward the palm.
    glm::vec3 axis = glm::normalize(glm::cross(dir, palmSide));
    dir = glm::angleAxis(Radians(splay), palmSide) * dir;
    std::vector<glm::vec3> points = {base};
    const float parts[2] = {0.55f, 0.45f};
    glm::vec3 d = dir;
    glm::vec3 p = base;
    for (int i = 0; i < 2; ++i) {
      // Three curl angles drive two bends: the third is added to the second. Curls of 10, 20 and
      // 15 degrees bend the first part by 10 and the second by 35 more, leaving the tip at 45. The
      // direction carries over from one part to the next.
      d = glm::angleAxis(Radians(curl[i] + (i == 1 ? curl[2] : 0.0f)), axis) * d;
      p += d * (length * parts[i]);
      points.push_back(p);
    }
    std::vector<LimbRing> rings;
    const float widths[3] = {1.0f, 0.9f, 0.72f};
    float s = 0;
    // The rings sit exactly at the base, the bend and the tip. For a length of 0.08 they fall at
    // 0, 0.044 and 0.08, which matches the points above because both use the same parts.
    for (int i = 0; i < 3; ++i) {
      LimbRing r;
      r.s = s;
      r.w = width * widths[i];
      r.f = r.b = width * widths[i] * 0.9f;
      rings.push_back(r);
      if (i < 2) s += length * parts[i];
    }
    // The flat side of the three faces the palm.
    glm::vec3 forward = -(palmSide - dir * glm::dot(palmSide, dir));
    auto ringPoints = ChainRings(points, rings, 3, glm::normalize(forward));
    auto ids = Loft(mesh, ringPoints, LoftCaps{}, Flat(skin_), kSkinMaterial);
    // The loft is open at both ends; this single triangle closes the tip, and the base stays open.
    mesh.AddTriangle(ids[2][0], ids[2][1], ids[2][2], skin_, kSkinMaterial);
  }

  Mesh BuildFeet() {
    const json& f = spec_.at("foot");
    Mesh foot;
    glm::vec3 ankle = Joint(spec_, "LeftFoot");
    std::vector<Ring> rings;
    for (auto& r : f.at("rings")) {
      // Offsets in x and z are relative to the ankle, but "y" is an absolute height, so raising
      // the ankle joint does not lift the foot.
      glm::vec3 centre(ankle.x + r.value("x", 0.0f), r.at("y").get<float>(), ankle.z + r.at("z").get<float>());
      // Foot sections stand upright and follow one another along z, so the front and back depths
      // of a section serve as top and bottom here.
      rings.push_back(Section(centre, glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), r.at("w"), r.at("top"), r.at("bottom"),
                              r.value("e", 2.2f), f.value("segments", 8)));
    }
    for (auto& ring : rings)
      for (auto& p : ring) p.y = std::max(p.y, 0.004f);
    Loft(foot, rings, LoftCaps{true, true, 0.01f, 0.008f}, Flat(skin_), kSkinMaterial);
    MarkSkin(foot, 0);
    ApplyPaint(foot, 0, ReadPaint(c_, f.value("paint", json::array())));
    VaryFacets(foot, 0, 0.04f, 15);
    Mesh right = foot;
    right.MirrorX();
    Mesh mesh;
    mesh.Append(foot);
    mesh.Append(right);
    Weigh(mesh, 0, Sk(), {"LeftLowerLeg", "LeftFoot", "LeftToes", "RightLowerLeg", "RightFoot", "RightToes"}, 0.03f);
    return mesh;
  }

  // ---- the head ----

  struct Groups {
    // Vertex indices by group name. They stay valid because building the head only appends
    // vertices. A vertex may be in several groups, for example "mouth" and "lip_upper".
    std::map<std::string, std::vector<int>> ids;
    void Add(const std::string& g, int v) { ids[g].push_back(v); }
  };

  Mesh BuildHead(bool skullOnly = false);
  void AddEye(Mesh& mesh, Groups& groups, const json& e, int side, int skullTris, glm::vec3 origin);
  void AddMouth(Mesh& mesh, Groups& groups, const json& m, int skullTris, glm::vec3 origin);
  void AddBrow(Mesh& mesh, Groups& groups, const json& b, int side, int skullTris);
  void AddEar(Mesh& mesh, Groups& groups, const json& e, int side, glm::vec3 origin);
  void AddMorphs(Mesh& mesh, Groups& groups, const json& list, glm::vec3 origin);
};

// Everything is built relative to the head joint and moved into place at the end. The skull comes
// first because the eyes, mouth and brows are laid on its surface; the blend shapes come last
// because they need every group filled.
Mesh BodyBuilder::BuildHead(bool skullOnly) {
  const json& h = spec_.at("head");
  glm::vec3 origin = Joint(spec_, "Head");
  std::vector<float> half;
  for (auto& a : h.at("angles")) half.push_back(a.get<float>());
  std::vector<float> angles = half;
  // The recipe gives one half of the ring from front to back, and the other half is its
  // reflection. Angles 0, 45, 90, 180 gain 270 and 315. The first and last are skipped, as they
  // lie on the midline and would be doubled.
  for (int i = static_cast<int>(half.size()) - 2; i >= 1; --i) angles.push_back(360.0f - half[i]);
  std::vector<Bump> bumps = ReadBumps(h.value("bumps", json::array()));
  std::vector<Ring> rings;
  for (auto& r : h.at("rings")) {
    float y = r.at("h"), w = r.at("w"), f = r.at("f"), b = r.at("b"), zc = r.value("z", 0.0f);
    float e = r.value("e", 2.0f);
    Ring ring;
    for (float deg : angles) {
      float s = std::sin(Radians(deg)), c = std::cos(Radians(deg));
      // A superellipse: e = 2 gives a plain ellipse and larger values a boxier ring. At 45
      // degrees, e = 4 turns the factor 0.707 into 0.841. The power is taken of the absolute value
      // and the sign put back, because a negative base with a fractional exponent gives NaN.
      float x = std::copysign(std::pow(std::abs(s), 2.0f / e), s) * w;
      // Angle 0 faces forward, so the cosine's sign chooses between the front depth and the back
      // depth.
      float z = zc + std::copysign(std::pow(std::abs(c), 2.0f / e), c) * (c >= 0 ? f : b);
      glm::vec3 p(x, y, z);
      ring.push_back(p + BumpsOffset(bumps, p));
    }
    rings.push_back(ring);
  }
  Mesh mesh;
  Groups groups;
  Loft(mesh, rings, LoftCaps{false, true, 0, h.value("crown", 0.015f)}, Flat(skin_), kSkinMaterial);
  // Must run before any feature is added, so that "skull" holds the bare head only.
  for (int v = 0; v < mesh.VertexCount(); ++v) groups.Add("skull", v);
  // Marks where the skull's triangles end. Surface lookups stop here, so a lid or lip is set on
  // the skull and not on a feature added before it.
  int skullTris = static_cast<int>(mesh.triangles.size());
  MarkSkin(mesh, 0);
  ApplyPaint(mesh, 0, ReadPaint(c_, h.value("paint", json::array())));
  // Tint, paint and facet variation are done while the mesh is only the skull, so the face
  // features keep the colours they are given.
  VaryFacets(mesh, 0, 0.03f, 16);
  if (skullOnly) {
    // The bare skull, for pieces that follow the head's shape (hoods, caps, hair).
    mesh.Transform(glm::translate(glm::mat4(1.0f), origin));
    Weigh(mesh, 0, Sk(), {"UpperChest", "Neck", "Head"}, 0.035f);
    return mesh;
  }
  for (int side = 0; side < 2; ++side) AddEye(mesh, groups, h.at("eye"), side, skullTris, origin);
  AddMouth(mesh, groups, h.at("mouth"), skullTris, origin);
  for (int side = 0; side < 2; ++side) AddBrow(mesh, groups, h.at("brow"), side, skullTris);
  for (int side = 0; side < 2; ++side) AddEar(mesh, groups, h.at("ear"), side, origin);
  AddMorphs(mesh, groups, h.at("morphs"), origin);
  // Follows AddMorphs because the blend shape fields are placed relative to the head joint. Blend
  // shapes hold offsets, which a pure translation leaves correct.
  mesh.Transform(glm::translate(glm::mat4(1.0f), origin));
  Weigh(mesh, 0, Sk(), {"UpperChest", "Neck", "Head"}, 0.035f);
  return mesh;
}

void BodyBuilder::AddEye(Mesh& mesh, Groups& groups, const json& e, int side, int skullTris, glm::vec3) {
  float sx = side == 0 ? 1.0f : -1.0f;
  glm::vec3 c = V3(e.at("c"));
  c.x *= sx;
  float hw = e.at("w"), hh = e.at("h");
  float lower = e.value("lower", 0.75f);
  float tilt = e.value("tilt", 0.0f) * sx;  // outer corner raised by this much (metres)
  auto surface = [&](float x, float y) { return SurfaceZ(mesh, 0, skullTris, x, y, c.z); };
  glm::vec3 n(0, 0, 1);
  std::vector<glm::vec3> outline;
  // Eight points round the almond. Since x carries the side's sign, k = 0 is the outer corner, 2
  // the top, 4 the inner corner and 6 the bottom for both eyes. With h 0.01 and lower 0.75 the rim
  // reaches 0.01 above the centre and 0.0075 below.
  for (int k = 0; k < 8; ++k) {
    float a = Radians(45.0f * k);
    float ca = std::cos(a), sa = std::sin(a);
    float x = c.x + ca * hw * sx;
    float y = c.y + sa * hh * (sa > 0 ? 1.0f : lower) + ca * tilt;
    outline.emplace_back(x, y, 0);
  }
  float sink = e.value("offset", 0.0025f);
  auto place = [&](glm::vec3 p, float extra) { return glm::vec3(p.x, p.y, surface(p.x, p.y) + sink + extra); };
  // Sclera: a fan over the almond.
  int centre = mesh.AddVertex(place(glm::vec3(c.x, c.y, 0), 0.0005f));
  groups.Add("sclera", centre);
  std::vector<int> ring;
  for (auto& p : outline) {
    ring.push_back(mesh.AddVertex(place(p, 0)));
    groups.Add("sclera", ring.back());
  }
  glm::vec4 sclera = c_.Colour("sclera");
  for (int k = 0; k < 8; ++k) AddTriangleFacing(mesh, centre, ring[k], ring[(k + 1) % 8], n, sclera, kSkinMaterial);
  // Iris and pupil, in the eye material so the eye colour tints them.
  float ir = e.value("iris", 0.55f) * hw, iy = e.value("irisHeight", 0.95f) * hh;
  glm::vec3 ic(c.x + e.value("look", 0.0f) * hw * sx, c.y + hh * 0.05f, 0);
  int icentre = mesh.AddVertex(place(ic, 0.0012f));
  groups.Add("iris", icentre);
  std::vector<int> inner, outer;
  for (int k = 0; k < 6; ++k) {
    float a = Radians(60.0f * k + 30.0f);
    glm::vec3 po(ic.x + std::cos(a) * ir, ic.y + std::sin(a) * iy, 0);
    // The inner hexagon, 42 percent of the iris, bounds the pupil; the quads between the two
    // hexagons form the coloured ring.
    glm::vec3 pi(ic.x + std::cos(a) * ir * 0.42f, ic.y + std::sin(a) * iy * 0.42f, 0);
    outer.push_back(mesh.AddVertex(place(po, 0.0009f)));
    inner.push_back(mesh.AddVertex(place(pi, 0.0011f)));
    groups.Add("iris", outer.back());
    groups.Add("iris", inner.back());
  }
  glm::vec4 iris = c_.Colour("iris"), pupil = c_.Colour("pupil");
  const Tint irisTint{0, 0, 0, 1};
  for (int k = 0; k < 6; ++k) {
    int k1 = (k + 1) % 6;
    AddTriangleFacing(mesh, icentre, inner[k], inner[k1], n, pupil, kEyeMaterial);
    AddQuadFacing(mesh, inner[k], outer[k], outer[k1], inner[k1], n, Shade(iris, k % 2 ? -0.08f : 0.0f), kEyeMaterial,
                  irisTint);
  }
  // Upper lid: a lash line along the top of the almond and a skin fold above it; blinking pulls both down.
  float lidLift = e.value("lid", 0.6f) * hh;
  float cover = e.value("cover", 0.2f);
  std::vector<int> edge, mid, top;
  for (int k = 0; k <= 4; ++k) {
    glm::vec3 p = outline[k];
    float a = Radians(45.0f * k);
    // How far the resting lid already hangs over the eye: nothing at the corners, most in the
    // middle.
    float down = cover * std::sin(a) * hh;
    // The distance left to close. With hh 0.01, lower 0.75 and cover 0.2, the middle has down
    // 0.002 and drop 0.0161; the lash edge goes from 0.0084 above the centre to 0.0077 below, just
    // past the rim at 0.0075. At the corners only 0.0006 remains.
    float drop = std::sin(a) * hh * (1.0f + lower) - down + 0.0006f;
    glm::vec3 pe = place(p + glm::vec3(0, 0.0004f - down, 0), 0.0022f);
    glm::vec3 pm = place(p + glm::vec3(0, 0.0016f - down, 0), 0.0024f);
    glm::vec3 pt = place(p + glm::vec3(0, lidLift + 0.0016f, 0), 0.0006f);
    int ie = mesh.AddVertex(pe), im = mesh.AddVertex(pm), it = mesh.AddVertex(pt);
    edge.push_back(ie);
    mid.push_back(im);
    top.push_back(it);
    groups.Add("lid", ie);
    groups.Add("lid", im);
    groups.Add("lid", it);
    // The blink offsets, kept to be turned into the blend shape.
    blink_.emplace_back(ie, glm::vec3(0, -drop, 0.0015f));
    blink_.emplace_back(im, glm::vec3(0, -drop, 0.0017f));
    // The top of the fold follows by 45 percent, so the skin stretches instead of sliding down
    // whole. The forward part of these offsets carries the lid out over the eye.
    blink_.emplace_back(it, glm::vec3(0, -drop * 0.45f, 0.0012f));
  }
  // The skin fold takes the eye shadow.
  glm::vec4 lash = c_.Colour("lash");
  const Tint lidTint{1, 1, 0, 0};
  for (int k = 0; k < 4; ++k) {
    AddQuadFacing(mesh, edge[k], edge[k + 1], mid[k + 1], mid[k], n, lash, kSkinMaterial);
    AddQuadFacing(mesh, mid[k], mid[k + 1], top[k + 1], top[k], n, Shade(skin_, -0.06f), kSkinMaterial, lidTint);
  }
  (void)groups;
}

// Builds seven columns of six vertices: the two lips and a dark strip behind the line where they
// meet.
void BodyBuilder::AddMouth(Mesh& mesh, Groups& groups, const json& m, int skullTris, glm::vec3) {
  glm::vec3 c = V3(m.at("c"));
  float hw = m.at("w"), upper = m.at("upper"), lowerLip = m.at("lower"), gap = m.value("gap", 0.0012f);
  float sink = m.value("offset", 0.0014f);
  float cornerRise = m.value("corner", 0.0f);
  auto place = [&](float x, float y, float extra) {
    return glm::vec3(x, y, SurfaceZ(mesh, 0, skullTris, x, y, c.z) + sink + extra);
  };
  const float xs[7] = {-1.0f, -0.55f, -0.22f, 0.0f, 0.22f, 0.55f, 1.0f};
  // Lip heights as shares of "upper" and "lower". The dip to 0.8 between two peaks of 1.1 shapes
  // the upper lip, and the zeros bring both lips to a point at the corners.
  const float top[7] = {0.0f, 0.75f, 1.1f, 0.8f, 1.1f, 0.75f, 0.0f};
  const float bottom[7] = {0.0f, 0.7f, 1.0f, 1.05f, 1.0f, 0.7f, 0.0f};
  // How far the lip line curves back toward the corners, so the mouth wraps round the face.
  const float wrap[7] = {-0.003f, -0.001f, 0.0f, 0.0f, 0.0f, -0.001f, -0.003f};
  std::vector<int> upTop, upLine, lowLine, lowBottom, darkTop, darkBottom;
  for (int i = 0; i < 7; ++i) {
    float x = c.x + xs[i] * hw;
    float y = c.y + (i == 0 || i == 6 ? cornerRise : 0.0f);
    // The gap closes at the corners, so the upper and lower lines meet there.
    float half = (i == 0 || i == 6) ? 0.0f : gap * 0.5f;
    upTop.push_back(mesh.AddVertex(place(x, y + half + top[i] * upper, wrap[i])));
    upLine.push_back(mesh.AddVertex(place(x, y + half, wrap[i] + 0.0006f)));
    lowLine.push_back(mesh.AddVertex(place(x, y - half, wrap[i] + 0.0006f)));
    lowBottom.push_back(mesh.AddVertex(place(x, y - half - bottom[i] * lowerLip, wrap[i])));
    // The strip lies 0.001 behind the lip line and has vertices of its own, so it can keep its
    // colour and depth apart from the lips.
    darkTop.push_back(mesh.AddVertex(place(x, y + half, wrap[i] - 0.0004f)));
    darkBottom.push_back(mesh.AddVertex(place(x, y - half, wrap[i] - 0.0004f)));
  }
  for (int i = 0; i < 7; ++i) {
    // The strip's top edge belongs to the upper lip and its bottom edge to the lower, so a blend
    // shape that parts the lips stretches the dark area between them.
    for (int v : {upTop[i], upLine[i], darkTop[i]}) groups.Add("lip_upper", v);
    for (int v : {lowLine[i], lowBottom[i], darkBottom[i]}) groups.Add("lip_lower", v);
    for (int v : {upTop[i], upLine[i], darkTop[i], lowLine[i], lowBottom[i], darkBottom[i]}) {
      groups.Add("mouth", v);
      if (i == 0 || i == 6) groups.Add("mouth_corner", v);
    }
  }
  glm::vec3 n(0, 0, 1);
  glm::vec4 lip = Shade(skin_, -0.04f), lipLow = Shade(skin_, 0.02f), dark = c_.Colour("mouth");
  const Tint lipTint{1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) {
    AddQuadFacing(mesh, upLine[i], upLine[i + 1], upTop[i + 1], upTop[i], n, lip, kSkinMaterial, lipTint);
    AddQuadFacing(mesh, lowLine[i], lowLine[i + 1], lowBottom[i + 1], lowBottom[i], n, lipLow, kSkinMaterial, lipTint);
    AddQuadFacing(mesh, darkTop[i], darkTop[i + 1], darkBottom[i + 1], darkBottom[i], n, dark, kSkinMaterial);
  }
}

void BodyBuilder::AddBrow(Mesh& mesh, Groups& groups, const json& b, int side, int skullTris) {
  float sx = side == 0 ? 1.0f : -1.0f;
  glm::vec2 inner = V2(b.at("inner")), outer = V2(b.at("outer"));
  float arch = b.value("arch", 0.003f), thickInner = b.value("inner_thickness", 0.004f);
  float thickOuter = b.value("outer_thickness", 0.0022f), sink = b.value("offset", 0.0015f);
  std::vector<int> low, high;
  const int n = 5;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / (n - 1);
    glm::vec2 p = glm::mix(inner, outer, t);
    // The arch starts at zero, peaks about 59 percent of the way out and has not died away at the
    // end: with 0.003 the outer tip still sits about 0.0014 higher.
    p.y += arch * std::sin(t * kPi * 0.85f);
    float thick = glm::mix(thickInner, thickOuter, t);
    float x = p.x * sx;
    // Each edge is looked up on the skull separately, because the forehead slopes and one depth
    // for both could bury an edge.
    float zl = SurfaceZ(mesh, 0, skullTris, x, p.y - thick * 0.5f, 0.1f);
    float zh = SurfaceZ(mesh, 0, skullTris, x, p.y + thick * 0.5f, 0.1f);
    low.push_back(mesh.AddVertex(glm::vec3(x, p.y - thick * 0.5f, zl + sink)));
    high.push_back(mesh.AddVertex(glm::vec3(x, p.y + thick * 0.5f, zh + sink)));
    groups.Add("brow", low.back());
    groups.Add("brow", high.back());
  }
  glm::vec4 colour = c_.Colour("brow");
  for (int i = 0; i + 1 < n; ++i)
    AddQuadFacing(mesh, low[i], low[i + 1], high[i + 1], high[i], glm::vec3(0, 0, 1),
                  Shade(colour, i % 2 ? -0.1f : 0.0f), kSkinMaterial);
}

void BodyBuilder::AddEar(Mesh& mesh, Groups& groups, const json& e, int side, glm::vec3) {
  std::vector<glm::vec2> outline;
  for (auto& p : e.at("outline")) outline.push_back(V2(p));
  Mesh ear;
  float thick = e.value("thickness", 0.012f);
  Extrude(ear, outline, -thick * 0.5f, thick * 0.5f, 0.0f, Shade(skin_, -0.05f), skin_, kSkinMaterial);
  MarkSkin(ear, 0);
  // Outline x runs toward the back of the head, y up; the ear faces outward.
  glm::vec3 at = V3(e.at("c"));
  float tilt = e.value("tilt", 12.0f), flare = e.value("flare", 18.0f);
  // Read from right to left: lean the top of the outline back, turn the outline so its x runs to
  // the rear and its thickness points sideways, swing the rear edge out by the flare, then move it
  // to "c". Another order would apply the angles about different axes.
  glm::mat4 place =
      glm::translate(glm::mat4(1.0f), at) * glm::rotate(glm::mat4(1.0f), Radians(-flare), glm::vec3(0, 1, 0)) *
      glm::mat4(glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, 0, 1)) *
      glm::rotate(glm::mat4(1.0f), Radians(-tilt), glm::vec3(0, 0, 1));
  ear.Transform(place);
  // Position and angles describe the left ear; mirroring after placement yields the right one.
  if (side == 1) ear.MirrorX();
  int first = mesh.VertexCount();
  mesh.Append(ear);
  for (int v = first; v < mesh.VertexCount(); ++v) {
    groups.Add("ear", v);
    groups.Add(side == 0 ? "ear_left" : "ear_right", v);
  }
}

void BodyBuilder::AddMorphs(Mesh& mesh, Groups& groups, const json& list, glm::vec3) {
  for (auto& m : list) {
    Morph& morph = mesh.MorphNamed(m.at("name"));
    // A blink takes the offsets recorded by AddEye, since its travel follows from the eye's own
    // measurements; "fields" is not read for it.
    if (m.value("kind", "") == "blink") {
      for (auto& [v, d] : blink_) morph.offsets[v] += d;
      continue;
    }
    for (auto& f : m.at("fields")) {
      // Wrapping the field in a one-element array lets it share the bump reader, so fields take
      // the same keys as bumps.
      Bump b = ReadBumps(json::array({f}))[0];
      // Without "groups" a field moves the skull alone; features lying on it stay put unless their
      // group is named.
      std::vector<std::string> names = f.value("groups", std::vector<std::string>{"skull"});
      // Reset for each field, so a vertex found in two named groups is moved once by that field,
      // while separate fields still add up.
      std::vector<char> done(mesh.positions.size(), 0);
      for (auto& g : names) {
        auto it = groups.ids.find(g);
        if (it == groups.ids.end()) throw std::runtime_error("blend shape " + morph.name + ": no group " + g);
        for (int v : it->second) {
          if (done[v]) continue;
          done[v] = 1;
          // Measured at the resting position, which no blend shape changes, so the order of fields
          // and shapes does not alter the result.
          morph.offsets[v] += BumpOffset(b, mesh.positions[v]);
        }
      }
    }
  }
}

}  // namespace

// Returns the mesh without writing a file. Each call reads the recipe anew, and the builder's
// state ends with it.
Mesh BuildBodySegment(Context& context, const std::string& body, const std::string& segment) {
  BodyBuilder builder(context, body);
  return builder.Segment(segment);
}

void BuildHumanoidBodies(Context& context) {
  // Each body gets a builder of its own and yields six files: the full body and five parts.
  for (const char* body : {"male", "female"}) BodyBuilder(context, body).Build();
}

}  // namespace art
