#include "engine/render/graphics.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/model.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/known_cast.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/gl_backend.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model_meshes.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/pose_smoother.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/static_batches.hpp"
#include "engine/render/static_batching.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace engine {
namespace {

struct State {
  bool context = false;
  bool installed = false;
  FrameStats stats;
  std::vector<Camera*> cameras;
  std::vector<DrawList> lists;
  DrawList shadowList;
  /// The frame's renderers, whether each was seen and its box; kept from frame to frame for their room. Plain
  /// pointers: nothing is freed before the frame ends, and one destroyed meanwhile (by a visibility call) reads as
  /// not alive.
  std::vector<Renderer*> renderers;
  std::vector<char> visible;
  /// Whether each was seen before this pass, read with its life flag.
  std::vector<char> seen;
  std::vector<char> alive;
  std::vector<std::uint32_t> layers;
  std::vector<Bounds> boxes;
  std::vector<std::function<void()>> releases;
};

State& S() {
  static State state;
  return state;
}

/// Too small on the screen to be worth drawing, by the level-of-detail bias: what a camera's test needs, worked out
/// once for all the boxes it looks at.
class SmallTest {
 public:
  explicit SmallTest(const Camera& camera)
      : orthographic_(camera.orthographic),
        orthographicSize_(camera.orthographicSize),
        eye_(Vec3(camera.GetObject().LocalToWorld()[3])),
        slope_(std::tan(Clamp(camera.fieldOfView, 0.01f, 179.0f) * kDegToRad / 2)),
        least_(1.0f / (400.0f * Quality::LodBias())) {}

  bool TooSmall(const Bounds& box) const {
    float size = glm::length(box.max - box.min);
    float screenHeight;
    if (orthographic_) {
      screenHeight = 2 * orthographicSize_;
    } else {
      float distance = Distance(box.Center(), eye_);
      screenHeight = 2 * distance * slope_;
    }
    if (screenHeight <= 0) return false;
    return size / screenHeight < least_;
  }

 private:
  bool orthographic_;
  float orthographicSize_;
  Vec3 eye_;
  float slope_;
  float least_;
};

/// Metres along the sun's rays that a caster's shadow is followed: past a standing figure's own height, down to ground
/// some metres below it.
constexpr float kShadowReach = 10;

/// Whether the shadow of what `box` holds may show in `view`: the box swept along the sun's rays meets it.
bool ShadowSeen(const Frustum& view, const Bounds& box, const Vec3& reach) {
  Bounds swept = box;
  swept.Encapsulate(box.min + reach);
  swept.Encapsulate(box.max + reach);
  return view.Intersects(swept);
}

void SimulateParticles() {
  float dt = Time::DeltaTime();
  static std::vector<Ref<Component>> systems;
  systems.clear();
  for (ParticleSystem* system : ParticleSystem::Systems()) systems.emplace_back(system);
  for (auto& ref : systems)
    if (auto* system = static_cast<ParticleSystem*>(ref.Get())) system->Simulate(dt);
  systems.clear();
}

void AddBatch(DrawList& list, const StaticBatch& batch) {
  DrawItem item;
  item.mesh = batch.mesh.get();
  item.material = batch.material.get();
  item.castShadows = batch.castShadows;
  item.receiveShadows = batch.receiveShadows;
  item.world = Mat4(1);
  item.combined = true;
  item.area = batch.bounds;
  list.items.push_back(item);
}

/// A mesh named by path ("models/knight.glb#Body") is read from the model, which stays cached for the other meshes
/// and for whoever puts the whole model into the scene.
std::shared_ptr<Mesh> ImportModelMesh(const std::string& file, const std::string& meshName, std::string& error) {
  auto model = Resources::Load<Model>(file);
  if (!model) {
    error = "the model cannot be read";
    return nullptr;
  }
  return ModelMeshes::ImportMesh(model, meshName, error);
}

}  // namespace

void Graphics::Install() {
  auto& s = S();
  if (s.installed) return;
  s.installed = true;
  Mesh::SetImporter(&ImportModelMesh);
  SceneLoop::AddHook(Stage::FrameStart, [] { PoseSmoother::Get().OnFrameStart(); });
  SceneLoop::AddHook(Stage::StepEnd, [] { PoseSmoother::Get().OnPhysicsStep(); });
  SceneLoop::AddHook(Stage::Animate, [] { SimulateParticles(); });
  SceneLoop::AddHook(Stage::Draw, [] { RenderFrame(); });
  Scenes::Loaded().Add([](const std::string&) { StaticBatching::CombineAll(); });
}

void Graphics::SetContext(bool current) {
  auto& s = S();
  if (!current && s.context) {
    for (auto& release : s.releases) release();
    GlBackend::Get().Release();
  }
  s.context = current;
}

void Graphics::OnContextEnding(std::function<void()> release) { S().releases.push_back(std::move(release)); }

bool Graphics::HasContext() { return S().context; }

std::string Graphics::ContextDescription() {
  if (!S().context) return "";
  auto text = [](GLenum name) {
    const auto* value = reinterpret_cast<const char*>(glGetString(name));
    return std::string(value ? value : "?");
  };
  return text(GL_VERSION) + " " + text(GL_RENDERER);
}

void Graphics::RenderFrame() {
  auto& s = S();
  auto& smoother = PoseSmoother::Get();
  smoother.BeginFrame();
  s.stats = FrameStats();
  auto& cameras = s.cameras;
  Camera::AllCameras(cameras);
  // Without a camera nothing is drawn, and the programs are not made yet: the login window has none, and linking
  // them was a twentieth of the way to it.
  bool drawing = s.context && !cameras.empty() && GlBackend::Get().Ready();

  auto& renderers = s.renderers;
  renderers.clear();
  renderers.assign(Renderer::All().begin(), Renderer::All().end());
  // Whether each renderer is alive is read once with its box: nothing runs that could destroy one until the
  // visibility calls at the end, which look again. Its layer's bit is read from its object only for a camera that
  // leaves some layer out, once the box is in view (0 until then): the object of a skinned renderer is not read
  // otherwise, and nothing before the visibility calls changes a layer.
  auto& alive = s.alive;
  alive.assign(renderers.size(), 0);
  auto& layers = s.layers;
  layers.assign(renderers.size(), 0);
  auto layer = [&](std::size_t i) {
    if (!layers[i]) layers[i] = 1u << (renderers[i]->GetObject().Layer() & 31);
    return layers[i];
  };
  auto live = [&](std::size_t i) { return alive[i] ? renderers[i] : nullptr; };
  auto& visible = s.visible;
  visible.assign(renderers.size(), 0);
  auto& seen = s.seen;
  seen.assign(renderers.size(), 0);
  auto& boxes = s.boxes;
  boxes.assign(renderers.size(), Bounds());
  // Whether each was seen is read with its life flag, on the line the walk brings in anyway; it holds while no
  // renderer's visibility changes.
  std::uint64_t changes = Renderer::SightChanges();
  {
    SkinnedMeshRenderer::SharedBones figures;
    // Each renderer and its object lie apart in memory, met once a frame: they are asked for some renderers ahead,
    // so that their loads overlap instead of each waiting on the last. A registered renderer is not freed, so
    // whether it is alive is told by the renderer itself, without its life flag.
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
      if (i + 2 * kAhead < renderers.size()) __builtin_prefetch(renderers[i + 2 * kAhead]);
      if (i + kAhead < renderers.size()) {
        const Renderer* ahead = renderers[i + kAhead];
        __builtin_prefetch(&ahead->GetObject());
        __builtin_prefetch(reinterpret_cast<const char*>(&ahead->GetObject()) + 64);
      }
      Renderer* r = renderers[i];
      seen[i] = r->IsVisible() ? 1 : 0;
      if (r->Destroyed()) continue;
      alive[i] = 1;
      boxes[i] = r->WorldBounds();
    }
  }
  auto& batches = StaticBatch::All();

  s.lists.resize(cameras.size());
  for (std::size_t c = 0; c < cameras.size(); ++c) {
    Camera& camera = *cameras[c];
    DrawList& list = s.lists[c];
    list.Clear();
    Frustum frustum = camera.GetFrustum();
    SmallTest small(camera);
    const bool everyLayer = camera.cullingMask == 0xffffffffu;
    for (std::size_t i = 0; i < renderers.size(); ++i) {
      if (!alive[i] || !frustum.Intersects(boxes[i]) || small.TooSmall(boxes[i])) continue;
      if (!everyLayer && !(camera.cullingMask & layer(i))) continue;
      visible[i] = 1;
      if (drawing && !renderers[i]->ShadowsOnly())
        renderers[i]->Submit(list, smoother.Smoothed(renderers[i]->GetObject()));
    }
    if (drawing)
      for (const auto& batch : batches)
        if ((camera.cullingMask & (1u << (batch.layer & 31))) && frustum.Intersects(batch.bounds))
          AddBatch(list, batch);
    ++s.stats.cameras;
  }

  if (drawing) {
    auto& backend = GlBackend::Get();
    backend.BeginFrame();
    Light* sun = Light::Sun();
    Camera* main = Camera::Main();
    if (Quality::Shadows() && sun && sun->shadows && main) {
      float distance = Quality::ShadowDistance();
      Mat4 pose = main->DrawPose();
      Vec3 focus = Vec3(pose[3]) + Normalized(Vec3(pose[2])) * (distance * 0.5f);
      s.shadowList.Clear();
      Bounds area;
      area.Encapsulate(focus - Vec3(distance));
      area.Encapsulate(focus + Vec3(distance));
      // Only casters whose shadows may fall where the main camera looks.
      Frustum seen = main->GetFrustum();
      Vec3 reach = Normalized(sun->Direction()) * kShadowReach;
      for (std::size_t i = 0; i < renderers.size(); ++i) {
        auto* r = live(i);
        if (r && r->castShadows && area.Intersects(boxes[i]) && ShadowSeen(seen, boxes[i], reach)) {
          r->Submit(s.shadowList, smoother.Smoothed(r->GetObject()));
          ++s.stats.shadowCasters;
        }
      }
      for (const auto& batch : batches)
        if (batch.castShadows && area.Intersects(batch.bounds) && ShadowSeen(seen, batch.bounds, reach))
          AddBatch(s.shadowList, batch);
      backend.RenderShadows(s.shadowList, *sun, focus, distance, s.stats);
    } else {
      backend.NoShadows();
    }
    for (std::size_t c = 0; c < cameras.size(); ++c) backend.DrawCamera(*cameras[c], s.lists[c], s.stats);
    backend.EndFrame();
  }

  for (std::size_t i = 0; i < renderers.size(); ++i) {
    if (visible[i]) {
      ++s.stats.visibleRenderers;
      if (auto* p = KnownCast<ParticleSystem>(live(i))) s.stats.particles += p->ParticleCount();
    } else {
      ++s.stats.culledRenderers;
    }
  }
  // Whether each was seen is what the walk read, while no visibility call changed another renderer's; once one did,
  // each is asked again. Whether it is still alive is asked only of those whose sight changed: a destroyed renderer
  // is not freed before the frame ends.
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    Renderer* r = renderers[i];
    bool was = changes == Renderer::SightChanges() ? seen[i] != 0 : r->IsVisible();
    if (was != (visible[i] != 0) && !r->Destroyed()) {
      r->SetVisible(visible[i] != 0);
      // Its own change is counted; one more tells of another's.
      if (changes == Renderer::SightChanges() - 1) changes = Renderer::SightChanges();
    }
  }
  renderers.clear();
  smoother.EndFrame();
}

const FrameStats& Graphics::Stats() { return S().stats; }

Image Graphics::CaptureScreen() {
  Image image;
  if (!S().context) return image;
  int w = Screen::WindowWidth(), h = Screen::WindowHeight();
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.width = w;
  image.height = h;
  image.rgba.resize(bottomUp.size());
  std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(&bottomUp[static_cast<std::size_t>(y) * row], row,
                &image.rgba[static_cast<std::size_t>(h - 1 - y) * row]);
  // The window has no use for alpha; a picture of it is opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool Graphics::SaveScreenshot(const std::string& file) {
  Image image = CaptureScreen();
  std::string error;
  if (!image.SavePng(file, &error)) {
    Log::Error("screenshot {}: {}", file, error.empty() ? "no picture to save (no GL context)" : error);
    return false;
  }
  return true;
}

void Graphics::SetSmoothing(bool enabled) { PoseSmoother::Get().enabled = enabled; }
bool Graphics::Smoothing() { return PoseSmoother::Get().enabled; }

}  // namespace engine
