// Static models (weapons, shields, world pieces) described as lists of parts in content/art/props/*.json.
// Each part is one shape maker of the kit with a place, a turn, a scale and optional copies.

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/generator/kit/gltf_writer.hpp"
#include "tools/generator/kit/math.hpp"
#include "tools/generator/kit/shapes.hpp"
#include "tools/generator/recipes/body_parts.hpp"
#include "tools/generator/recipes/props.hpp"

namespace art {

namespace {

using json = nlohmann::json;

// Turns JSON part lists into meshes and writes them as glTF models. BuildProps goes through the
// recipe files and hands each model to BuildPropModel, which adds its meshes, nodes, clips and
// points to a document that is then saved; MakeParts stops at the mesh. Both builders go through
// PartBuilder::Add, which has Make shape one part in its own space and then colours, roughens,
// places and copies it. Random variation is seeded from the builder's seed, which is the hash of
// the model's name or the number given to MakeParts.
glm::vec2 V2(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }
glm::vec3 V3Or(const json& j, const char* key, glm::vec3 fallback) { return j.contains(key) ? V3(j[key]) : fallback; }

// Scale acts first, then the turn, then the move, since the rightmost matrix reaches the point
// first. A part at (0, 1, 0) with scale 2 takes its point (1, 0, 0) to (2, 1, 0); the place itself
// is not scaled.
glm::mat4 PartTransform(const json& p) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), V3Or(p, "at", glm::vec3(0)));
  m *= glm::mat4_cast(EulerXYZ(V3Or(p, "rotate", glm::vec3(0))));
  if (p.contains("scale")) {
    const json& s = p["scale"];
    // A single number scales all three axes alike; a list scales each axis on its own.
    m = glm::scale(m, s.is_number() ? glm::vec3(s.get<float>()) : V3(s));
  }
  return m;
}

class PartBuilder {
 public:
  PartBuilder(Context& c, uint32_t seed) : c_(c), seed_(seed) {}

  // The part is built in a separate piece so that colouring, noise and facet variation cannot
  // touch what the mesh already holds. Copies are taken last, so they all carry the same facets
  // and colours.
  void Add(Mesh& mesh, const json& part, int material) {
    Mesh piece;
    Make(piece, part, material);
    if (part.contains("colours")) {
      // A few colours scattered over the facets, the same each run.
      std::vector<glm::vec4> list;
      for (auto& c : part["colours"]) list.push_back(c_.ColourOf(c));
      // Parts of one model that share a `seed` value draw the same colour sequence; giving a part
      // another seed changes its pattern alone.
      Random random(seed_ + part.value("seed", 0u) * 7919u + 13u);
      for (size_t t = 0; t < piece.triangles.size(); ++t) {
        Triangle& tri = piece.triangles[t];
        // Both halves of a quad keep one colour, so flat faces read as one.
        if (tri.quadSecond && t > 0)
          tri.colour = piece.triangles[t - 1].colour;
        else
          tri.colour = list[static_cast<size_t>(random.Integer(0, static_cast<int>(list.size())))];
      }
    }
    if (part.contains("noise")) {
      const json& n = part["noise"];
      float amount = n.value("amount", 0.02f), scale = n.value("scale", 4.0f);
      uint32_t seed = seed_ + n.value("seed", 0u);
      // The three samples are shifted apart so that x, y and z move independently; one shared
      // sample would push every point along the same diagonal. This runs before the part is
      // placed, so the part's scale also scales the noise: amount 0.02 under scale 2 counts as
      // 0.04 in the model.
      Displace(piece, 0, -1, [&](glm::vec3 p) {
        return glm::vec3(Fractal3(p * scale, seed, 3), Fractal3(p * scale + 17.0f, seed, 3),
                         Fractal3(p * scale + 31.0f, seed, 3)) *
               amount;
      });
    }
    // The part's own `seed` plays no role here, so two equal parts of a model get the same
    // variation.
    if (part.value("vary", 0.0f) > 0) VaryFacets(piece, 0, part["vary"], seed_ + 7);
    piece.Transform(PartTransform(part));
    int copies = 1;
    glm::mat4 step(1.0f);
    if (part.contains("repeat")) {
      const json& r = part["repeat"];
      copies = r.value("count", 1);
      glm::vec3 pivot = V3Or(r, "pivot", glm::vec3(0));
      // Read from the right: move the pivot to the origin, turn, move back, then shift. The piece
      // is already placed at this point, so the pivot is in the model's space, not the part's.
      // Count 4 with a quarter turn about y gives copies at 0, 90, 180 and 270 degrees around the
      // pivot.
      step = glm::translate(glm::mat4(1.0f), V3Or(r, "step", glm::vec3(0))) * glm::translate(glm::mat4(1.0f), pivot) *
             glm::mat4_cast(EulerXYZ(V3Or(r, "rotate", glm::vec3(0)))) * glm::translate(glm::mat4(1.0f), -pivot);
    }
    Mesh copy = piece;
    // The step is applied to the previous copy, so it accumulates: count 3 with step (1, 0, 0)
    // puts copies at 0, 1 and 2. The mirrored twin is made from a second copy and never fed back,
    // so each repeat adds one twin, 6 pieces in this case. A count of 0 adds nothing.
    for (int i = 0; i < copies; ++i) {
      mesh.Append(copy);
      if (part.value("mirror", false)) {
        Mesh m = copy;
        m.MirrorX();
        mesh.Append(m);
      }
      copy.Transform(step);
    }
  }

 private:
  Context& c_;
  uint32_t seed_;

  glm::vec4 Colour(const json& p, const char* key, const char* fallback) const {
    return c_.ColourOf(p.value(key, std::string(fallback)));
  }

  // Appends the shape named by `op`, not yet placed. Required keys are read with at(), which
  // throws when they are absent; under BuildProps that error gains the file and model name.
  void Make(Mesh& mesh, const json& p, int material) {
    std::string op = p.at("op");
    glm::vec4 colour = Colour(p, "colour", "iron");
    if (op == "box") {
      Box(mesh, V3(p.at("min")), V3(p.at("max")), colour, material);
    } else if (op == "lathe") {
      std::vector<glm::vec2> profile;
      for (auto& q : p.at("profile")) profile.push_back(V2(q));
      LoftCaps caps{p.value("capStart", true), p.value("capEnd", true), 0, 0};
      auto bands = p.value("bands", json::array());
      // A band pairs a ring index with a colour and the first match wins. Rings without a band
      // take the part's colour, with odd ones shaded by -0.03 so that neighbouring rings stand
      // apart.
      Lathe(
          mesh, profile, p.value("segments", 8), caps,
          [&](int ring, int) {
            for (auto& b : bands)
              if (ring == b.at(0).get<int>()) return c_.ColourOf(b.at(1));
            return Shade(colour, ring % 2 ? -0.03f : 0.0f);
          },
          material);
    } else if (op == "cylinder") {
      glm::vec3 a = V3(p.at("from")), b = V3(p.at("to"));
      float r0 = p.at("radius"), r1 = p.value("radius2", r0);
      int n = p.value("segments", 6);
      // Both rings are built on this one frame with the same number of points, so they match point
      // for point and the sides run straight from one end to the other.
      glm::mat3 f = FrameAlong(b - a);
      Ring ra = Section(a, -f[0], f[2], r0, r0, r0, 2, n), rb = Section(b, -f[0], f[2], r1, r1, r1, 2, n);
      // Section runs toward +forward from +right; this pair heads from a to b.
      Loft(
          mesh, {ra, rb}, LoftCaps{p.value("capStart", true), p.value("capEnd", true)},
          [&](int, int s) { return Shade(colour, s % 2 ? -0.04f : 0.0f); }, material);
    } else if (op == "tube") {
      // A bar bent along a path of points (ribs, hoops, roots), its radius going from `radius` to `radius2`. The
      // cross-section is carried along the path without twisting.
      std::vector<glm::vec3> points;
      for (auto& q : p.at("points")) points.push_back(V3(q));
      // One point gives no direction to follow, and the radius step below would divide by zero.
      if (points.size() < 2) throw std::runtime_error("a tube needs two points");
      float r0 = p.at("radius"), r1 = p.value("radius2", r0);
      int n = p.value("segments", 5);
      std::vector<Ring> rings;
      glm::vec3 z(0);
      for (size_t i = 0; i < points.size(); ++i) {
        // The direction at an inner point runs from the point before to the point after, so the
        // ring there halves the bend; the two ends use their only neighbour. For (0,0,0), (0,1,0),
        // (1,1,0) the directions are (0,1,0), (1,1,0) and (1,0,0).
        glm::vec3 along = points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
        glm::vec3 y = glm::normalize(along);
        if (i == 0) {
          z = FrameAlong(along)[2];
        } else {
          // Removes from the previous z the share that lies along the new direction, which turns
          // the section as little as the bend needs. If almost nothing is left, the old z pointed
          // along the path and a fresh frame is taken instead.
          z -= y * glm::dot(z, y);
          z = glm::length(z) > 1e-5f ? glm::normalize(z) : FrameAlong(along)[2];
        }
        // The radius changes by point index, not by distance along the path: from 0.1 to 0.04 over
        // four points gives 0.1, 0.08, 0.06, 0.04.
        float r = r0 + (r1 - r0) * static_cast<float>(i) / static_cast<float>(points.size() - 1);
        rings.push_back(Section(points[i], -glm::cross(y, z), z, r, r, r, 2, n));
      }
      Loft(
          mesh, rings, LoftCaps{p.value("capStart", true), p.value("capEnd", true)},
          [&](int ring, int) { return Shade(colour, ring % 2 ? -0.05f : 0.0f); }, material);
    } else if (op == "extrude") {
      std::vector<glm::vec2> outline;
      for (auto& q : p.at("outline")) outline.push_back(V2(q));
      auto depth = p.value("depth", json::array({-0.01, 0.01}));
      // `face` has its own fallback and does not follow `colour`, so a part that sets only
      // `colour` still gets iron for its face colour.
      Extrude(mesh, outline, depth[0], depth[1], p.value("bevel", 0.0f), colour, Colour(p, "face", "iron"), material);
    } else if (op == "sphere") {
      Icosphere(mesh, V3Or(p, "centre", glm::vec3(0)), p.value("radius", 0.1f), p.value("level", 1), colour, material);
    } else if (op == "loft") {
      std::vector<Ring> rings;
      int n = p.value("segments", 8);
      for (auto& r : p.at("rings")) {
        glm::vec3 at = V3(r.at("at"));
        float w = r.at("w");
        // Missing sizes fall back in a chain: `f` takes `w`, and `b` takes `f`, or `w` if that is
        // missing too. A ring with w 0.2 and f 0.1 therefore has b 0.1.
        rings.push_back(Section(at, glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), w, r.value("f", w),
                                r.value("b", r.value("f", w)), r.value("e", 2.0f), n));
      }
      auto bands = p.value("bands", json::array());
      // Bands work by ring as in the lathe, but the plain shading alternates by side, which gives
      // lengthwise strips.
      Loft(
          mesh, rings,
          LoftCaps{p.value("capStart", true), p.value("capEnd", true), p.value("bulgeStart", 0.0f),
                   p.value("bulgeEnd", 0.0f)},
          [&](int ring, int s) {
            for (auto& b : bands)
              if (ring == b.at(0).get<int>()) return c_.ColourOf(b.at(1));
            return Shade(colour, s % 2 ? -0.03f : 0.0f);
          },
          material);
    } else if (op == "grid") {
      MakeGrid(mesh, p, material);
    } else if (op == "rock") {
      // Remembers where the rock starts, so that the displacing and flattening below leave earlier
      // vertices of the mesh alone.
      int first = mesh.VertexCount();
      int firstTri = static_cast<int>(mesh.triangles.size());
      Icosphere(mesh, glm::vec3(0), p.value("radius", 0.5f), p.value("level", 1), colour, material);
      float rough = p.value("rough", 0.25f);
      uint32_t seed = seed_ + p.value("seed", 0u);
      float radius = p.value("radius", 0.5f);
      // Points move only along their own direction from the centre. Dividing the frequency by the
      // radius and multiplying the push by it makes a rock of twice the radius the same shape at
      // twice the size.
      Displace(mesh, first, -1, [&](glm::vec3 q) {
        return glm::normalize(q) * (Fractal3(q * (2.5f / radius), seed, 3) * rough * radius);
      });
      // Flatten the underside so rocks sit on the ground.
      for (int v = first; v < mesh.VertexCount(); ++v)
        mesh.positions[v].y = std::max(mesh.positions[v].y, -radius * p.value("sink", 0.3f));
      (void)firstTri;
    } else if (op == "blade") {
      MakeBlade(mesh, p, colour, material);
    } else {
      throw std::runtime_error("unknown part " + op);
    }
  }

  /// A ground tile in the xz plane: a grid of cells whose inner points rise and fall with noise while the
  /// border stays at height 0, so tiles laid side by side meet.
  void MakeGrid(Mesh& mesh, const json& p, int material) {
    glm::vec2 size(p.at("size")[0].get<float>(), p.at("size")[1].get<float>());
    int nx = p.at("cells")[0], nz = p.at("cells")[1];
    float height = p.value("height", 0.1f), scale = p.value("frequency", 0.35f);
    glm::vec4 colour = Colour(p, "colour", "grass");
    uint32_t seed = seed_ + p.value("seed", 0u);
    // With a fade, the sheet is opaque at its heart and thins to nothing at its border (the share of the way in
    // from the border to the heart over which it does so), so no edge of it is ever seen.
    float fade = p.value("fade", 0.0f);
    // Opacity is one value per vertex, so vertices already in the mesh are filled in as fully
    // opaque before the loop adds one value for each new vertex.
    if (fade > 0) mesh.opacity.resize(static_cast<size_t>(mesh.VertexCount()), 1.0f);
    std::vector<int> ids;
    Random jitter(seed);
    for (int z = 0; z <= nz; ++z)
      for (int x = 0; x <= nx; ++x) {
        if (fade > 0) {
          float u = x / static_cast<float>(nx), w = z / static_cast<float>(nz);
          // The distance to the nearest border is doubled to run from 0 at the border to 1 at the
          // heart, then divided by the fade. With fade 0.5, a point an eighth of the way in gives
          // 0.125 * 2 / 0.5 = 0.5, and the curve below keeps that at 0.5.
          float in = glm::clamp(std::min(std::min(u, 1 - u), std::min(w, 1 - w)) * 2.0f / fade, 0.0f, 1.0f);
          mesh.opacity.push_back(in * in * (3 - 2 * in));
        }
        bool border = x == 0 || z == 0 || x == nx || z == nz;
        glm::vec3 q((x / static_cast<float>(nx) - 0.5f) * size.x, 0, (z / static_cast<float>(nz) - 0.5f) * size.y);
        if (!border) {
          // A shift of at most 0.3 of a cell leaves neighbours in a row at least 0.4 of a cell
          // apart, so they cannot swap places. Border points are not shifted, which keeps the
          // tile's outline exact.
          q.x += jitter.Range(-0.3f, 0.3f) * size.x / nx;
          q.z += jitter.Range(-0.3f, 0.3f) * size.y / nz;
          q.y = Fractal3(q * scale, seed, 3) * height;
        }
        ids.push_back(mesh.AddVertex(q));
      }
    // Vertices are stored row by row with nx + 1 in each row: for nx = 4, at(2, 1) is entry 1 * 5
    // + 2 = 7.
    auto at = [&](int x, int z) { return ids[static_cast<size_t>(z) * (nx + 1) + x]; };
    for (int z = 0; z < nz; ++z)
      for (int x = 0; x < nx; ++x) {
        // Alternate the diagonal so the facets do not line up in stripes.
        if ((x + z) % 2 == 0) {
          // All four triangles, in both diagonal cases, are wound counter-clockwise seen from
          // above, so they face +y. Keep that order when changing the split.
          mesh.AddTriangle(at(x, z), at(x, z + 1), at(x + 1, z + 1), colour, material);
          mesh.AddTriangle(at(x, z), at(x + 1, z + 1), at(x + 1, z), colour, material);
        } else {
          mesh.AddTriangle(at(x, z), at(x, z + 1), at(x + 1, z), colour, material);
          mesh.AddTriangle(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1), colour, material);
        }
      }
  }

  /// A blade along +y: a hexagonal section (edges at +-x, flats facing +-z) narrowing to a point.
  void MakeBlade(Mesh& mesh, const json& p, glm::vec4 flatColour, int material) {
    float length = p.at("length"), width = p.at("width"), thick = p.value("thickness", 0.01f);
    float tip = p.value("tip", 0.12f), base = p.value("base", 0.0f), taper = p.value("taper", 0.85f);
    glm::vec4 edge = Colour(p, "edge", "steel");
    // Three rings: at the base, halfway, and where the point begins. Length 1, tip 0.12 and base 0
    // give heights 0, 0.44 and 0.88, and taper 0.85 gives 1, 0.925 and 0.85 of the width.
    std::vector<float> ys = {base, base + (length - tip - base) * 0.5f, length - tip};
    std::vector<float> ws = {width, width * (1 + taper) * 0.5f, width * taper};
    std::vector<Ring> rings;
    for (size_t i = 0; i < ys.size(); ++i) {
      float w = ws[i], t = thick;
      // `width` and `thickness` are half measures, since the section reaches from -w to w and from
      // -t to t. The thickness stays the same up to the last ring.
      rings.push_back({{w, ys[i], 0},
                       {w * 0.3f, ys[i], t},
                       {-w * 0.3f, ys[i], t},
                       {-w, ys[i], 0},
                       {-w * 0.3f, ys[i], -t},
                       {w * 0.3f, ys[i], -t}});
    }
    // The ring order above runs counter-clockwise seen from +y.
    for (auto& r : rings) std::reverse(r.begin(), r.end());
    // After the reversal, sides 0 and 3 are the flats (facing -z and +z) and the other four are
    // the ground edges, hence the test on s % 3. The far end gets no cap because the point closes
    // it below.
    auto ids = Loft(
        mesh, rings, LoftCaps{true, false},
        [&](int, int s) {
          return s % 3 != 0 ? Shade(edge, s < 3 ? 0.06f : -0.02f) : Shade(flatColour, s < 3 ? 0.0f : -0.06f);
        },
        material);
    int point = mesh.AddVertex(glm::vec3(0, length, 0));
    auto& last = ids.back();
    for (int s = 0; s < 6; ++s) {
      bool edgeFace = s % 3 != 0;
      mesh.AddTriangle(last[s], last[(s + 1) % 6], point, edgeFace ? edge : Shade(flatColour, 0.04f), material);
    }
  }
};

}  // namespace

void BuildPropModel(Context& c, const std::string& name, const std::string& modelJson, GltfDocument& doc,
                    int parentNode) {
  json model = json::parse(modelJson);
  Mesh mesh;
  std::map<std::string, int> materials;
  // Parts that name the same material share one entry of the document, including parts of child
  // pieces. An unlisted name still gets a material, with the default settings.
  auto materialFor = [&](const json& part) {
    std::string m = part.value("material", std::string("Default"));
    auto it = materials.find(m);
    if (it != materials.end()) return it->second;
    GltfMaterial mat{m};
    if (m == "Glow") mat.emissive = glm::vec3(1.0f);
    if (m == "Glass") mat.blend = true;
    if (m == "Fog") {
      mat.blend = true;
      mat.doubleSided = true;
      // The vertex colours' alpha names tint regions, so a fog's see-through share is the material's own: faint
      // enough that sheets laid one over another thicken it toward the middle.
      mat.baseColour = glm::vec4(1, 1, 1, 0.16f);
      mat.emissive = glm::vec3(0.18f, 0.22f, 0.28f);
    }
    if (m == "Leaves") mat.doubleSided = true;
    int index = doc.AddMaterial(mat);
    materials[m] = index;
    return index;
  };
  // The name is the seed, so renaming a model changes its scattered colours and noise.
  PartBuilder builder(c, static_cast<uint32_t>(HashText(name)));
  for (auto& part : model.at("parts")) builder.Add(mesh, part, materialFor(part));
  doc.meshes.push_back(GltfMesh{name, std::move(mesh), model.value("flatFaces", false)});
  GltfNode node;
  node.name = name;
  node.parent = parentNode;
  // The document may already hold other models, so the index comes from its current size.
  node.mesh = static_cast<int>(doc.meshes.size()) - 1;
  int self = doc.AddNode(node);
  // Moving pieces (a lid, a gate wing) are child nodes turning about their pivot.
  json children = model.value("children", json::object());
  for (auto& [childName, child] : children.items()) {
    Mesh childMesh;
    glm::vec3 pivot = V3Or(child, "pivot", glm::vec3(0));
    for (auto& part : child.at("parts")) builder.Add(childMesh, part, materialFor(part));
    // Child parts are written in the model's space. Taking the pivot off here and giving it to the
    // node as its translation leaves them in place at rest: with pivot (0, 0.5, 0), a point at
    // height 0.6 is stored at 0.1 and lifted back to 0.6. A rotation of the node then turns about
    // the pivot.
    childMesh.Transform(glm::translate(glm::mat4(1.0f), -pivot));
    doc.meshes.push_back(GltfMesh{childName, std::move(childMesh), model.value("flatFaces", false)});
    GltfNode n;
    n.name = childName;
    n.parent = self;
    n.translation = pivot;
    n.mesh = static_cast<int>(doc.meshes.size()) - 1;
    doc.AddNode(n);
  }
  for (auto& clip : model.value("clips", json::array())) {
    GltfAnimation anim;
    anim.name = clip.at("name");
    anim.loop = clip.value("loop", false);
    for (auto& [target, keys] : clip.at("nodes").items()) {
      GltfChannel ch;
      // Nodes are looked up by name, so this must come after the children are added. The model's
      // points are added later and cannot be found here.
      ch.node = doc.FindNode(target);
      if (ch.node < 0) throw std::runtime_error("clip " + anim.name + " moves a node that does not exist: " + target);
      ch.path = ChannelPath::Rotation;
      glm::quat previous(1, 0, 0, 0);
      for (auto& k : keys) {
        ch.times.push_back(k.at(0));
        glm::quat q = EulerXYZ(V3(k.at(1)));
        // q and -q are the same rotation, but blending between keys of opposite sign takes the
        // long way round. Going from 0 to 270 degrees therefore plays as a 90 degree turn
        // backwards; a longer turn needs keys in between.
        if (glm::dot(q, previous) < 0) q = -q;
        previous = q;
        // glTF stores x, y, z, w, while the glm constructor used above takes w first.
        ch.values.emplace_back(q.x, q.y, q.z, q.w);
      }
      anim.channels.push_back(ch);
    }
    doc.animations.push_back(anim);
  }
  // Kept in a named variable because items() refers to the object it walks over.
  json points = model.value("points", json::object());
  for (auto& [pointName, at] : points.items()) {
    GltfNode point;
    point.name = pointName;
    point.parent = self;
    point.translation = V3(at);
    doc.AddNode(point);
  }
}

// A `material` key in a part has no effect here.
Mesh MakeParts(Context& c, const std::string& partsJson, uint32_t seed) {
  Mesh mesh;
  PartBuilder builder(c, seed);
  for (auto& part : json::parse(partsJson)) builder.Add(mesh, part, 0);
  return mesh;
}

void BuildProps(Context& c) {
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::directory_iterator(c.Recipe("props")))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes the models come out in the same order on
  // every machine.
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    json doc = json::parse(c.ReadText(file.string()));
    for (auto& [name, model] : doc.at("models").items()) {
      try {
        GltfDocument out;
        // A file may mark all of its models for the shared layout (weapons, drawn in every hand of a fight).
        json marked = model;
        // Set on a copy and only ever switched on, so a file without the mark leaves a model's own
        // `flatFaces` as it is.
        if (doc.value("flatFaces", false)) marked["flatFaces"] = true;
        BuildPropModel(c, name, marked.dump(), out, -1);
        out.Save(c.Output(model.at("file").get<std::string>()));
      } catch (const std::exception& e) {
        // Names the file and model, since the inner error often tells only which key or part
        // failed.
        throw std::runtime_error(file.filename().string() + ": " + name + ": " + e.what());
      }
    }
  }
}

}  // namespace art
