// Every point where a hero or an NPC of a world build appears stands on ground that the world's navigation mesh
// covers: the solid colliders of the master scene (with the templates it and the world build bring) are baked as
// the running game bakes them, and each point is looked for on that mesh. The boss fogs of the world's fog registry
// count too: where a hero stands to use one, where the fight puts the hero and the boss, and where a boss's
// companions are called up; and so do the spawn and patrol points of the NPC layout that the world build places, and
// its chests and loose loot, which stand on the ground rather than anywhere over it.
#include <fmt/core.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/content.hpp"
#include "engine/assets/content_checks.hpp"
#include "engine/assets/json_nodes.hpp"
#include "engine/core/math.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/world/ai/ai_models.hpp"
#include "game/world/ai/boss_brains.hpp"

namespace {

using engine::json::Node;
using engine::json::Report;

/// How far a point may lie above the mesh (a teleport point is the body's centre), below it, and beside it.
constexpr float kAbove = 2.5f;
constexpr float kBelow = 0.6f;
constexpr float kBeside = 1.0f;
/// How far a chest's or loose loot's foot may lie off the mesh, which follows the ground only roughly.
constexpr float kBoxOffGround = 0.4f;

struct Triangles {
  std::vector<engine::Vec3> vertices;
  std::vector<std::uint32_t> indices;

  void Add(const engine::Mat4& to, const std::vector<engine::Vec3>& points, const std::vector<std::uint32_t>& tris) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    for (auto& p : points) vertices.push_back(engine::Vec3(to * engine::Vec4(p, 1)));
    for (auto i : tris) indices.push_back(first + i);
  }
  void Box(const engine::Mat4& to, engine::Vec3 centre, engine::Vec3 size) {
    engine::Vec3 h = size * 0.5f;
    std::vector<engine::Vec3> corners;
    for (int i = 0; i < 8; ++i)
      corners.push_back(centre + engine::Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    // Each face wound to face outward.
    Add(to, corners,
        {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 1, 3, 7, 1, 7, 5, 0, 4, 6, 0, 6, 2, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1});
  }
};

engine::Vec3 Floats(const Node& object, const char* key, engine::Vec3 fallback) {
  if (!object.contains(key) || !object[key].is_array() || object[key].size() != 3) return fallback;
  const Node& a = object[key];
  if (!a[0].is_number() || !a[1].is_number() || !a[2].is_number()) return fallback;
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

std::optional<Node> ReadNode(const std::string& path) {
  if (!engine::Content::Exists(path)) return std::nullopt;
  auto text = engine::Content::Read(path);
  if (!text) return std::nullopt;
  Node node = Node::parse(*text, nullptr, false);
  if (node.is_discarded()) return std::nullopt;
  return node;
}

/// Gathers the solid colliders of an object and its children (and of the template it names) in world space.
void Gather(const Node& object, const engine::Mat4& parent, Triangles& out, int depth) {
  if (!object.is_object() || depth > 8) return;
  if (object.contains("active") && object["active"].is_boolean() && !object["active"].get<bool>()) return;
  engine::Mat4 to = parent * glm::translate(engine::Mat4(1), Floats(object, "position", engine::Vec3(0))) *
                    glm::mat4_cast(engine::Euler(Floats(object, "rotation", engine::Vec3(0)))) *
                    glm::scale(engine::Mat4(1), Floats(object, "scale", engine::Vec3(1)));
  if (object.contains("template") && object["template"].is_string())
    if (auto made = ReadNode(object["template"].get<std::string>())) Gather(*made, to, out, depth + 1);
  if (object.contains("components") && object["components"].is_array())
    for (const Node& component : object["components"]) {
      if (!component.is_object()) continue;
      const std::string type = component.value("type", std::string());
      const Node fields = component.contains("fields") ? component["fields"] : Node::object();
      if (!fields.is_object() || fields.value("isTrigger", false)) continue;
      if (component.contains("enabled") && component["enabled"].is_boolean() && !component["enabled"].get<bool>())
        continue;
      if (type == "BoxCollider") {
        out.Box(to, Floats(fields, "center", engine::Vec3(0)), Floats(fields, "size", engine::Vec3(1)));
      } else if (type == "MeshCollider" && fields.contains("mesh") && fields["mesh"].is_string()) {
        std::string error;
        if (auto mesh = engine::CollisionMesh::LoadResource(fields["mesh"].get<std::string>(), error))
          out.Add(to, mesh->vertices, mesh->indices);
      }
    }
  if (object.contains("children") && object["children"].is_array())
    for (const Node& child : object["children"]) Gather(child, to, out, depth + 1);
}

/// Whether the first surface straight above a point faces up: the point lies inside a rise or under the ground,
/// where the open floor the bake finds beneath a hollow hill is no place to stand.
bool Buried(const Triangles& ground, const engine::Vec3& point) {
  float nearest = 1e30f;
  bool facingUp = false;
  for (std::size_t t = 0; t + 2 < ground.indices.size(); t += 3) {
    const engine::Vec3& a = ground.vertices[ground.indices[t]];
    const engine::Vec3& b = ground.vertices[ground.indices[t + 1]];
    const engine::Vec3& c = ground.vertices[ground.indices[t + 2]];
    engine::Vec3 normal = glm::cross(b - a, c - a);
    if (std::fabs(normal.y) < 1e-6f) continue;  // a wall is never straight above
    // Barycentric weights of the point in the triangle seen from above.
    float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    float u = ((b.z - c.z) * (point.x - c.x) + (c.x - b.x) * (point.z - c.z)) / d;
    float v = ((c.z - a.z) * (point.x - c.x) + (a.x - c.x) * (point.z - c.z)) / d;
    if (u < 0 || v < 0 || u + v > 1) continue;
    float y = u * a.y + v * b.y + (1 - u - v) * c.y;
    if (y <= point.y + 0.05f || y >= nearest) continue;
    nearest = y;
    facingUp = normal.y > 0;
  }
  return facingUp;
}

void CheckPoint(Report& report, const std::string& place, const engine::Vec3& point, const std::string& scene,
                const Triangles& ground, const char* file = "data/worlds.json") {
  engine::NavMeshHit hit;
  bool found = engine::NavMesh::SamplePosition(point, hit, kAbove + kBeside);
  float beside = std::hypot(hit.position.x - point.x, hit.position.z - point.z);
  float above = point.y - hit.position.y;
  if (!found || beside > kBeside || above > kAbove || above < -kBelow)
    report.Add(file, place,
               fmt::format("({:.2f}, {:.2f}, {:.2f}) has no ground with navigation mesh under it in {}", point.x,
                           point.y, point.z, scene));
  else if (Buried(ground, hit.position))
    report.Add(file, place,
               fmt::format("({:.2f}, {:.2f}, {:.2f}) lies under the ground of {}", point.x, point.y, point.z, scene));
}

/// The fight model of an NPC template, or 0 when the NPC data has no such key.
int FightModelOf(const std::string& key) {
  auto npcs = ReadNode("data/npc_constructor.json");
  if (!npcs || !npcs->contains("NPC") || !(*npcs)["NPC"].is_array()) return 0;
  for (const Node& npc : (*npcs)["NPC"])
    if (npc.is_object() && npc.value("Key", std::string()) == key) return npc.value("FightModel", 0);
  return 0;
}

/// The boss fogs under an object of a fog registry template: where their use stands and where their fight puts
/// the hero, the boss and its companions.
void CheckFogs(Report& report, const std::string& file, const Node& object, const engine::Mat4& parent,
               const std::string& scene, int depth) {
  if (!object.is_object() || depth > 8) return;
  engine::Mat4 to = parent * glm::translate(engine::Mat4(1), Floats(object, "position", engine::Vec3(0))) *
                    glm::mat4_cast(engine::Euler(Floats(object, "rotation", engine::Vec3(0)))) *
                    glm::scale(engine::Mat4(1), Floats(object, "scale", engine::Vec3(1)));
  const std::string name = object.value("name", std::string("?"));
  auto at = [&](const std::string& what, const engine::Vec3& point) {
    engine::NavMeshHit hit;
    bool found = engine::NavMesh::SamplePosition(point, hit, kAbove + kBeside);
    float beside = std::hypot(hit.position.x - point.x, hit.position.z - point.z);
    float above = point.y - hit.position.y;
    if (!found || beside > kBeside || above > kAbove || above < -kBelow)
      report.Add(file, name + "." + what,
                 fmt::format("({:.2f}, {:.2f}, {:.2f}) has no ground with navigation mesh under it in {}", point.x,
                             point.y, point.z, scene));
  };
  if (object.contains("components") && object["components"].is_array())
    for (const Node& component : object["components"]) {
      if (!component.is_object() || component.value("type", std::string()) != "InteractiveBossFight") continue;
      const Node fields = component.contains("fields") ? component["fields"] : Node::object();
      if (!fields.is_object()) continue;
      at("position", engine::Vec3(to * engine::Vec4(0, 0, 0, 1)));
      at("Ppos", Floats(fields, "Ppos", engine::Vec3(0)));
      const std::string boss = fields.value("bossKey", std::string());
      if (boss.empty()) continue;
      at("Bpos", Floats(fields, "Bpos", engine::Vec3(0)));
      at("EndPointBoss", Floats(fields, "EndPointBoss", engine::Vec3(0)));
      if (FightModelOf(boss) == static_cast<int>(AI_Models::LC))
        for (int i = 0; i < 2; ++i) at(AI_LC::kCompanionKeys[i], AI_LC::kCompanionSpots[i]);
    }
  if (object.contains("children") && object["children"].is_array())
    for (const Node& child : object["children"]) CheckFogs(report, file, child, to, scene, depth + 1);
}

/// Entry `layout` of the array `key` of a data file: nothing when the file, the array or an object at that place is
/// missing.
std::optional<Node> LayoutEntry(const char* file, const char* key, int layout) {
  auto read = ReadNode(file);
  if (!read || !read->contains(key) || !(*read)[key].is_array()) return std::nullopt;
  Node& all = (*read)[key];
  if (layout < 0 || layout >= static_cast<int>(all.size()) || !all[static_cast<std::size_t>(layout)].is_object())
    return std::nullopt;
  return std::move(all[static_cast<std::size_t>(layout)]);
}

/// The spawn and patrol points of the NPC layout a world build places.
void CheckLayout(Report& report, int layout, const std::string& scene, const Triangles& ground) {
  const char* file = "data/npc_layouts.json";
  auto entry = LayoutEntry(file, "NPCBdata", layout);
  if (!entry) return;
  const Node& placed = *entry;
  const std::string place = fmt::format("NPCBdata[{}]", layout);
  if (placed.contains("npcPosition") && placed["npcPosition"].is_array())
    for (std::size_t i = 0; i < placed["npcPosition"].size(); ++i)
      CheckPoint(report, fmt::format("{}.npcPosition[{}]", place, i),
                 Floats(placed["npcPosition"][i], "_P", engine::Vec3(0)), scene, ground, file);
  if (placed.contains("PatrolPoints") && placed["PatrolPoints"].is_array())
    for (std::size_t i = 0; i < placed["PatrolPoints"].size(); ++i) {
      const Node& route = placed["PatrolPoints"][i];
      if (!route.is_object() || !route.contains("PatrolPoints") || !route["PatrolPoints"].is_array()) continue;
      for (std::size_t k = 0; k < route["PatrolPoints"].size(); ++k) {
        const Node& at = route["PatrolPoints"][k];
        if (!at.is_array() || at.size() != 3 || !at[0].is_number() || !at[1].is_number() || !at[2].is_number())
          continue;
        CheckPoint(report, fmt::format("{}.PatrolPoints[{}][{}]", place, i, k),
                   engine::Vec3(at[0].get<float>(), at[1].get<float>(), at[2].get<float>()), scene, ground, file);
      }
    }
}

/// The chests and loose loot of the box layout a world build places: each stands on the ground, its origin (the foot
/// of its model) neither floating over it nor sunk into it.
void CheckBoxes(Report& report, int layout, const std::string& scene) {
  const char* file = "data/boxes.json";
  auto entry = LayoutEntry(file, "worldOfBoxes", layout);
  if (!entry) return;
  const Node& placed = *entry;
  if (!placed.contains("intBoxContainers") || !placed["intBoxContainers"].is_array()) return;
  for (std::size_t i = 0; i < placed["intBoxContainers"].size(); ++i) {
    const Node& box = placed["intBoxContainers"][i];
    const std::string place =
        fmt::format("worldOfBoxes[{}].intBoxContainers[{}] ({})", layout, i, box.value("sKey", std::string("?")));
    engine::Vec3 point = Floats(box, "position", engine::Vec3(0));
    engine::NavMeshHit hit;
    bool found = engine::NavMesh::SamplePosition(point, hit, kAbove + kBeside);
    float beside = std::hypot(hit.position.x - point.x, hit.position.z - point.z);
    float above = point.y - hit.position.y;
    if (!found || beside > kBeside)
      report.Add(file, place,
                 fmt::format("({:.2f}, {:.2f}, {:.2f}) has no ground with navigation mesh under it in {}", point.x,
                             point.y, point.z, scene));
    else if (std::fabs(above) > kBoxOffGround)
      report.Add(file, place,
                 fmt::format("({:.2f}, {:.2f}, {:.2f}) stands {:.2f} m {} the ground of {} (at {:.2f})", point.x,
                             point.y, point.z, std::fabs(above), above > 0 ? "above" : "below", scene, hit.position.y));
  }
}

void Check(Report& report) {
  const char* file = "data/worlds.json";
  auto text = engine::Content::Exists(file) ? engine::Content::Read(file) : std::nullopt;
  if (!text) return;
  Report quiet;  // the worlds rule reports what is wrong with the file itself
  WorldsData worlds;
  if (!engine::json::Read(worlds, *text, file, quiet)) return;
  for (std::size_t w = 0; w < worlds.worldBuilds.size(); ++w) {
    const WorldBuild& world = worlds.worldBuilds[w];
    auto scene = ReadNode("scenes/" + world.MasterScene + ".json");
    if (!scene || !scene->contains("objects") || !(*scene)["objects"].is_array()) continue;
    Triangles ground;
    for (const Node& object : (*scene)["objects"]) Gather(object, engine::Mat4(1), ground, 0);
    for (const std::string& extra : {world.GlobalFogMaster, world.authorCheckPoint})
      if (!extra.empty())
        if (auto made = ReadNode(extra)) Gather(*made, engine::Mat4(1), ground, 0);
    const std::string place = fmt::format("worldBuilds[{}]", w);
    if (ground.indices.empty() || !engine::NavMesh::BakeTriangles(ground.vertices, ground.indices)) {
      report.Add(file, place, fmt::format("{} has no walkable ground", world.MasterScene));
      continue;
    }
    for (std::size_t i = 0; i < worlds.TeleportPointData.size(); ++i)
      if (worlds.TeleportPointData[i].world == static_cast<int>(w))
        CheckPoint(report, fmt::format("TeleportPointData[{}]", i), worlds.TeleportPointData[i].position,
                   world.MasterScene, ground);
    for (std::size_t i = 0; i < world.pointsForPlayerJoin.size(); ++i)
      CheckPoint(report, fmt::format("{}.pointsForPlayerJoin[{}]", place, i), world.pointsForPlayerJoin[i],
                 world.MasterScene, ground);
    for (std::size_t i = 0; i < world.entityEntry.size(); ++i)
      CheckPoint(report, fmt::format("{}.entityEntry[{}] ({})", place, i, world.entityEntry[i].guid),
                 world.entityEntry[i].position, world.MasterScene, ground);
    if (world.trackEntities) CheckLayout(report, world.sceneBuildEntities, world.MasterScene, ground);
    if (world.trackBoxes) CheckBoxes(report, world.sceneBuildBoxes, world.MasterScene);
    if (!world.GlobalFogMaster.empty())
      if (auto fogs = ReadNode(world.GlobalFogMaster))
        CheckFogs(report, world.GlobalFogMaster, *fogs, engine::Mat4(1), world.MasterScene, 0);
  }
  engine::NavMesh::Clear();
}

}  // namespace

TARNMAIN_CONTENT_CHECK(WorldGround, Check);
