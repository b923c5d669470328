// Wear, hair and head pieces for the humanoid bodies (content/art/wear/*.json). A piece is made of layers: shells
// that follow a body segment a little way out from the skin (kept within a box, recoloured), skirts and hoods
// lofted from rings, and rigid parts fixed to one bone. Every file carries the body's skeleton, so the engine can
// bind the piece to the body it is put on by bone name. A piece that lies over the face ("followsFace") carries the
// face's blend shapes, so that it moves with the skin under it.

#include <filesystem>
#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/generator/kit/math.hpp"
#include "tools/generator/recipes/body_parts.hpp"
#include "tools/generator/recipes/humanoid_body.hpp"
#include "tools/generator/recipes/props.hpp"

namespace art {

namespace {

using json = nlohmann::json;

/// Per-vertex normals averaged from the faces around each vertex.
std::vector<glm::vec3> VertexNormals(const Mesh& m) {
  std::vector<glm::vec3> n(m.positions.size(), glm::vec3(0));
  for (auto& t : m.triangles) {
    glm::vec3 fn = glm::cross(m.positions[t.v[1]] - m.positions[t.v[0]], m.positions[t.v[2]] - m.positions[t.v[0]]);
    for (int k = 0; k < 3; ++k) n[t.v[k]] += fn;
  }
  for (auto& v : n) v = glm::length(v) > 1e-12f ? glm::normalize(v) : glm::vec3(0, 1, 0);
  return n;
}

/// Keeps the triangles whose centres lie inside any of the boxes, and only the vertices they use.
Mesh Keep(const Mesh& m, const std::vector<std::pair<glm::vec3, glm::vec3>>& boxes) {
  Mesh out;
  std::vector<int> remap(m.positions.size(), -1);
  for (auto& t : m.triangles) {
    glm::vec3 c = m.Centre(t);
    bool keep = false;
    for (auto& [low, high] : boxes)
      keep = keep || (glm::all(glm::greaterThanEqual(c, low)) && glm::all(glm::lessThanEqual(c, high)));
    if (!keep) continue;
    Triangle nt = t;
    for (int k = 0; k < 3; ++k) {
      int v = t.v[k];
      if (remap[v] < 0) {
        remap[v] = out.AddVertex(m.positions[v]);
        out.influences[remap[v]] = m.influences[v];
      }
      nt.v[k] = remap[v];
    }
    out.triangles.push_back(nt);
  }
  return out;
}

/// The barycentric weights of the point of triangle a-b-c nearest to p.
glm::vec3 NearestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  // Over the triangle: p's foot on its plane.
  glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  float aa = glm::dot(ab, ab), across = glm::dot(ab, ac), cc = glm::dot(ac, ac);
  float pb = glm::dot(ap, ab), pc = glm::dot(ap, ac), area = aa * cc - across * across;
  if (area > 1e-20f) {
    float v = (cc * pb - across * pc) / area, w = (aa * pc - across * pb) / area;
    if (v >= 0 && w >= 0 && v + w <= 1) return {1 - v - w, v, w};
  }
  // Beside it: the nearest point of the nearest edge.
  auto along = [p](glm::vec3 from, glm::vec3 to) {
    glm::vec3 edge = to - from;
    float length = glm::dot(edge, edge);
    return length > 0 ? glm::clamp(glm::dot(p - from, edge) / length, 0.0f, 1.0f) : 0.0f;
  };
  float onAb = along(a, b), onBc = along(b, c), onCa = along(c, a);
  const glm::vec3 edges[3] = {{1 - onAb, onAb, 0}, {0, 1 - onBc, onBc}, {onCa, 0, 1 - onCa}};
  glm::vec3 best = edges[0];
  float distance = 1e30f;
  for (glm::vec3 w : edges) {
    glm::vec3 at = a * w.x + b * w.y + c * w.z;
    if (glm::dot(at - p, at - p) < distance) {
      distance = glm::dot(at - p, at - p);
      best = w;
    }
  }
  return best;
}

/// Where on the head's surface a point is nearest to: a triangle and the weights of its corners.
struct SurfacePoint {
  int triangle = -1;
  glm::vec3 weights{0};
};

SurfacePoint NearestOnSurface(const Mesh& head, glm::vec3 p) {
  SurfacePoint best;
  float distance = 1e30f;
  for (size_t t = 0; t < head.triangles.size(); ++t) {
    const auto& corners = head.triangles[t].v;
    glm::vec3 a = head.positions[corners[0]], b = head.positions[corners[1]], c = head.positions[corners[2]];
    glm::vec3 w = NearestOnTriangle(p, a, b, c);
    float d = glm::length(a * w.x + b * w.y + c * w.z - p);
    if (d < distance) {
      distance = d;
      best = SurfacePoint{static_cast<int>(t), w};
    }
  }
  return best;
}

/// Gives a part worn on the face the face's blend shapes, by name, moved as the bare head's surface moves in each
/// shape, so that a beard widens with the jaw and lengthens with the chin. A shell lying on the skin follows the
/// surface nearest to each of its points. A rigid part keeps its form and moves as the surface nearest to `anchor`
/// moves: a tuft of beard hangs lower with a longer chin, each half of a moustache rides on its side of the lip.
/// Shapes that move nothing of the part are left out.
void FollowFace(Mesh& part, const Mesh& head, const glm::vec3* anchor) {
  std::vector<SurfacePoint> under;
  if (anchor)
    under.push_back(NearestOnSurface(head, *anchor));
  else
    for (glm::vec3 p : part.positions) under.push_back(NearestOnSurface(head, p));
  for (const Morph& shape : head.morphs) {
    std::vector<glm::vec3> offsets(part.positions.size(), glm::vec3(0));
    for (size_t v = 0; v < offsets.size(); ++v) {
      const SurfacePoint& at = under[anchor ? 0 : v];
      const auto& corners = head.triangles[static_cast<size_t>(at.triangle)].v;
      offsets[v] = shape.offsets[corners[0]] * at.weights.x + shape.offsets[corners[1]] * at.weights.y +
                   shape.offsets[corners[2]] * at.weights.z;
    }
    bool moves = std::any_of(offsets.begin(), offsets.end(), [](glm::vec3 o) { return glm::dot(o, o) > 1e-12f; });
    if (moves) part.MorphNamed(shape.name).offsets = std::move(offsets);
  }
}

class WearBuilder {
 public:
  WearBuilder(Context& c, const std::string& body) : c_(c), body_(body), frame_(ReadHumanoidFrame(c, body)) {}

  Mesh Piece(const json& piece) {
    Mesh mesh;
    follows_ = piece.value("followsFace", false);
    if (follows_ && head_.positions.empty()) head_ = BuildBodySegment(c_, body_, "SegmentHead");
    for (auto& layer : piece.at("layers")) {
      if (layer.contains("bodies") && !Has(layer["bodies"], body_)) continue;
      Mesh part;
      if (layer.contains("shell"))
        part = Shell(layer);
      else if (layer.contains("rings"))
        part = Rings(layer);
      else if (layer.contains("bone"))
        part = Rigid(layer);
      else
        throw std::runtime_error("a layer needs shell, rings or bone");
      mesh.Append(part);
    }
    mesh.tinted = false;
    return mesh;
  }

  const HumanoidFrame& Frame() const { return frame_; }

 private:
  Context& c_;
  std::string body_;
  HumanoidFrame frame_;
  std::map<std::string, Mesh> segments_;
  Mesh head_;             ///< the bare head with the face's blend shapes, for pieces that follow them
  bool follows_ = false;  ///< the piece being built follows the face's shapes

  static bool Has(const json& list, const std::string& v) {
    for (auto& x : list)
      if (x.get<std::string>() == v) return true;
    return false;
  }

  /// The female figure is smaller; positions written for the male scale with height.
  float Scale() const { return frame_.height / 1.81f; }

  void Colour(Mesh& m, const json& layer) {
    glm::vec4 base = c_.ColourOf(layer.value("colour", std::string("linen")));
    std::vector<glm::vec4> list;
    for (auto& x : layer.value("colours", json::array())) list.push_back(c_.ColourOf(x));
    Random r(HashText(layer.dump()));
    for (size_t t = 0; t < m.triangles.size(); ++t) {
      Triangle& tri = m.triangles[t];
      tri.tint = Tint(0);
      tri.material = 0;
      if (tri.quadSecond && t > 0)
        tri.colour = m.triangles[t - 1].colour;
      else
        tri.colour = list.empty() ? base : list[static_cast<size_t>(r.Integer(0, static_cast<int>(list.size())))];
    }
    std::vector<PaintRule> rules;
    for (auto& j : layer.value("paint", json::array())) {
      PaintRule rule;
      rule.box = j.contains("box");
      if (rule.box) {
        rule.centre = V3(j["box"][0]) * Scale();
        rule.radius = V3(j["box"][1]) * Scale();
      } else {
        rule.centre = V3(j.at("c")) * Scale();
        rule.radius = V3(j.at("r")) * Scale();
      }
      rule.colour = c_.ColourOf(j.at("colour"));
      rule.mirror = j.value("mirror", false);
      rules.push_back(rule);
    }
    ApplyPaint(m, 0, rules);
    VaryFacets(m, 0, layer.value("vary", 0.05f), 31);
  }

  Mesh Shell(const json& layer) {
    std::string name = layer["shell"];
    auto it = segments_.find(name);
    if (it == segments_.end()) it = segments_.emplace(name, BuildBodySegment(c_, body_, name)).first;
    Mesh m = it->second;
    m.morphs.clear();
    std::vector<glm::vec3> normals = VertexNormals(m);
    float inflate = layer.value("inflate", 0.01f) * Scale();
    for (size_t v = 0; v < m.positions.size(); ++v) m.positions[v] += normals[v] * inflate;
    if (layer.contains("keep")) {
      // One box [low, high] or a list of them.
      const json& k = layer["keep"];
      std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
      if (k[0][0].is_array())
        for (auto& b : k) boxes.emplace_back(V3(b[0]) * Scale(), V3(b[1]) * Scale());
      else
        boxes.emplace_back(V3(k[0]) * Scale(), V3(k[1]) * Scale());
      m = Keep(m, boxes);
    }
    if (follows_) FollowFace(m, head_, nullptr);
    Colour(m, layer);
    return m;
  }

  /// A loft of rings about a vertical axis (skirts, hoods, cloaks), weighted to the listed bones.
  Mesh Rings(const json& layer) {
    std::vector<Ring> rings;
    int n = layer.value("segments", 12);
    float s = Scale();
    for (auto& r : layer.at("rings")) {
      glm::vec3 at = V3(r.at("at")) * s;
      float w = r.at("w").get<float>() * s;
      float f = r.value("f", r.at("w").get<float>()) * s, b = r.value("b", r.value("f", r.at("w").get<float>())) * s;
      // Rings listed top to bottom: the loft heads down.
      rings.push_back(Section(at, glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), w, f, b, r.value("e", 2.0f), n));
    }
    Mesh m;
    Loft(m, rings, LoftCaps{layer.value("capTop", false), layer.value("capBottom", false)},
         [](int, int) { return glm::vec4(1); });
    if (layer.contains("keepSide")) {
      // Only the back (a cloak, long hair) or the front of the tube, split at z = "splitAt".
      bool back = layer["keepSide"] == "back";
      float at = layer.value("splitAt", 0.0f) * s;
      std::vector<Triangle> kept;
      for (auto& t : m.triangles)
        if (back ? m.Centre(t).z < at : m.Centre(t).z > at) kept.push_back(t);
      m.triangles = kept;
    }
    Colour(m, layer);
    std::vector<int> bones;
    for (auto& b : layer.at("weights")) bones.push_back(frame_.skeleton.Require(b));
    for (int v = 0; v < m.VertexCount(); ++v)
      m.influences[v] = ChainWeights(frame_.skeleton, bones, m.positions[v], layer.value("blend", 0.08f) * s);
    if (follows_) FollowFace(m, head_, nullptr);
    if (layer.value("doubleSided", false)) {
      std::vector<Triangle> back = m.triangles;
      for (auto& t : back) {
        std::swap(t.v[1], t.v[2]);
        t.colour = Shade(t.colour, -0.25f);
      }
      m.triangles.insert(m.triangles.end(), back.begin(), back.end());
    }
    return m;
  }

  /// Blend shapes of a rigid layer: each turns the vertices inside its box about a level hinge running across the
  /// figure (a skull's jaw opening with the face's MouthOpen), so the piece moves where the face it hides would.
  void AddHinges(Mesh& m, const json& layer) {
    for (auto& h : layer.value("morphs", json::array())) {
      glm::vec3 low = V3(h.at("box")[0]) * Scale(), high = V3(h.at("box")[1]) * Scale();
      glm::vec3 pivot = V3(h.at("hinge")) * Scale();
      float angle = glm::radians(h.at("angle").get<float>());
      Morph& morph = m.MorphNamed(h.at("name"));
      for (int v = 0; v < m.VertexCount(); ++v) {
        glm::vec3 p = m.positions[v];
        if (!glm::all(glm::greaterThanEqual(p, low)) || !glm::all(glm::lessThanEqual(p, high))) continue;
        // A positive angle takes what lies in front of the hinge down.
        float dy = p.y - pivot.y, dz = p.z - pivot.z;
        glm::vec3 turned(p.x, pivot.y + dy * std::cos(angle) - dz * std::sin(angle),
                         pivot.z + dy * std::sin(angle) + dz * std::cos(angle));
        morph.offsets[v] = turned - p;
      }
    }
  }

  /// Parts of the props kit fixed to one bone, placed in the bind pose; `mirror` adds the other side's copy.
  Mesh Rigid(const json& layer) {
    Mesh part = MakeParts(c_, layer.at("parts").dump(), static_cast<uint32_t>(HashText(layer.dump())));
    part.Transform(glm::scale(glm::mat4(1.0f), glm::vec3(Scale())));
    std::string boneName = layer.at("bone");
    const Skeleton& sk = frame_.skeleton;
    int bone = sk.Require(boneName);
    // Parts on an arm bone are modelled with the arm hanging and moved into the bind pose with it.
    bool arm = boneName.find("Arm") != std::string::npos || boneName.find("Hand") != std::string::npos;
    Mesh left = part;
    if (arm) left.Transform(frame_.armBind[boneName.rfind("Right", 0) == 0 ? 1 : 0]);
    left.SetRigid(bone);
    // Where the part hangs from the face: its `anchor`, or the middle of its box.
    glm::vec3 anchor(0);
    if (follows_) {
      glm::vec3 low, high;
      left.Bounds(low, high);
      anchor = layer.contains("anchor") ? V3(layer["anchor"]) * Scale() : (low + high) * 0.5f;
      FollowFace(left, head_, &anchor);
    }
    Mesh out;
    out.Append(left);
    if (layer.value("mirror", false)) {
      Mesh right = part;
      right.MirrorX();
      std::string other = boneName.rfind("Left", 0) == 0 ? "Right" + boneName.substr(4) : boneName;
      if (arm) right.Transform(frame_.armBind[1]);
      right.SetRigid(sk.Require(other));
      if (follows_) {
        glm::vec3 mirrored(-anchor.x, anchor.y, anchor.z);
        FollowFace(right, head_, &mirrored);
      }
      out.Append(right);
    }
    for (auto& t : out.triangles) t.tint = Tint(0);
    AddHinges(out, layer);
    if (layer.value("glow", false))
      for (auto& t : out.triangles) t.material = 1;
    return out;
  }
};

}  // namespace

void BuildWear(Context& c) {
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::directory_iterator(c.Recipe("wear")))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const char* body : {"male", "female"}) {
    WearBuilder builder(c, body);
    for (auto& file : files) {
      json spec = json::parse(c.ReadText(file.string()));
      json pieces = spec.at("pieces");
      for (auto& [name, piece] : pieces.items()) {
        if (piece.contains("bodies") &&
            std::find(piece["bodies"].begin(), piece["bodies"].end(), body) == piece["bodies"].end())
          continue;
        try {
          GltfDocument doc;
          // The material a piece's colour setter tints: "Hair" and "Special" take the chosen colour, "Wear" the
          // enchant glow.
          std::string material = piece.value("material", spec.value("material", std::string("Wear")));
          std::string tint = piece.value("tint", spec.value("tint", std::string("#ffffff")));
          GltfMaterial mat{material, c.ColourOf(tint)};
          doc.AddMaterial(mat);
          GltfMaterial glow{"Glow"};
          glow.emissive = glm::vec3(1);
          doc.AddMaterial(glow);
          std::vector<int> bones;
          int skin = AddHumanoidNodes(doc, builder.Frame(), body, bones);
          Mesh mesh = builder.Piece(piece);
          std::string node = name;
          doc.meshes.push_back(GltfMesh{node, std::move(mesh)});
          GltfNode n;
          n.name = node;
          n.parent = doc.FindNode(body);
          n.mesh = 0;
          n.skin = skin;
          doc.AddNode(n);
          doc.Save(c.Output(spec.at("folder").get<std::string>() + "/" + name + "_" + body + ".glb"));
        } catch (const std::exception& e) {
          throw std::runtime_error(file.filename().string() + ": " + name + " (" + body + "): " + e.what());
        }
      }
    }
  }
}

}  // namespace art
