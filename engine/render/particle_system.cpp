/*
 * Emits particles, moves them and turns them into one mesh of quads for each system. Play arms a
 * cycle, Simulate advances it, adding particles through EmitOne and dropping those whose age has
 * reached their lifetime, and Submit rebuilds the mesh from what is left. Particles are stored in
 * world or object space according to `worldSpace`, so emission, gravity and drawing must agree on
 * that flag. Systems share a registry, which enabling and disabling keep up to date, and a
 * particle budget that is refilled once a frame.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/quality.hpp"
#include "engine/scene/object.hpp"

namespace engine {

TARNMAIN_COMPONENT(ParticleSystem);

namespace {

std::vector<ParticleSystem*>& Registry() {
  static std::vector<ParticleSystem*> all;
  return all;
}

// The step is added before returning, so systems created one after another start from different
// states, in the same sequence on each run.
std::uint64_t NextSeed() {
  static std::uint64_t seed = 0x9e3779b97f4a7c15ull;
  seed += 0x632be59bd9b4e5ull;
  return seed;
}

// One instance serves the systems that have no material, so a change made to it shows in each of
// them.
std::shared_ptr<Material> DefaultParticleMaterial() {
  static auto material = [] {
    auto m = std::make_shared<Material>("Particle");
    m->SetName("Default particle");
    m->blend = BlendMode::Additive;
    m->cull = CullMode::Off;
    return m;
  }();
  return material;
}

struct Budget {
  std::int64_t frame = -1;
  int left = 0;
};

// Refilled by the first call in a new frame, so a budget set later in that frame counts from the
// next one.
Budget& FrameBudget() {
  static Budget budget;
  if (budget.frame != Time::FrameCount()) {
    budget.frame = Time::FrameCount();
    budget.left = Quality::ParticleBudget();
  }
  return budget;
}

}  // namespace

void ParticleSystem::Burst::Fields(FieldVisitor& v) {
  v("time", time);
  v("count", count);
}

void ParticleSystem::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("duration", duration);
  v("looping", looping);
  v("playOnAwake", playOnAwake);
  v("lifetimeMin", lifetimeMin);
  v("lifetimeMax", lifetimeMax);
  v("speedMin", speedMin);
  v("speedMax", speedMax);
  v("sizeMin", sizeMin);
  v("sizeMax", sizeMax);
  v("startColor", startColor);
  v("colorOverLifetime", colorOverLifetime);
  v("sizeOverLifetime", sizeOverLifetime);
  v("gravity", gravity);
  v("rate", rate);
  v("bursts", bursts);
  v("shape", shape);
  v("radius", radius);
  v("coneAngle", coneAngle);
  v("maxParticles", maxParticles);
  v("worldSpace", worldSpace);
}

void ParticleSystem::OnCreate() {
  Renderer::OnCreate();
  // The generator cannot leave a zero state: without this seed each Draw would return its low end.
  rng_ = NextSeed();
  if (MaterialCount() == 0) SetSharedMaterial(DefaultParticleMaterial());
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
  // Children are left out because a child system goes through its own OnEnable and follows its own
  // `playOnAwake`.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  std::erase(Registry(), this);
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::OnDestroy() {
  Renderer::OnDestroy();
  std::erase(Registry(), this);
}

const std::vector<ParticleSystem*>& ParticleSystem::Systems() { return Registry(); }

namespace {

template <class F>
void ForSystems(ParticleSystem& self, bool withChildren, F&& f) {
  if (!withChildren) {
    f(self);
    return;
  }
  self.GetObject().EachComponentInChildren<ParticleSystem>([&](ParticleSystem* system) { f(*system); }, true);
}

}  // namespace

// A paused system resumes where it was, and one still emitting is left alone. Otherwise the cycle
// restarts from zero, with particles still alive from before a Stop kept.
void ParticleSystem::Play(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& s) {
    if (s.playing_ && s.paused_) {
      s.paused_ = false;
      return;
    }
    if (s.playing_ && !s.stoppedEmitting_) return;
    s.playing_ = true;
    s.paused_ = false;
    s.stoppedEmitting_ = false;
    s.cycleTime_ = 0;
    s.emitDebt_ = 0;
    s.nextBurst_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSystems(*this, withChildren, [clear](ParticleSystem& s) {
    // `playing_` stays true while particles remain, and Simulate clears it once the last has died.
    // With nothing alive it is cleared here at once.
    s.stoppedEmitting_ = true;
    s.paused_ = false;
    if (clear) s.particles_.clear();
    if (s.particles_.empty()) s.playing_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& s) {
    if (s.playing_) s.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  auto alive = [](const ParticleSystem& s) { return s.IsEmitting() || !s.particles_.empty(); };
  if (!withChildren) return alive(*this);
  bool any = false;
  GetObject().EachComponentInChildren<ParticleSystem>([&](ParticleSystem* system) { any = any || alive(*system); },
                                                      true);
  return any;
}

float ParticleSystem::Draw(float low, float high) {
  // xorshift64*: cheap, and apart from the game's own random source.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The top 24 bits divided by 2^24 give a unit from 0 to just below 1, which a float holds
  // exactly: 2^23 gives 0.5, so a range of 1 to 2 yields 1.5.
  float unit = static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
  return low + (high - low) * unit;
}

Vec3 ParticleSystem::ToWorld(const Vec3& p) const { return worldSpace ? p : GetObject().TransformPoint(p); }

void ParticleSystem::EmitOne() {
  // At the cap the request is dropped, not queued.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vec3 direction{0, 0, 1};
  Vec3 origin{0};
  switch (shape) {
    case Shape::Point: break;
    case Shape::Sphere: {
      // An even z with an even angle spreads directions evenly over the sphere; two even angles
      // would crowd the poles.
      float z = Draw(-1, 1), a = Draw(0, 2 * kPi), r = std::sqrt(std::max(0.0f, 1 - z * z));
      direction = {r * std::cos(a), r * std::sin(a), z};
      // Volume grows with the cube of the distance, so the cube root fills the ball evenly: a draw
      // of 0.5 lands at about 0.79 of the radius.
      origin = direction * (radius * std::cbrt(Draw(0, 1)));
      break;
    }
    case Shape::Cone: {
      // The clamp keeps the tangent finite near 90 degrees. With 25 degrees and a draw of 0.5 the
      // spread is about 0.23, a lean of some 13 degrees.
      float a = Draw(0, 2 * kPi), spread = std::tan(Clamp(coneAngle, 0.0f, 89.0f) * kDegToRad) * Draw(0, 1);
      float d = radius * std::sqrt(Draw(0, 1));
      // The same angle places the particle and tilts its direction, so it leans away from the
      // axis. The square root above keeps the disc evenly filled.
      origin = {std::cos(a) * d, std::sin(a) * d, 0};
      direction = Normalized(Vec3(std::cos(a) * spread, std::sin(a) * spread, 1));
      break;
    }
  }
  float speed = Draw(speedMin, speedMax);
  if (worldSpace) {
    p.position = GetObject().TransformPoint(origin);
    p.velocity = GetObject().TransformDirection(direction) * speed;
  } else {
    p.position = origin;
    p.velocity = direction * speed;
  }
  // The floor keeps the age / lifetime division in Submit away from zero.
  p.lifetime = std::max(0.01f, Draw(lifetimeMin, lifetimeMax));
  p.size = Draw(sizeMin, sizeMax);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds) {
  if (paused_ || seconds <= 0) return;
  if (IsEmitting()) {
    cycleTime_ += seconds;
    // Fractions of a particle carry over between steps: a rate of 10 at 60 frames a second adds
    // about 0.17 a frame, one particle every sixth frame or so. Debt is paid even when the cap
    // refuses the particle, so no backlog bursts out later. Bursts are then taken in list order,
    // so they need to be sorted by time: a late one holds back those behind it.
    emitDebt_ += rate * seconds;
    while (emitDebt_ >= 1) {
      EmitOne();
      emitDebt_ -= 1;
    }
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) Emit(bursts[nextBurst_++].count);
    if (cycleTime_ >= duration) {
      if (looping) {
        // The overshoot is kept so that cycles do not drift: 1.02 of a 1 second cycle goes on at
        // 0.02. The lower limit avoids a remainder by zero, and the rewound bursts fire from the
        // next step on.
        cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        nextBurst_ = 0;
      } else {
        stoppedEmitting_ = true;
      }
    }
  }
  Vec3 fall{0, -gravity * seconds, 0};
  // Gravity points down in the world, so particles kept in object space need it turned into that
  // space, or they would fall along the object's own axes.
  if (!worldSpace) fall = GetObject().InverseTransformDirection(fall);
  // Particles born in this step also age and move by the whole of it. Velocity changes before
  // position, so the new speed already counts.
  for (auto& p : particles_) {
    p.age += seconds;
    p.velocity += fall;
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (stoppedEmitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::WorldBounds() const {
  Bounds box;
  for (const auto& p : particles_) {
    Vec3 at = ToWorld(p.position);
    // A quad's corner lies about 0.71 of its size from the centre, so a full size each way covers
    // it however the camera turns, with room for a size curve up to about 1.4.
    box.Encapsulate(at - Vec3(p.size));
    box.Encapsulate(at + Vec3(p.size));
  }
  return box;
}

void ParticleSystem::Submit(DrawList& list, const Mat4&) {
  if (particles_.empty() || MaterialCount() == 0) return;
  Budget& budget = FrameBudget();
  // First come, first served: with 4000 left, a system of 3000 leaves 1000 for the next. A cut
  // system draws the front of its list, its earliest emitted particles.
  int count = std::min(static_cast<int>(particles_.size()), budget.left);
  if (count <= 0) return;
  budget.left -= count;
  if (!quads_) {
    quads_ = std::make_shared<Mesh>();
    quads_->name = "Particles";
    quads_->subMeshes.resize(1);
  }
  Mesh& m = *quads_;
  m.positions.clear();
  m.normals.clear();
  m.colors.clear();
  m.uvs.clear();
  auto& indices = m.subMeshes[0].indices;
  indices.clear();
  bool tinted = !colorOverLifetime.colorKeys.empty() || !colorOverLifetime.alphaKeys.empty();
  static constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  static constexpr float kUvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < count; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    float life = Clamp01(p.age / p.lifetime);
    Color c = p.color;
    if (tinted) {
      Color over = colorOverLifetime.Evaluate(life);
      c = {c.r * over.r, c.g * over.g, c.b * over.b, c.a * over.a};
    }
    float size = p.size * (sizeOverLifetime.Empty() ? 1.0f : sizeOverLifetime.Evaluate(life));
    Vec3 centre = ToWorld(p.position);
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int k = 0; k < 4; ++k) {
      m.positions.push_back(centre);
      // All four vertices sit at the centre, so the normal carries the corner offset in x and y
      // and the size in z.
      m.normals.push_back({kCorners[k][0], kCorners[k][1], size});
      m.colors.push_back(c);
      m.uvs.push_back({kUvs[k][0], kUvs[k][1]});
    }
    // Two triangles share the diagonal from corner 0 to corner 2; the second particle has base 4
    // and gets 4, 5, 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m.MarkChanged();
  list.AddBillboards(m, SharedMaterials()[0].get(), *this);
}

}  // namespace engine
