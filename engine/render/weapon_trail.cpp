/*
 * Turns the recent positions of two points into a ribbon mesh. `Activate` only sets a time budget;
 * `Advance` spends it, adding and expiring samples, and `Submit` rebuilds the mesh from the
 * samples that remain. The list runs newest first, so ages grow toward the back.
 */
#include "engine/render/weapon_trail.hpp"

#include <algorithm>

#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene/object.hpp"

namespace engine {

TARNMAIN_COMPONENT(WeaponTrail);

namespace {

std::shared_ptr<Material> DefaultTrailMaterial() {
  // One instance serves every trail that has no material at creation, so a change to it shows on
  // all of them.
  static auto material = [] {
    auto m = std::make_shared<Material>("Unlit");
    m->SetName("Default trail");
    m->blend = BlendMode::Additive;
    m->cull = CullMode::Off;
    return m;
  }();
  return material;
}

}  // namespace

void WeaponTrail::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("startPoint", startPoint);
  v("endPoint", endPoint);
  v("sampleLifetime", sampleLifetime);
  v("color", color);
  v("maxSamples", maxSamples);
}

void WeaponTrail::OnCreate() {
  Renderer::OnCreate();
  if (MaterialCount() == 0) SetSharedMaterial(DefaultTrailMaterial());
}

void WeaponTrail::OnDisable() {
  Renderer::OnDisable();
  Clear();
}

void WeaponTrail::Init() {
  Clear();
  // The most `Advance` holds, while it takes a sample before dropping the oldest.
  samples_.reserve(static_cast<std::size_t>(std::max(2, maxSamples)) + 1);
  activeLeft_ = 0;
}

void WeaponTrail::Activate(float seconds) { activeLeft_ = std::max(0.0f, seconds); }

void WeaponTrail::Deactivate() { activeLeft_ = 0; }

void WeaponTrail::Clear() { samples_.clear(); }

Vec3 WeaponTrail::CurrentStart() const {
  const Object* point = startPoint.Get();
  return point ? point->Position() : GetObject().Position();
}

Vec3 WeaponTrail::CurrentEnd() const {
  const Object* point = endPoint.Get();
  return point ? point->Position() : GetObject().Position();
}

void WeaponTrail::Advance(float seconds) {
  if (seconds < 0) seconds = 0;
  // Ageing comes before sampling, so a new sample enters at age 0.
  for (auto& sample : samples_) sample.age += seconds;
  while (!samples_.empty() && samples_.back().age > sampleLifetime) samples_.pop_back();
  // Tested before the countdown, so an active time shorter than the step still gives a sample:
  // with 0.01 left and a step of 0.02, one is taken and the time stops at 0.
  if (activeLeft_ > 0) {
    samples_.insert(samples_.begin(), {CurrentStart(), CurrentEnd(), 0});
    while (static_cast<int>(samples_.size()) > std::max(2, maxSamples)) samples_.pop_back();
    activeLeft_ = std::max(0.0f, activeLeft_ - seconds);
  }
}

Bounds WeaponTrail::WorldBounds() const {
  Bounds box;
  for (const auto& sample : samples_) {
    box.Encapsulate(sample.start);
    box.Encapsulate(sample.end);
  }
  return box;
}

void WeaponTrail::Submit(DrawList& list, const Mat4&) {
  // Also keeps the division by `samples_.size() - 1` below from being by zero.
  if (samples_.size() < 2 || MaterialCount() == 0) return;
  if (!ribbon_) {
    ribbon_ = std::make_shared<Mesh>();
    ribbon_->name = "Trail";
    ribbon_->subMeshes.resize(1);
  }
  Mesh& m = *ribbon_;
  m.positions.clear();
  m.colors.clear();
  m.uvs.clear();
  m.normals.clear();
  auto& indices = m.subMeshes[0].indices;
  indices.clear();
  bool keyed = !color.colorKeys.empty() || !color.alphaKeys.empty();
  // A lifetime of 0 would otherwise divide by zero.
  float life = std::max(sampleLifetime, 1e-4f);
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const Sample& s = samples_[i];
    float age = Clamp01(s.age / life);
    // Without keys, an age of 0.03 in a lifetime of 0.12 gives 0.25, so alpha 0.75.
    Color c = keyed ? color.Evaluate(age) : Color(1, 1, 1, 1 - age);
    float u = static_cast<float>(i) / static_cast<float>(samples_.size() - 1);
    m.positions.push_back(s.start);
    m.positions.push_back(s.end);
    m.colors.push_back(c);
    m.colors.push_back(c);
    m.uvs.push_back({u, 0});
    m.uvs.push_back({u, 1});
    m.normals.push_back({0, 1, 0});
    m.normals.push_back({0, 1, 0});
    if (i > 0) {
      // For i = 1 this gives triangles 0, 1, 3 and 0, 3, 2.
      auto a = static_cast<std::uint32_t>(2 * (i - 1)), b = a + 1, c2 = a + 2, d = a + 3;
      indices.insert(indices.end(), {a, b, d, a, d, c2});
    }
  }
  m.MarkChanged();
  // The vertices are already in world space, hence the identity matrix and the ignored parameter.
  for (const auto& material : SharedMaterials()) list.Add(m, material.get(), 0, Mat4(1), *this);
}

}  // namespace engine
