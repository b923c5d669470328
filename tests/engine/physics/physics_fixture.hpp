/*
 * Gives physics tests a known starting state, short helpers that put colliders into the scene, and
 * a component that records contacts. Box and Sphere build on Place and return the new component,
 * so a test can go on changing it; Square and Ramp return bare meshes that a test hands to a
 * MeshCollider. Layer pairs, gravity and the trigger choice are set through static calls, not held
 * in the fixture, so SetUp sets them for each test.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/object.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

/// A scene with the physics step installed and every layer meeting every other.
class PhysicsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Physics::Install();
    // Starting b at a covers a layer paired with itself and visits each unordered pair once: three
    // layers would give 00, 01, 02, 11, 12, 22.
    for (int a = 0; a < engine::Physics::kLayerCount; ++a)
      for (int b = a; b < engine::Physics::kLayerCount; ++b) engine::Physics::IgnoreLayerCollision(a, b, false);
    engine::Physics::SetGravity({0, -9.81f, 0});
    engine::Physics::SetQueriesHitTriggers(true);
  }

  static engine::Object* Place(const char* name, engine::Vec3 position, int layer = 0) {
    auto* object = engine::Object::Create(name);
    object->SetPosition(position);
    object->SetLayer(layer);
    return object;
  }
  // The size is the full edge length: depth 0.5 centred at z = 5 puts the near face at 4.75.
  static engine::BoxCollider* Box(const char* name, engine::Vec3 position, engine::Vec3 size, int layer = 0,
                                  bool trigger = false) {
    auto* box = Place(name, position, layer)->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
  }
  static engine::SphereCollider* Sphere(const char* name, engine::Vec3 position, float radius, int layer = 0,
                                        bool trigger = false) {
    auto* sphere = Place(name, position, layer)->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetTrigger(trigger);
    return sphere;
  }
  /// A flat square of two triangles facing up, `size` wide, at height `y`.
  static std::shared_ptr<engine::CollisionMesh> Square(float size, float y = 0) {
    auto mesh = std::make_shared<engine::CollisionMesh>();
    float h = size / 2;
    // The winding decides which side rays can hit. For size 2, the first triangle's edges (0, 0,
    // 2) and (2, 0, 2) cross to (0, 4, 0), which is up.
    mesh->vertices = {{-h, y, -h}, {-h, y, h}, {h, y, h}, {h, y, -h}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
  }
  /// A ramp rising along +z from (x, 0, z0) to (x, height, z1), `width` wide, facing up.
  static std::shared_ptr<engine::CollisionMesh> Ramp(float width, float z0, float z1, float height) {
    auto mesh = std::make_shared<engine::CollisionMesh>();
    float h = width / 2;
    // This winding faces up only while z1 is greater than z0; swapping them turns the ramp over.
    mesh->vertices = {{-h, 0, z0}, {-h, height, z1}, {h, height, z1}, {h, 0, z0}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
  }
};

/// Writes what its object's colliders meet into a shared list: "<object> enter <other>".
struct TriggerLog : engine::Component {
  // Borrowed, so the list must outlive this component; null records nothing.
  std::vector<std::string>* log = nullptr;
  std::function<void(engine::Collider&)> onEnter;
  void OnTriggerEnter(engine::Collider& other) override {
    if (log) log->push_back(GetObject().Name() + " enter " + other.GetObject().Name());
    // Runs after the entry is logged, and even when there is no log.
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    if (log) log->push_back(GetObject().Name() + " exit " + other.GetObject().Name());
  }
  void OnCollisionEnter(const engine::Collision& collision) override {
    if (log) log->push_back(GetObject().Name() + " touch " + collision.GetObject()->Name());
  }
};
