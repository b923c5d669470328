/*
 * Turns collider components into Bullet collision shapes and answers geometric questions about
 * them. `Describe` boils a component's fields and its object's scale down to a `ShapeSpec`, and
 * `MakeShape` builds the Bullet shape from that, with a `MeshData` beside it for meshes and hulls.
 * The closest-point code then works from the spec, the mesh data and the pose held in the `Body`.
 * `Collider` methods that need the shape call `World::Refresh` first and fall back to a plain
 * answer when it returns false. Setters and the shapes' `Fields` build nothing themselves: they
 * store values and call `ShapeChanged`, which marks the record stale.
 */
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/object.hpp"

namespace engine {

namespace physics_detail {

/// Triangles shared by every collider of one mesh, or the hull of one convex collider.
struct MeshData {
  // Set for triangle meshes only; a hull leaves this, `array` and `bvh` null. The member order
  // matters: the tree points into `array`, which points into the mesh, and members are destroyed
  // in reverse, so each goes before what it reads.
  std::shared_ptr<const CollisionMesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
  /// The hull's outward planes (normal, distance), in the shape's frame.
  std::vector<Vec4> planes;
};

btVector3 ToBtVector(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBtVector(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet's quaternion constructor takes w last.
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Finds or builds the Bullet tree for a mesh. The tree holds unscaled triangles, so colliders with
// different scales can share it; `MakeShape` adds the scale in a wrapper. The cache holds weak
// pointers, so a tree dies with its last user. The mesh must have at least one vertex, which
// `Describe` checks.
std::shared_ptr<MeshData> SharedTriangles(const std::shared_ptr<const CollisionMesh>& mesh) {
  static std::map<const CollisionMesh*, std::weak_ptr<MeshData>> cache;
  if (auto found = cache.find(mesh.get()); found != cache.end()) {
    // Living data keeps its mesh alive, so that address cannot pass to another mesh meanwhile.
    // Once the data has expired the lock fails, and a new mesh at the same address gets its own
    // tree.
    if (auto data = found->second.lock(); data && data->mesh == mesh) return data;
  }
  // Each miss sweeps out dead entries, so the map does not grow with every mesh ever loaded.
  std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
  auto data = std::make_shared<MeshData>();
  data->mesh = mesh;
  // The mesh is immutable and kept alive by `data`, so Bullet may read its arrays in place.
  data->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(mesh->TriangleCount()), reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh->indices.data())),
      3 * static_cast<int>(sizeof(int)), static_cast<int>(mesh->vertices.size()),
      const_cast<float*>(&mesh->vertices[0].x), static_cast<int>(sizeof(Vec3)));
  data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  cache[mesh.get()] = data;
  return data;
}

// Builds a convex hull with the scale already in its points, so the result belongs to one
// collider. Returns null and leaves `meshData` as it was when the points span no volume.
std::unique_ptr<btCollisionShape> MakeHull(const ShapeSpec& spec, std::shared_ptr<MeshData>& meshData) {
  std::vector<btVector3> points;
  points.reserve(spec.mesh->vertices.size());
  for (const Vec3& v : spec.mesh->vertices) points.push_back(ToBt(v * spec.meshScale));
  btConvexHullComputer computer;
  // The two zeros ask for no shrinking: the hull passes through the outermost points.
  computer.compute(&points[0].x(), sizeof(btVector3), static_cast<int>(points.size()), 0, 0);
  // Fewer than four corners or faces cannot enclose a volume, as with points that lie on one line.
  if (computer.vertices.size() < 4 || computer.faces.size() < 4) return nullptr;
  auto data = std::make_shared<MeshData>();
  // The mean of the corners lies inside a convex hull, which makes it a reference for telling
  // outward from inward.
  btVector3 centroid(0, 0, 0);
  for (int i = 0; i < computer.vertices.size(); ++i) centroid += computer.vertices[i];
  centroid /= static_cast<btScalar>(computer.vertices.size());
  for (int f = 0; f < computer.faces.size(); ++f) {
    const btConvexHullComputer::Edge* edge = &computer.edges[computer.faces[f]];
    btVector3 a = computer.vertices[edge->getSourceVertex()];
    btVector3 b = computer.vertices[edge->getTargetVertex()];
    btVector3 c = computer.vertices[edge->getNextEdgeOfFace()->getTargetVertex()];
    btVector3 normal = (b - a).cross(c - a);
    // A sliver face has hardly any cross product to normalize, so it adds no plane.
    if (normal.length2() < 1e-12f) continue;
    normal.normalize();
    // Flip before taking the distance, so that `dot(normal, p) - w` is positive only outside. For
    // a face at x = 0.5 the plane is (1, 0, 0, 0.5), and a point at x = 0.7 gives 0.2: outside.
    if (normal.dot(centroid - a) > 0) normal = -normal;
    data->planes.push_back({normal.x(), normal.y(), normal.z(), normal.dot(a)});
  }
  auto hull = std::make_unique<btConvexHullShape>(&computer.vertices[0].x(), computer.vertices.size(),
                                                  static_cast<int>(sizeof(btVector3)));
  // Bullet pads a hull by its margin; a small one keeps the shape within a millimetre or so of the
  // planes above.
  hull->setMargin(0.001f);
  meshData = std::move(data);
  return hull;
}

/// The point of triangle abc nearest to p.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Tests which feature of the triangle p lies nearest to: corner a, corner b, edge ab, corner c,
  // edge ac, edge bc, and last the face. The first match returns.
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // The fraction along ab is d1 / (d1 - d3). With a = (0,0,0), b = (2,0,0), c = (0,2,0) and p =
  // (0.5,-1,0), d1 is 1 and d3 is -3, so the fraction is 0.25 and the answer (0.5,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // No corner or edge matched, so p projects into the face, and va, vb and vc are the unnormalized
  // barycentric weights.
  float denominator = 1.0f / (va + vb + vc);
  return a + ab * (vb * denominator) + ac * (vc * denominator);
}

struct NearestTriangle : btTriangleCallback {
  const Body* body;
  Vec3 point;
  Vec3 best{0};
  // Kept across calls, so the widening searches of `ClosestOnMesh` can report a triangle again
  // without harm.
  float bestDistance = std::numeric_limits<float>::infinity();
  void processTriangle(btVector3* triangle, int, int) override {
    Vec3 corners[3];
    for (int i = 0; i < 3; ++i)
      corners[i] = body->origin + Rotate(body->rotation, FromBt(triangle[i]) * body->spec.meshScale);
    Vec3 candidate = ClosestOnTriangle(point, corners[0], corners[1], corners[2]);
    float distance = glm::length(candidate - point);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
};

Vec3 ClosestOnMesh(const Body& body, const Vec3& point) {
  btBvhTriangleMeshShape* bvh = body.meshData ? body.meshData->bvh.get() : nullptr;
  if (!bvh) return point;
  Vec3 scale = glm::abs(body.spec.meshScale);
  // The smallest scale decides how far to search in mesh units. With scale (1, 2, 0.5) a world
  // radius of 0.5 needs a half size of 1, which covers 0.5 along z and more along x and y. The
  // floor keeps the division finite.
  float minScale = std::max(std::min({scale.x, scale.y, scale.z}), 1e-6f);
  Vec3 local = Rotate(Inverse(body.rotation), point - body.origin) / body.spec.meshScale;
  btVector3 meshMin, meshMax;
  bvh->getAabb(btTransform::getIdentity(), meshMin, meshMax);
  Vec3 low = FromBt(meshMin), high = FromBt(meshMax);
  // A box of this half size around `local` holds the whole mesh, so the search below ends even
  // when nothing lies near.
  float reach = glm::length(high - low) + glm::length(glm::clamp(local, low, high) - local) + 1.0f;
  NearestTriangle nearest;
  nearest.body = &body;
  nearest.point = point;
  // Grow the searched box until it holds a triangle nearer than the box's own reach.
  for (float radius = 0.5f;; radius *= 2.0f) {
    float half = radius / minScale;
    bvh->processAllTriangles(&nearest, ToBt(local - Vec3(half)), ToBt(local + Vec3(half)));
    // A hit within `radius` is final, as anything nearer would also lie in the searched box. A
    // farther hit is not: at radius 0.5 a triangle 0.8 away may be found in the box's corner while
    // one 0.6 away lies just outside, so another round is needed.
    if (nearest.bestDistance <= radius || half >= reach) break;
  }
  return nearest.bestDistance < std::numeric_limits<float>::infinity() ? nearest.best : point;
}

Vec3 ClosestOnHull(const Body& body, const Vec3& point, bool* inside) {
  Vec3 local = Rotate(Inverse(body.rotation), point - body.origin);
  // Without planes nothing counts as inside. A point exactly on a plane does.
  bool within = !body.meshData->planes.empty();
  for (const Vec4& plane : body.meshData->planes)
    if (glm::dot(Vec3(plane), local) - plane.w > 0) within = false;
  if (inside) *inside = within;
  if (within) return point;
  // Outside the hull, the point becomes a sphere of radius 0 and GJK measures the gap between it
  // and the hull.
  btSphereShape probe(0);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  auto* hull = static_cast<const btConvexShape*>(body.shape.get());
  btGjkPairDetector detector(hull, &probe, &simplex, &depth);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = btTransform(ToBt(body.rotation), ToBt(body.origin));
  input.m_transformB = btTransform(btQuaternion::getIdentity(), ToBt(point));
  btPointCollector result;
  detector.getClosestPoints(input, result, nullptr);
  if (!result.m_hasResult) return point;
  // Bullet reports the point on the second shape, the probe, and a normal from there toward the
  // hull; walking the distance along it lands on the hull.
  return FromBt(result.m_pointInWorld + result.m_normalOnBInWorld * result.m_distance);
}

}  // namespace

// Reads only the fields and the object's scale, not its position or rotation. Sizes use the
// scale's magnitude, while offsets keep its sign, so a mirrored object carries its center to the
// other side.
ShapeSpec Describe(const Collider& collider) {
  ShapeSpec spec;
  const Object& object = collider.GetObject();
  Vec3 scale = object.LossyScale();
  Vec3 magnitude = glm::abs(scale);
  if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    spec.kind = ShapeKind::Box;
    // Size (2, 1, 0) at scale (1, -3, 1) gives half extents (1, 1.5, 0.0001): the floor keeps a
    // flat box from losing its thickness entirely.
    spec.halfExtents = glm::max(glm::abs(box->Size() * scale) * 0.5f, Vec3(1e-4f));
    spec.offset = box->Center() * scale;
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    spec.kind = ShapeKind::Sphere;
    spec.radius = std::max(std::fabs(sphere->Radius()) * std::max({magnitude.x, magnitude.y, magnitude.z}), 1e-4f);
    spec.offset = sphere->Center() * scale;
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    spec.kind = ShapeKind::Capsule;
    // `Fields` hands the direction to the visitor unclamped, so it is clamped again before it
    // indexes a vector.
    int axis = std::clamp(capsule->Direction(), 0, 2);
    float across = axis == 0   ? MaxAbs(scale.y, scale.z)
                   : axis == 1 ? MaxAbs(scale.x, scale.z)
                               : MaxAbs(scale.x, scale.y);
    spec.axis = axis;
    spec.radius = std::max(std::fabs(capsule->Radius()) * across, 1e-4f);
    // The length between the hemispheres' centers. Height 2 and radius 0.5 at scale 1 leave 1; at
    // scale (2, 1, 1) along y the radius becomes 1 and the segment 0, a sphere.
    spec.segment = std::max(std::fabs(capsule->Height()) * magnitude[axis] - 2 * spec.radius, 0.0f);
    spec.offset = capsule->Center() * scale;
  } else if (auto* controller = dynamic_cast<const CharacterController*>(&collider)) {
    spec.kind = ShapeKind::Capsule;
    spec.axis = 1;
    spec.upright = true;
    spec.radius = std::max(controller->Radius() * MaxAbs(scale.x, scale.z), 1e-4f);
    spec.segment = std::max(controller->Height() * magnitude.y - 2 * spec.radius, 0.0f);
    spec.offset = controller->Center() * scale;
  } else if (auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider)) {
    const auto& mesh = meshCollider->Mesh();
    // An empty mesh keeps the spec's defaults. The builders read the first vertex, so they must
    // not be given one.
    if (!mesh || mesh->TriangleCount() == 0 || mesh->vertices.empty()) return spec;
    spec.mesh = mesh;
    spec.meshScale = scale;
    // A trigger gets the hull even when it is not marked convex, so toggling the trigger flag can
    // change the shape itself.
    spec.kind = meshCollider->Convex() || meshCollider->IsTrigger() ? ShapeKind::ConvexHull : ShapeKind::TriangleMesh;
  }
  return spec;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeSpec& spec, std::shared_ptr<MeshData>& meshData) {
  // Cleared first, so planes or triangles of an earlier shape do not outlive a change of kind or a
  // failed hull.
  meshData.reset();
  switch (spec.kind) {
    case ShapeKind::None: return nullptr;
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(spec.halfExtents));
      // Bullet's box margin lies within the half extents, so it must stay below the thinnest one:
      // a half extent of 0.02 gets 0.01, and one of 0.08 or more gets 0.04.
      box->setMargin(std::min(0.04f, std::min({spec.halfExtents.x, spec.halfExtents.y, spec.halfExtents.z}) * 0.5f));
      return box;
    }
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(spec.radius);
    case ShapeKind::Capsule:
      // Bullet's capsules take the length without the hemispheres, which is what `segment` holds.
      if (spec.axis == 0) return std::make_unique<btCapsuleShapeX>(spec.radius, spec.segment);
      if (spec.axis == 2) return std::make_unique<btCapsuleShapeZ>(spec.radius, spec.segment);
      return std::make_unique<btCapsuleShape>(spec.radius, spec.segment);
    case ShapeKind::ConvexHull: return MakeHull(spec, meshData);
    case ShapeKind::TriangleMesh: {
      meshData = SharedTriangles(spec.mesh);
      // The scaled shape only points at the shared tree, so `meshData` has to live as long as the
      // shape does.
      return std::make_unique<btScaledBvhTriangleMeshShape>(meshData->bvh.get(), ToBt(spec.meshScale));
    }
  }
  return nullptr;
}

const std::vector<Vec4>& HullPlanes(const Body& body) {
  // A lasting empty list, so the returned reference stays valid for bodies without a hull.
  static const std::vector<Vec4> none;
  return body.spec.kind == ShapeKind::ConvexHull && body.meshData ? body.meshData->planes : none;
}

Vec3 ClosestPointOn(const Body& body, const Vec3& point, bool* inside) {
  // Stays false for a triangle mesh, which is a surface with no inside here.
  if (inside) *inside = false;
  const ShapeSpec& spec = body.spec;
  Vec3 local = Rotate(Inverse(body.rotation), point - body.origin);
  switch (spec.kind) {
    case ShapeKind::None: return point;
    case ShapeKind::Box: {
      Vec3 clamped = glm::clamp(local, -spec.halfExtents, spec.halfExtents);
      // Clamping leaves an inner point untouched, so exact equality means inside or on the
      // surface.
      if (clamped == local) {
        if (inside) *inside = true;
        return point;
      }
      return body.origin + Rotate(body.rotation, clamped);
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
      Vec3 axis{0};
      axis[spec.kind == ShapeKind::Capsule ? spec.axis : 1] = 1;
      float half = spec.kind == ShapeKind::Capsule ? spec.segment * 0.5f : 0.0f;
      // The nearest point on the capsule's middle segment; a sphere is the case of half length 0.
      // With radius 0.5, segment 1 along y and local (2, 0.2, 0), the core is (0, 0.2, 0) and the
      // answer (0.5, 0.2, 0) in the local frame.
      Vec3 core = axis * std::clamp(glm::dot(local, axis), -half, half);
      Vec3 away = local - core;
      float distance = glm::length(away);
      // Returning here also keeps the division below away from a distance of 0.
      if (distance <= spec.radius) {
        if (inside) *inside = true;
        return point;
      }
      return body.origin + Rotate(body.rotation, core + away * (spec.radius / distance));
    }
    case ShapeKind::ConvexHull: return ClosestOnHull(body, point, inside);
    case ShapeKind::TriangleMesh: return ClosestOnMesh(body, point);
  }
  return point;
}

}  // namespace physics_detail

using physics_detail::World;

Collider::Collider() : body_(std::make_unique<physics_detail::Body>(*this)) {}

Collider::~Collider() = default;

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const { return GetObject().GetComponentInParent<Rigidbody>(); }

Bounds Collider::GetBounds() const {
  // Without a usable shape the bounds are a box of size zero at the object's position.
  if (!World::Get().Refresh(*body_)) return Bounds::FromCenterExtents(GetObject().Position(), Vec3(0));
  btVector3 low, high;
  body_->shape->getAabb(body_->object->getWorldTransform(), low, high);
  Vec3 lowV(low.x(), low.y(), low.z()), highV(high.x(), high.y(), high.z());
  return {lowV, highV};
}

Vec3 Collider::ClosestPoint(const Vec3& position) const {
  if (!World::Get().Refresh(*body_)) return position;
  return physics_detail::ClosestPointOn(*body_, position);
}

bool Collider::InWorld() const { return body_->Live(); }

void Collider::Triangulate(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) const {
  if (!World::Get().Refresh(*body_)) return;
  const auto& body = *body_;
  const auto& spec = body.spec;
  auto toWorld = [&](const Vec3& local) { return body.origin + Rotate(body.rotation, local); };
  if (spec.kind == physics_detail::ShapeKind::TriangleMesh) {
    // The caller's lists may already hold geometry, so new indices start after the vertices
    // present.
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vec3& v : spec.mesh->vertices) vertices.push_back(toWorld(v * spec.meshScale));
    for (std::uint32_t index : spec.mesh->indices) indices.push_back(base + index);
    return;
  }
  // Every other shape is convex: sample its surface, then take the hull of the samples.
  std::vector<btVector3> points;
  auto add = [&](const Vec3& v) { points.push_back(physics_detail::ToBtVector(v)); };
  switch (spec.kind) {
    case physics_detail::ShapeKind::Box:
      for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f})
          for (float z : {-1.f, 1.f}) add(spec.halfExtents * Vec3(x, y, z));
      break;
    case physics_detail::ShapeKind::Sphere:
    case physics_detail::ShapeKind::Capsule: {
      int axis = spec.kind == physics_detail::ShapeKind::Capsule ? spec.axis : 1;
      float half = spec.kind == physics_detail::ShapeKind::Capsule ? spec.segment * 0.5f : 0.0f;
      constexpr int kRings = 4, kSlices = 12;
      // Nine rings, 22.5 degrees apart, of twelve points each. Ring 0 is added at both ends of the
      // segment to form the cylinder's rims; for a sphere the two coincide, and the hull absorbs
      // the duplicates as it does the repeated pole points.
      for (int ring = -kRings; ring <= kRings; ++ring) {
        float latitude = ring * (kPi / 2) / kRings;
        for (int slice = 0; slice < kSlices; ++slice) {
          float longitude = slice * 2 * kPi / kSlices;
          Vec3 onAxis{0}, across{0};
          onAxis[axis] = std::sin(latitude) * spec.radius;
          // The other two axes in cyclic order: for y these are z and x.
          across[(axis + 1) % 3] = std::cos(latitude) * std::cos(longitude) * spec.radius;
          across[(axis + 2) % 3] = std::cos(latitude) * std::sin(longitude) * spec.radius;
          Vec3 shift{0};
          shift[axis] = half;
          if (ring >= 0) add(onAxis + across + shift);
          if (ring <= 0) add(onAxis + across - shift);
        }
      }
      break;
    }
    case physics_detail::ShapeKind::ConvexHull:
      for (const Vec3& v : spec.mesh->vertices) add(v * spec.meshScale);
      break;
    // Leaves before the hull step, which reads the first sample.
    default: return;
  }
  btConvexHullComputer hull;
  hull.compute(&points[0].x(), sizeof(btVector3), static_cast<int>(points.size()), 0, 0);
  auto base = static_cast<std::uint32_t>(vertices.size());
  Vec3 middle{0};
  for (int i = 0; i < hull.vertices.size(); ++i) {
    Vec3 local = physics_detail::FromBtVector(hull.vertices[i]);
    middle += local;
    vertices.push_back(toWorld(local));
  }
  if (hull.vertices.size() == 0) return;
  middle = toWorld(middle / static_cast<float>(hull.vertices.size()));
  // Cuts each face into a fan around its first corner a: a face a, b, c, d gives a, b, c and a, c,
  // d. The walk stops at the edge that returns to a.
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    int a = first->getSourceVertex();
    for (const auto* edge = first->getNextEdgeOfFace(); edge->getTargetVertex() != a;
         edge = edge->getNextEdgeOfFace()) {
      std::uint32_t corner[3] = {base + a, base + edge->getSourceVertex(), base + edge->getTargetVertex()};
      Vec3 p0 = vertices[corner[0]], p1 = vertices[corner[1]], p2 = vertices[corner[2]];
      // The hull is convex, so a normal that points toward the middle faces inward, and swapping
      // two corners turns it around.
      if (glm::dot(glm::cross(p1 - p0, p2 - p0), p0 - middle) < 0) std::swap(corner[1], corner[2]);
      indices.insert(indices.end(), corner, corner + 3);
    }
  }
}

// Does not mark the shape stale itself. The box, sphere and capsule overrides call this first and
// `ShapeChanged` last, once the visitor has been through all their fields.
void Collider::Fields(FieldVisitor& v) { v("isTrigger", isTrigger_); }

void Collider::OnEnable() {
  auto& world = World::Get();
  // The object's scale may have changed while the collider was disabled, so an old shape is not
  // reused.
  body_->shapeDirty = true;
  world.Add(*body_);
  world.Refresh(*body_);
}

void Collider::OnDisable() { World::Get().Remove(*body_); }

void Collider::OnDestroy() { World::Get().Remove(*body_); }

// Only marks the record, so several setters in a row do not each build a shape. `moved` is set
// too, because a new center shifts the shape while its object stands still.
void Collider::ShapeChanged() {
  body_->shapeDirty = true;
  body_->moved = true;
  World::Get().Invalidate(*body_);
}

void BoxCollider::SetCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}
void BoxCollider::SetSize(const Vec3& size) {
  size_ = size;
  ShapeChanged();
}
void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("center", center_);
  v("size", size_);
  ShapeChanged();
}

void SphereCollider::SetCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}
void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("center", center_);
  v("radius", radius_);
  ShapeChanged();
}

void CapsuleCollider::SetCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  // Out-of-range axes go to the nearest valid one: -1 becomes x and 5 becomes z.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}
void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("center", center_);
  v("radius", radius_);
  v("height", height_);
  v("direction", direction_);
  ShapeChanged();
}

TARNMAIN_COMPONENT(BoxCollider);
TARNMAIN_COMPONENT(SphereCollider);
TARNMAIN_COMPONENT(CapsuleCollider);

}  // namespace engine
