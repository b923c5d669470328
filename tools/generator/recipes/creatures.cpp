// Creatures with skeletons of their own (the wolf, the wyvern), from content/art/creatures/*.json: bones, skinned
// lofts along bone chains, rigid parts on single bones, paint, and clips made of keys or of oscillating joints.

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tools/generator/kit/math.hpp"
#include "tools/generator/kit/skeleton.hpp"
#include "tools/generator/recipes/body_parts.hpp"
#include "tools/generator/recipes/props.hpp"

namespace art {

namespace {

using json = nlohmann::json;

glm::vec3 Mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }

// Expects a name that starts with "Left" and swaps those four letters: "LeftWing" becomes
// "RightWing".
std::string RightName(const std::string& left) { return "Right" + left.substr(4); }

// A right twin hangs from the right twin of its parent when the parent is a left bone, and from
// the same parent otherwise. With a parent "LeftArm" the bone "LeftHand" gives "RightHand" under
// "RightArm".
Skeleton ReadSkeleton(const json& bones) {
  Skeleton sk;
  // Left bones are listed once; their right twins follow at once, so parents always come first.
  for (auto& b : bones) {
    std::string name = b.at("name");
    std::string parent = b.value("parent", "");
    sk.Add(name, parent, V3(b.at("head")), V3(b.at("tail")));
    if (name.rfind("Left", 0) == 0) {
      std::string rp = parent.rfind("Left", 0) == 0 ? RightName(parent) : parent;
      sk.Add(RightName(name), rp, Mirror(V3(b.at("head"))), Mirror(V3(b.at("tail"))));
    }
  }
  return sk;
}

// Builds one creature from its spec: the skeleton in the constructor, then a model file and a
// clips file in Build. It keeps references to the context and the spec, so both must outlive it.
class CreatureBuilder {
 public:
  CreatureBuilder(Context& c, const json& spec) : c_(c), spec_(spec), sk_(ReadSkeleton(spec.at("bones"))) {}

  // Writes two documents with the same skeleton and root name: the first holds the skinned body
  // and the named points, the second just the bones and their animation.
  void Build() {
    std::string name = spec_.at("name");
    GltfDocument doc;
    // The order of the materials matters: the body is index 0 and the glow index 1, the number
    // BuildMesh writes into glowing triangles. A part marked "glow" therefore needs "glow" in the
    // spec as well.
    doc.AddMaterial(GltfMaterial{"Body"});
    if (spec_.contains("glow")) {
      GltfMaterial glow{"Glow"};
      glow.emissive = glm::vec3(1);
      doc.AddMaterial(glow);
    }
    GltfNode root;
    root.name = name;
    int rootNode = doc.AddNode(root);
    std::vector<int> bones;
    int skin = sk_.AddToDocument(doc, rootNode, name + "Skin", &bones);
    Mesh mesh = BuildMesh();
    mesh.tinted = false;
    doc.meshes.push_back(GltfMesh{name + "Body", std::move(mesh)});
    GltfNode body;
    body.name = name + "Body";
    body.parent = rootNode;
    body.mesh = 0;
    body.skin = skin;
    doc.AddNode(body);
    // Kept in a variable because items() only refers to the object it is called on; a temporary
    // would be gone before the loop ran.
    json points = spec_.value("points", json::object());
    for (auto& [point, at] : points.items()) {
      GltfNode n;
      n.name = point;
      int parent = sk_.Require(at.at("bone"));
      n.parent = bones[parent];
      // The spec gives points in the same space as the bones, and the node wants them relative to
      // its bone. With the bone's head at (0, 1, 0.5), a point at (0, 1.1, 0.9) becomes (0, 0.1,
      // 0.4).
      n.translation = V3(at.at("at")) - sk_.bones[parent].head;
      doc.AddNode(n);
    }
    doc.Save(c_.Output(spec_.at("file")));

    GltfDocument clipsDoc;
    GltfNode clipRoot;
    clipRoot.name = name;
    int clipRootNode = clipsDoc.AddNode(clipRoot);
    std::vector<int> clipBones;
    sk_.AddToDocument(clipsDoc, clipRootNode, name + "Skin", &clipBones);
    // The clips file has no mesh to bind, so the bones stay as plain nodes and the skin is
    // dropped.
    clipsDoc.skins.clear();
    std::vector<Clip> clips;
    for (auto& j : spec_.at("clips")) {
      try {
        // A "cycle" key marks a clip made of swinging joints; all others need "duration" and
        // "keys".
        clips.push_back(j.contains("cycle") ? Oscillating(j) : Keyed(j));
      } catch (const std::exception& e) {
        throw std::runtime_error("clip " + j.value("name", std::string("?")) + ": " + e.what());
      }
    }
    AddClips(clipsDoc, sk_, clipBones, clips, 30.0f);
    clipsDoc.Save(c_.Output(spec_.at("clipsFile")));
  }

 private:
  Context& c_;
  const json& spec_;
  Skeleton sk_;

  std::vector<int> Bones(const json& names) const {
    std::vector<int> out;
    for (auto& n : names) out.push_back(sk_.Require(n));
    return out;
  }

  // Makes each part as a separate piece, then paints it, varies its facets, binds it to bones and
  // appends it, with a mirrored twin if asked. Binding comes before mirroring because the twin
  // starts from the finished influences.
  Mesh BuildMesh() {
    Mesh mesh;
    for (auto& part : spec_.at("parts")) {
      Mesh piece;
      if (part.contains("chain")) {
        std::vector<glm::vec3> chain;
        // A chain entry is either a point or a bone name, which stands for the bone's head.
        for (auto& b : part["chain"]) {
          if (b.is_array())
            chain.push_back(V3(b));
          else
            chain.push_back(sk_.bones[sk_.Require(b)].head);
        }
        // The tail of the last bone closes the chain, so two names give three points and a single
        // name gives the two that ChainRings needs at least. With "toTail" off, the list itself
        // must have two entries.
        if (part.value("toTail", true) && part["chain"].back().is_string())
          chain.push_back(sk_.bones[sk_.Require(part["chain"].back())].tail);
        std::vector<LimbRing> rings;
        for (auto& r : part.at("rings")) {
          LimbRing lr;
          lr.s = r.at("s");
          lr.w = r.at("w");
          // Missing depths fall back in turn, the front to the width and the back to the front, so
          // a ring with only `w` is as deep as it is wide.
          lr.f = r.value("f", lr.w);
          lr.b = r.value("b", lr.f);
          lr.e = r.value("e", 2.0f);
          if (r.contains("shift")) lr.shift = V3(r["shift"]);
          rings.push_back(lr);
        }
        glm::vec4 colour = c_.ColourOf(part.value("colour", std::string("fur")));
        auto ringPoints =
            ChainRings(chain, rings, part.value("segments", 8), V3(part.value("front", json::array({0, 1, 0}))));
        auto bands = part.value("bands", json::array());
        // A band colours one ring by its index, and the first match wins. Elsewhere every second
        // segment is slightly darker, so the facets show.
        Loft(piece, ringPoints,
             LoftCaps{part.value("capStart", true), part.value("capEnd", true), part.value("bulgeStart", 0.0f),
                      part.value("bulgeEnd", 0.0f)},
             [&](int ring, int s) {
               for (auto& b : bands)
                 if (ring == b.at(0).get<int>()) return c_.ColourOf(b.at(1));
               return Shade(colour, s % 2 ? -0.03f : 0.0f);
             });
      } else if (part.contains("sheet")) {
        piece = Sheet(part);
      } else {
        // The seed comes from the creature's name, so it does not change between runs, and all
        // such parts of one creature share it.
        piece = MakeParts(c_, part.at("parts").dump(),
                          static_cast<uint32_t>(HashText(spec_.at("name").get<std::string>())));
      }
      if (part.contains("paint")) ApplyPaint(piece, 0, ReadPaint(c_, part["paint"]));
      VaryFacets(piece, 0, part.value("vary", 0.05f), 21);
      // "rigid" names one bone and wins over "weights". A list with a single bone is bound rigidly
      // too; longer lists are blended along the chain.
      std::vector<int> weights =
          part.contains("rigid") ? Bones(json::array({part["rigid"]})) : Bones(part.at("weights"));
      float blend = part.value("blend", 0.05f);
      for (int v = 0; v < piece.VertexCount(); ++v)
        piece.influences[v] =
            weights.size() == 1 ? Influence::Rigid(weights[0]) : ChainWeights(sk_, weights, piece.positions[v], blend);
      if (part.value("glow", false))
        for (auto& t : piece.triangles) t.material = 1;
      mesh.Append(piece);
      if (part.value("mirror", false)) {
        Mesh m = piece;
        m.MirrorX();
        // The mirrored copy follows the right-hand bones.
        for (int v = 0; v < m.VertexCount(); ++v) {
          // All four slots are looked up, so unused ones must also hold a valid bone index. Bones
          // without "Left" in front, such as those of the spine, stay as they are.
          Influence& inf = m.influences[v];
          for (int k = 0; k < 4; ++k) {
            const std::string& bn = sk_.bones[inf.bones[k]].name;
            if (bn.rfind("Left", 0) == 0) inf.bones[k] = sk_.Require(RightName(bn));
          }
        }
        mesh.Append(m);
      }
    }
    // The creature's own paint comes last and covers both sides. It replaces part colours along
    // with their facet variation, so painted areas come out even.
    ApplyPaint(mesh, 0, ReadPaint(c_, spec_.value("paint", json::array())));
    return mesh;
  }

  /// A thin membrane (a wing): an outline seen from above, triangulated, with a copy facing the other way.
  Mesh Sheet(const json& part) {
    Mesh m;
    std::vector<glm::vec3> points;
    for (auto& p : part.at("sheet")) points.push_back(V3(p));
    std::vector<glm::vec2> flat;
    // Taking x and -z makes a counter-clockwise outline face up: (0,0,0), (1,0,0), (0,0,-1) turns
    // into (0,0), (1,0), (0,1), and its normal is +y.
    for (auto& p : points) flat.emplace_back(p.x, -p.z);
    float area = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
      glm::vec2 a = flat[i], b = flat[(i + 1) % flat.size()];
      // The sum is twice the signed area, and only its sign is used. Points and flat outline are
      // reversed together, since the triangle indices refer to both.
      area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) {
      std::reverse(points.begin(), points.end());
      std::reverse(flat.begin(), flat.end());
    }
    std::vector<int> ids;
    for (auto& p : points) ids.push_back(m.AddVertex(p));
    glm::vec4 colour = c_.ColourOf(part.value("colour", std::string("leather")));
    glm::vec4 under = c_.ColourOf(part.value("under", part.value("colour", std::string("leather"))));
    for (auto& t : Triangulate(flat)) {
      m.AddTriangle(ids[t[0]], ids[t[1]], ids[t[2]], colour);
      // The same corners in the other order give the lower face. Its colour is that of the top
      // unless "under" is set.
      m.AddTriangle(ids[t[0]], ids[t[2]], ids[t[1]], under);
    }
    return m;
  }

  static std::map<std::string, glm::vec3> Angles(const json& j) {
    std::map<std::string, glm::vec3> a;
    for (auto& [bone, v] : j.items()) a[bone] = V3(v);
    return a;
  }

  // Reads a clip whose poses are written out key by key, with times and events in the clip's own
  // time.
  Clip Keyed(const json& j) {
    Clip clip;
    clip.name = j.at("name");
    clip.duration = j.at("duration");
    clip.loop = j.value("loop", false);
    std::map<std::string, glm::vec3> base = Angles(j.value("base", json::object()));
    for (auto& k : j.at("keys")) {
      PoseKey key;
      key.time = k.at("t");
      key.tension = k.value("tension", 1.0f);
      key.angles = base;
      // Key angles are added to the base pose and do not replace it: a base of 10 and a key of 5
      // give 15. A bone missing from the base starts at zero.
      for (auto& [bone, v] : Angles(k.value("bones", json::object()))) key.angles[bone] += v;
      if (k.contains("hips")) key.hips = V3(k["hips"]);
      clip.keys.push_back(key);
    }
    for (auto& e : j.value("events", json::array())) clip.events.push_back({e.at("t"), e.at("name")});
    return clip;
  }

  /// A cycle where each joint swings as base + amplitude * sin(2 pi (t / cycle + phase)).
  Clip Oscillating(const json& j) {
    Clip clip;
    clip.name = j.at("name");
    clip.duration = j.at("cycle");
    clip.loop = true;
    int samples = j.value("samples", 16);
    std::map<std::string, glm::vec3> base = Angles(j.value("base", json::object()));
    // The phase stops short of 1, because the clip loops back to its first key. A cycle of 0.8
    // with 16 samples has keys 0.05 apart, the last at 0.75.
    for (int i = 0; i < samples; ++i) {
      float phase = static_cast<float>(i) / samples;
      PoseKey key;
      key.time = phase * clip.duration;
      key.angles = base;
      for (auto& [bone, o] : j.at("joints").items()) {
        glm::vec3 amp = V3(o.at("amp"));
        float ph = o.value("phase", 0.0f);
        // The harmonic is the number of swings in a cycle. Only whole numbers let the end meet the
        // start; 1.5 would make the joint jump at the loop.
        float harmonic = o.value("harmonic", 1.0f);
        // `ph` is a fraction of a swing, not an angle: 0.25 starts the joint at its full
        // amplitude.
        key.angles[bone] +=
            amp * std::sin(2 * kPi * (phase * harmonic + ph)) + V3(o.value("offset", json::array({0, 0, 0})));
      }
      if (j.contains("hips")) {
        const json& h = j["hips"];
        glm::vec3 amp = V3(h.at("amp"));
        // The hips default to two swings a cycle, where joints default to one.
        key.hips = amp * std::sin(2 * kPi * (phase * h.value("harmonic", 2.0f) + h.value("phase", 0.0f))) +
                   V3(h.value("offset", json::array({0, 0, 0})));
      }
      clip.keys.push_back(key);
    }
    for (auto& e : j.value("events", json::array()))
      clip.events.push_back({e.at("t").get<float>() * clip.duration, e.at("name")});
    return clip;
  }
};

}  // namespace

// Builds every JSON recipe in the creatures folder and puts the file's name in front of a build
// error. The first failure ends the loop, so later files are not built.
void BuildCreatures(Context& c) {
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::directory_iterator(c.Recipe("creatures")))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified, so sorting keeps the build order the same on every machine.
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    json spec = json::parse(c.ReadText(file.string()));
    try {
      CreatureBuilder(c, spec).Build();
    } catch (const std::exception& e) {
      throw std::runtime_error(file.filename().string() + ": " + e.what());
    }
  }
}

}  // namespace art
