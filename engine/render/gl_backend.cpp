#include "engine/render/gl_backend.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/live_set.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl_shaders.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"

namespace engine {

/// The GPU copy of a mesh: one interleaved vertex buffer and one index buffer holding every sub-mesh.
struct Mesh::Gpu {
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::vector<std::pair<std::size_t, GLsizei>> ranges;
  std::uint64_t version = 0;
};

namespace {

constexpr int kMaxGpuBones = 48;
/// Point lights on one object, the nearest ones; a combined mesh of static geometry, which covers a cell of the
/// world, takes up to twice as many, those reaching into its cell.
constexpr int kPointLightsPerObject = 4, kMaxPointLights = 8;

struct Vertex {
  float position[3];
  float normal[3];
  std::uint8_t color[4];
  float uv[2];
  std::uint16_t joints[4];
  float weights[4];
};

struct Program {
  GLuint id = 0;
  std::map<std::string, GLint, std::less<>> locations;
  std::uint64_t cameraStamp = 0;

  GLint At(std::string_view name) {
    auto found = locations.find(name);
    if (found != locations.end()) return found->second;
    GLint location = glGetUniformLocation(id, std::string(name).c_str());
    locations.emplace(std::string(name), location);
    return location;
  }
};

enum ProgramKind {
  kLitRigid,
  kLitSkinned,
  kUnlitRigid,
  kUnlitSkinned,
  kParticle,
  kDepthRigid,
  kDepthSkinned,
  kSky,
  // Linked when first drawn with: only what dissolves uses them.
  kLitRigidDissolve,
  kLitSkinnedDissolve,
  kDepthRigidDissolve,
  kDepthSkinnedDissolve,
  kSkin,
  kCount
};
constexpr int kFirstLazy = kLitRigidDissolve;

/// Skinned programs come in a build for each number of bones that move a vertex (4, 2 and 1; the first linked at
/// once, the others when first drawn with): a CPU rasteriser runs every line of a shader, so a bone that moves
/// nothing would still cost each vertex its matrix.
constexpr int kInfluenceBuilds = 3;
constexpr std::array<int, kInfluenceBuilds> kBonesOfBuild{4, 2, 1};
int InfluenceBuild(int bones) { return bones >= 4 ? 0 : bones == 2 ? 1 : 2; }

/// What a lit program leaves in or out (see the lit fragment shader); the other kinds take only `kTextured` and
/// `kFlatFaces`.
enum Feature : unsigned {
  kTextured = 1,
  kShadowed = 2,
  kPointLights = 4,
  kTwoSided = 8,
  kRim = 16,
  kTints = 32,
  kFlatFaces = 64,
};

std::uint32_t ProgramKey(ProgramKind kind, int build, unsigned features) {
  return static_cast<std::uint32_t>(kind) | static_cast<std::uint32_t>(build) << 8 | features << 12;
}

bool Skinned(ProgramKind kind) {
  return kind == kLitSkinned || kind == kUnlitSkinned || kind == kDepthSkinned || kind == kLitSkinnedDissolve ||
         kind == kDepthSkinnedDissolve || kind == kSkin;
}

/// The rigid twin of a skinned kind, which draws a mesh already skinned into the world.
ProgramKind RigidTwin(ProgramKind kind) {
  switch (kind) {
    case kLitSkinned: return kLitRigid;
    case kUnlitSkinned: return kUnlitRigid;
    case kDepthSkinned: return kDepthRigid;
    case kLitSkinnedDissolve: return kLitRigidDissolve;
    case kDepthSkinnedDissolve: return kDepthRigidDissolve;
    default: return kind;
  }
}

struct CameraState {
  Mat4 viewProj{1};
  Vec3 position{0};
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
  std::uint64_t stamp = 0;
};

/// A skinned mesh put into the world this frame: its positions and normals, captured by the skinning program, and
/// the vertex array that draws them with the mesh's own colours, coordinates and indices. The shadow map and every
/// camera draw the same one; another renderer with the same mesh and pose shares it too.
struct SkinnedVertices {
  GLuint buffer = 0, vao = 0;
  std::size_t capacity = 0;
  const Mesh* mesh = nullptr;
  std::uint64_t version = 0;
  std::vector<Mat4> bones;
  int influences = 0;
  std::uint64_t frame = 0;
};

struct State {
  bool tried = false;
  bool ok = false;
  /// By `ProgramKey`: kind, build (see `kInfluenceBuilds`; other kinds have only the first) and features.
  std::map<std::uint32_t, Program> programs;
  /// Lazily linked programs that failed (logged): the first build, or the whole-surface twin, stands in.
  std::set<std::uint32_t> failed;
  GLuint skyVao = 0;
  GLuint white = 0;
  // Shadows
  GLuint shadowTexture = 0, shadowFramebuffer = 0;
  int shadowSize = 0;
  Mat4 shadowMatrix{1};
  // Screen buffer
  std::unique_ptr<RenderTexture> screenBuffer;
  GLuint screenTarget = 0;
  /// A camera drew into the screen buffer this frame, so it is copied to the window at the end.
  bool screenDrawn = false;
  CameraState camera;
  std::uint64_t stamp = 0;
  /// A camera's draw order, refilled each time.
  std::vector<const DrawItem*> order;
  /// Meshes reused each frame for particle systems drawn together.
  std::vector<std::unique_ptr<Mesh>> joinedParticles;
  /// Skinned meshes of this frame and, free for reuse, of earlier ones.
  std::vector<std::unique_ptr<SkinnedVertices>> skinned;
  std::uint64_t frame = 0;
  /// Whether meshes are skinned once a frame (false when the skinning program cannot be built: each pass skins).
  bool skinOnce = true;
};

State& S() {
  static State state;
  return state;
}

LiveSet<Mesh::Gpu>& LiveMeshes() {
  static LiveSet<Mesh::Gpu> meshes;
  return meshes;
}

/// Frees the buffers; the mesh uploads again on its next draw.
void ReleaseGpu(Mesh::Gpu& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ebo) glDeleteBuffers(1, &gpu.ebo);
  gpu.vao = gpu.vbo = gpu.ebo = 0;
  gpu.version = 0;
}

void DeleteGpu(Mesh::Gpu* gpu) {
  LiveMeshes().Remove(gpu);
  if (Graphics::HasContext()) ReleaseGpu(*gpu);
  delete gpu;
}

GLuint Compile(GLenum type, const std::string& source, const char* name) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error("the {} shader does not compile: {}", name, log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

/// `captured`: the vertex outputs that a transform feedback writes into a buffer, interleaved.
bool Link(Program& program, const std::string& defines, const std::string& vertex, const std::string& fragment,
          const char* name, const std::vector<const char*>& captured = {}) {
  std::string head = "#version 300 es\nprecision highp float;\nprecision highp int;\n#define MAX_BONES " +
                     std::to_string(kMaxGpuBones) + "\n#define MAX_POINT_LIGHTS " + std::to_string(kMaxPointLights) +
                     "\n" + defines;
  GLuint vs = Compile(GL_VERTEX_SHADER, head + vertex, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, head + fragment, name);
  if (!vs || !fs) return false;
  program.id = glCreateProgram();
  glAttachShader(program.id, vs);
  glAttachShader(program.id, fs);
  if (!captured.empty())
    glTransformFeedbackVaryings(program.id, static_cast<GLsizei>(captured.size()), captured.data(),
                                GL_INTERLEAVED_ATTRIBS);
  glLinkProgram(program.id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
    Log::Error("the {} shader does not link: {}", name, log);
    return false;
  }
  glUseProgram(program.id);
  glUniform1i(program.At("uMainTex"), 0);
  glUniform1i(program.At("uShadowMap"), 1);
  return true;
}

std::string FeatureDefines(unsigned features) {
  std::string defines;
  if (features & kTextured) defines += "#define TEXTURED\n";
  if (features & kShadowed) defines += "#define SHADOWED\n";
  if (features & kPointLights) defines += "#define POINT_LIGHTS\n";
  if (features & kTwoSided) defines += "#define TWO_SIDED\n";
  if (features & kRim) defines += "#define RIM\n";
  if (features & kTints) defines += "#define TINTS\n";
  if (features & kFlatFaces) defines += "#define FLAT_FACES\n";
  return defines;
}

bool LinkKind(Program& p, ProgramKind kind, int build, unsigned features) {
  using namespace gl_shaders;
  const std::string lit = std::string(kDissolve) + kFog + kLit, depth = std::string(kDissolve) + kDepth,
                    unlit = std::string(kFog) + kUnlit, surface = std::string(kSkinning) + kVertex;
  const std::string skinned =
      "#define SKINNED\n#define INFLUENCES " + std::to_string(kBonesOfBuild[static_cast<std::size_t>(build)]) + "\n";
  const std::string dissolve = "#define DISSOLVE\n";
  const std::string litHead = "#define LIT\n" + FeatureDefines(features),
                    unlitHead = "#define UNLIT\n" + FeatureDefines(features), depthHead = "#define DEPTH\n";
  switch (kind) {
    case kLitRigid: return Link(p, litHead, surface, lit, "lit");
    case kLitSkinned: return Link(p, litHead + skinned, surface, lit, "skinned lit");
    case kUnlitRigid: return Link(p, unlitHead, surface, unlit, "unlit");
    case kUnlitSkinned: return Link(p, unlitHead + skinned, surface, unlit, "skinned unlit");
    case kParticle: return Link(p, "#define UNLIT\n#define BILLBOARD\n#define PARTICLE\n", surface, unlit, "particle");
    case kDepthRigid: return Link(p, depthHead, surface, depth, "depth");
    case kDepthSkinned: return Link(p, depthHead + skinned, surface, depth, "skinned depth");
    case kSky: return Link(p, "", kSkyVertex, gl_shaders::kSky, "sky");
    case kSkin:
      return Link(p, skinned, std::string(kSkinning) + kSkinVertex, kNothing, "skinning",
                  {"vSkinnedPosition", "vSkinnedNormal"});
    case kLitRigidDissolve: return Link(p, litHead + dissolve, surface, lit, "dissolving lit");
    case kLitSkinnedDissolve: return Link(p, litHead + skinned + dissolve, surface, lit, "dissolving skinned lit");
    case kDepthRigidDissolve: return Link(p, depthHead + dissolve, surface, depth, "dissolving depth");
    case kDepthSkinnedDissolve:
      return Link(p, depthHead + skinned + dissolve, surface, depth, "dissolving skinned depth");
    case kCount: break;
  }
  return false;
}

ProgramKind WholeTwin(ProgramKind kind) {
  switch (kind) {
    case kLitRigidDissolve: return kLitRigid;
    case kLitSkinnedDissolve: return kLitSkinned;
    case kDepthRigidDissolve: return kDepthRigid;
    case kDepthSkinnedDissolve: return kDepthSkinned;
    default: return kind;
  }
}

/// Links the program of `kind`, `build` and `features` when first asked for; false when it cannot be built.
bool Linked(ProgramKind kind, int build, unsigned features) {
  auto& s = S();
  std::uint32_t key = ProgramKey(kind, build, features);
  if (s.failed.count(key)) return false;
  auto found = s.programs.find(key);
  if (found != s.programs.end()) return true;
  Program& p = s.programs[key];
  if (LinkKind(p, kind, build, features)) return true;
  if (p.id) glDeleteProgram(p.id);
  s.programs.erase(key);
  s.failed.insert(key);
  return false;
}

/// The program of `kind` (for the skin weights of the quality settings) with `features`, linked on first use; one
/// that cannot be built falls back to the first build, then to its twin that shows the surface whole, then to the
/// program without features.
Program& Use(ProgramKind kind, unsigned features = 0) {
  auto& s = S();
  int build = Skinned(kind) ? InfluenceBuild(Quality::SkinWeights()) : 0;
  if (!Linked(kind, build, features)) build = 0;
  if (!Linked(kind, build, features)) kind = WholeTwin(kind);
  if (!Linked(kind, build, features)) features = 0;
  Linked(kind, build, features);
  Program& p = s.programs[ProgramKey(kind, build, features)];
  glUseProgram(p.id);
  return p;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

Mesh::Gpu* Upload(const Mesh& mesh) {
  Mesh::Gpu* gpu = mesh.GpuData();
  if (gpu && gpu->vao && gpu->version == mesh.Version()) return gpu;
  if (!gpu) {
    auto fresh = std::unique_ptr<Mesh::Gpu, void (*)(Mesh::Gpu*)>(new Mesh::Gpu(), &DeleteGpu);
    gpu = fresh.get();
    LiveMeshes().Add(gpu);
    mesh.SetGpuData(std::move(fresh));
  }
  if (!gpu->vao) {
    glGenVertexArrays(1, &gpu->vao);
    glGenBuffers(1, &gpu->vbo);
    glGenBuffers(1, &gpu->ebo);
  }
  std::size_t n = mesh.positions.size();
  // The lists keep their room from one upload to the next: a mesh refilled each frame (particles drawn together)
  // asks the allocator for nothing.
  static std::vector<Vertex> vertices;
  static std::vector<std::uint32_t> indices;
  vertices.clear();
  vertices.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vertex& v = vertices[i];
    const Vec3& p = mesh.positions[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    Vec3 normal = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    v.normal[0] = normal.x, v.normal[1] = normal.y, v.normal[2] = normal.z;
    Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    v.color[0] = Byte(c.r), v.color[1] = Byte(c.g), v.color[2] = Byte(c.b), v.color[3] = Byte(c.a);
    Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    // Influences go strongest first, so that fewer bones per vertex keep the ones that matter.
    std::array<std::pair<float, std::uint16_t>, 4> influences{};
    for (int k = 0; k < 4; ++k)
      influences[static_cast<std::size_t>(k)] = {
          i < mesh.weights.size() ? mesh.weights[i][k] : (k == 0 ? 1.0f : 0.0f),
          i < mesh.joints.size() ? mesh.joints[i][static_cast<std::size_t>(k)] : std::uint16_t{0}};
    // A stable insertion sort in place: the library's stable sort asks for a buffer at each vertex.
    for (std::size_t k = 1; k < influences.size(); ++k)
      for (std::size_t j = k; j > 0 && influences[j].first > influences[j - 1].first; --j)
        std::swap(influences[j], influences[j - 1]);
    for (int k = 0; k < 4; ++k) {
      v.weights[k] = influences[static_cast<std::size_t>(k)].first;
      v.joints[k] = influences[static_cast<std::size_t>(k)].second;
    }
  }
  indices.clear();
  gpu->ranges.clear();
  for (const auto& sub : mesh.subMeshes) {
    gpu->ranges.push_back({indices.size() * sizeof(std::uint32_t), static_cast<GLsizei>(sub.indices.size())});
    indices.insert(indices.end(), sub.indices.begin(), sub.indices.end());
  }
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_DYNAMIC_DRAW);
  auto attribute = [](GLuint index, GLint size, GLenum type, GLboolean normalized, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, position));
  attribute(1, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, normal));
  attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
  attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
  attribute(4, 4, GL_UNSIGNED_SHORT, GL_FALSE, offsetof(Vertex, joints));
  attribute(5, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, weights));
  glBindVertexArray(0);
  gpu->version = mesh.Version();
  return gpu;
}

Vec3 ToVec3(const Color& c) { return {c.r, c.g, c.b}; }

void SetMatrix(Program& p, const char* name, const Mat4& m) { glUniformMatrix4fv(p.At(name), 1, GL_FALSE, &m[0][0]); }

void BindTexture(const std::shared_ptr<Texture>& texture, GLuint fallback) {
  GLuint handle = texture ? texture->NativeHandle() : 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, handle ? handle : fallback);
}

/// The camera and scene values, set once per program per camera.
void SetCameraUniforms(Program& p) {
  auto& s = S();
  if (p.cameraStamp == s.camera.stamp) return;
  p.cameraStamp = s.camera.stamp;
  SetMatrix(p, "uViewProj", s.camera.viewProj);
  SetMatrix(p, "uShadowMatrix", s.shadowMatrix);
  glUniform3fv(p.At("uCameraPosition"), 1, &s.camera.position[0]);
  glUniform3fv(p.At("uCameraRight"), 1, &s.camera.right[0]);
  glUniform3fv(p.At("uCameraUp"), 1, &s.camera.up[0]);
  Vec3 fog = ToVec3(RenderSettings::FogColor());
  glUniform3fv(p.At("uFogColor"), 1, &fog[0]);
  glUniform1f(p.At("uFogDensity"), RenderSettings::FogEnabled() ? std::max(0.0f, RenderSettings::FogDensity()) : 0.0f);
  Vec3 ambient = ToVec3(RenderSettings::AmbientColor());
  glUniform3fv(p.At("uAmbient"), 1, &ambient[0]);
  Light* sun = Light::Sun();
  Vec3 sunDirection = sun ? sun->Direction() : Vec3(0, -1, 0);
  Vec3 sunColor = sun ? ToVec3(sun->color) * sun->intensity : Vec3(0);
  glUniform3fv(p.At("uSunDirection"), 1, &sunDirection[0]);
  glUniform3fv(p.At("uSunColor"), 1, &sunColor[0]);
  glUniform1f(p.At("uShadowStrength"), sun ? Clamp01(sun->shadowStrength) : 0.0f);
  float texel = s.shadowSize > 0 ? 1.0f / static_cast<float>(s.shadowSize) : 0.0f;
  glUniform2f(p.At("uShadowTexel"), texel, texel);
}

/// Where an item stands: its root bone, its combined area's centre, or its object.
Vec3 CentreOf(const DrawList& list, const DrawItem& item) {
  if (item.boneCount > 0) return Vec3(list.bones[static_cast<std::size_t>(item.boneOffset)][3]);
  return item.combined ? item.area.Center() : Vec3(item.world[3]);
}

/// Distance from `point` to the nearest point of `box` (0 inside).
float DistanceTo(const Bounds& box, const Vec3& point) { return Distance(glm::clamp(point, box.min, box.max), point); }

/// The point lights that reach an item, nearest first.
struct PointLights {
  int count = 0;
  std::array<Vec4, kMaxPointLights> positions{};
  std::array<Vec3, kMaxPointLights> colors{};
};

PointLights GatherPointLights(const DrawItem& item, const Vec3& centre) {
  static std::vector<std::pair<float, Light*>> near;
  near.clear();
  for (Light* light : Light::All()) {
    if (light->type != LightType::Point) continue;
    Vec3 position = light->GetObject().Position();
    float d = Distance(position, centre);
    if (item.combined ? DistanceTo(item.area, position) < light->range : d < light->range * 1.5f + 2)
      near.push_back({d, light});
  }
  std::sort(near.begin(), near.end(), [](auto& a, auto& b) { return a.first < b.first; });
  PointLights lights;
  lights.count = std::min<int>(item.combined ? kMaxPointLights : kPointLightsPerObject, static_cast<int>(near.size()));
  for (int i = 0; i < lights.count; ++i) {
    Light* light = near[static_cast<std::size_t>(i)].second;
    auto slot = static_cast<std::size_t>(i);
    lights.positions[slot] = Vec4(light->GetObject().Position(), std::max(0.01f, light->range));
    lights.colors[slot] = ToVec3(light->color) * light->intensity;
  }
  return lights;
}

void SetPointLights(Program& p, const PointLights& lights) {
  glUniform1i(p.At("uPointCount"), lights.count);
  glUniform4fv(p.At("uPointPosition"), kMaxPointLights, &lights.positions[0][0]);
  glUniform3fv(p.At("uPointColor"), kMaxPointLights, &lights.colors[0][0]);
}

bool IsLit(ProgramKind kind) {
  return kind == kLitRigid || kind == kLitSkinned || kind == kLitRigidDissolve || kind == kLitSkinnedDissolve;
}

void SetMaterialUniforms(Program& p, const Material& m, ProgramKind kind) {
  static const int color = Material::PropertyId("_Color"), clipp = Material::PropertyId("_Clipp"),
                   edge = Material::PropertyId("_DissolveEdgeColor"), rimColor = Material::PropertyId("_RimColor"),
                   rimWidth = Material::PropertyId("_RimWidth"), tintB = Material::PropertyId("_BColor"),
                   tintES = Material::PropertyId("_ES"), tintMU = Material::PropertyId("_MU"),
                   emission = Material::PropertyId("_Emission");
  Vec4 c = m.GetVector(color);
  glUniform4fv(p.At("uColor"), 1, &c[0]);
  auto texture = m.MainTexture();
  glUniform1i(p.At("uHasTexture"), texture ? 1 : 0);
  BindTexture(texture, S().white);
  if (!IsLit(kind)) return;
  // Faces seen from behind (the front ones culled) are lit on their other side.
  glUniform1f(p.At("uFacing"), m.cull == CullMode::Front ? -1.0f : 1.0f);
  glUniform1f(p.At("uClipp"), m.GetFloat(clipp));
  Vec4 v = m.GetVector(edge);
  glUniform4fv(p.At("uEdgeColor"), 1, &v[0]);
  v = m.GetVector(rimColor);
  glUniform4fv(p.At("uRimColor"), 1, &v[0]);
  glUniform1f(p.At("uRimWidth"), m.GetFloat(rimWidth));
  v = m.GetVector(tintB);
  glUniform4fv(p.At("uTintB"), 1, &v[0]);
  v = m.GetVector(tintES);
  glUniform4fv(p.At("uTintES"), 1, &v[0]);
  v = m.GetVector(tintMU);
  glUniform4fv(p.At("uTintMU"), 1, &v[0]);
  v = m.GetVector(emission);
  glUniform4fv(p.At("uEmission"), 1, &v[0]);
}

/// Whether a lit surface has a rim glow (a colour of some strength).
bool Glows(const Material& m) {
  static const int rimColor = Material::PropertyId("_RimColor");
  Vec4 rim = m.GetVector(rimColor);
  return rim.a > 0 && (rim.r > 0 || rim.g > 0 || rim.b > 0);
}

/// Whether a lit surface recolours parts of its faces (eyes, lips) with a tint of some strength.
bool Tinted(const Material& m) {
  static const std::array<int, 3> tints{Material::PropertyId("_BColor"), Material::PropertyId("_ES"),
                                        Material::PropertyId("_MU")};
  return std::any_of(tints.begin(), tints.end(), [&m](int tint) { return m.GetVector(tint).a > 0; });
}

/// Whether a lit surface is partly dissolved away (and so needs the programs that can discard).
bool Dissolving(const Material& m) {
  static const int clipp = Material::PropertyId("_Clipp");
  return m.Shader() == "Lit" && m.GetFloat(clipp) < 1.0f;
}

ProgramKind KindFor(const Material& m, const DrawItem& item) {
  if (item.billboard || m.Shader() == "Particle") return kParticle;
  bool skinned = item.boneCount > 0;
  if (m.Shader() == "Lit") {
    if (Dissolving(m)) return skinned ? kLitSkinnedDissolve : kLitRigidDissolve;
    return skinned ? kLitSkinned : kLitRigid;
  }
  return skinned ? kUnlitSkinned : kUnlitRigid;
}

void SetBones(Program& p, const DrawList& list, const DrawItem& item) {
  glUniformMatrix4fv(p.At("uBones"), std::min(item.boneCount, kMaxGpuBones), GL_FALSE,
                     &list.bones[static_cast<std::size_t>(item.boneOffset)][0][0]);
  glUniform1i(p.At("uInfluences"), Quality::SkinWeights());
}

void SetItemTransform(Program& p, const Mat4& world) {
  SetMatrix(p, "uWorld", world);
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
  glUniformMatrix3fv(p.At("uNormalMatrix"), 1, GL_FALSE, &normalMatrix[0][0]);
}

/// The mesh of a skinned item put into the world this frame, skinned now if no pass has yet; null when meshes are
/// not skinned once (the item's pass then skins it).
const SkinnedVertices* SkinOnce(const DrawList& list, const DrawItem& item) {
  auto& s = S();
  if (!s.skinOnce) return nullptr;
  const Mat4* bones = &list.bones[static_cast<std::size_t>(item.boneOffset)];
  auto count = static_cast<std::size_t>(std::min(item.boneCount, kMaxGpuBones));
  int influences = Quality::SkinWeights();
  const Mesh& mesh = *item.mesh;
  SkinnedVertices* free = nullptr;
  for (auto& entry : s.skinned) {
    if (entry->frame != s.frame) {
      if (!free || (entry->mesh == &mesh && free->mesh != &mesh)) free = entry.get();
      continue;
    }
    if (entry->mesh == &mesh && entry->version == mesh.Version() && entry->influences == influences &&
        entry->bones.size() == count && std::equal(entry->bones.begin(), entry->bones.end(), bones))
      return entry.get();
  }
  if (!free) {
    s.skinned.push_back(std::make_unique<SkinnedVertices>());
    free = s.skinned.back().get();
    glGenBuffers(1, &free->buffer);
    glGenVertexArrays(1, &free->vao);
  }
  Program& p = Use(kSkin);
  if (!p.id) {
    s.skinOnce = false;
    return nullptr;
  }
  Mesh::Gpu* gpu = Upload(mesh);
  std::size_t n = mesh.positions.size();
  constexpr std::size_t kStride = 6 * sizeof(float);
  if (free->capacity < n) {
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, free->buffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(n * kStride), nullptr, GL_DYNAMIC_COPY);
    free->capacity = n;
  }
  free->mesh = &mesh;
  free->version = mesh.Version();
  free->bones.assign(bones, bones + count);
  free->influences = influences;
  free->frame = s.frame;
  glUniformMatrix4fv(p.At("uBones"), static_cast<GLsizei>(count), GL_FALSE, &bones[0][0][0]);
  glUniform1i(p.At("uInfluences"), influences);
  glBindVertexArray(gpu->vao);
  glEnable(GL_RASTERIZER_DISCARD);
  glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, free->buffer, 0, static_cast<GLsizeiptr>(n * kStride));
  glBeginTransformFeedback(GL_POINTS);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(n));
  glEndTransformFeedback();
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  glDisable(GL_RASTERIZER_DISCARD);
  // The skinned positions and normals, with the rest of each vertex from the mesh's own buffers.
  glBindVertexArray(free->vao);
  glBindBuffer(GL_ARRAY_BUFFER, free->buffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ebo);
  glBindVertexArray(0);
  return free;
}

/// Puts the quads of the billboard items `order[first..end)` into `mesh`, in that order.
void JoinBillboards(Mesh& mesh, const std::vector<const DrawItem*>& order, std::size_t first, std::size_t end) {
  mesh.positions.clear();
  mesh.normals.clear();
  mesh.colors.clear();
  mesh.uvs.clear();
  mesh.subMeshes.resize(1);
  auto& indices = mesh.subMeshes[0].indices;
  indices.clear();
  for (std::size_t k = first; k < end; ++k) {
    const Mesh& part = *order[k]->mesh;
    auto base = static_cast<std::uint32_t>(mesh.positions.size());
    std::size_t n = part.positions.size();
    mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
    for (std::size_t i = 0; i < n; ++i) {
      mesh.normals.push_back(i < part.normals.size() ? part.normals[i] : Vec3(0, 1, 0));
      mesh.colors.push_back(i < part.colors.size() ? part.colors[i] : Color::White());
      mesh.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0));
    }
    auto sub = static_cast<std::size_t>(order[k]->subMesh);
    if (sub < part.subMeshes.size())
      for (std::uint32_t index : part.subMeshes[sub].indices) indices.push_back(base + index);
  }
  mesh.MarkChanged();
}

/// Draws the item's sub-mesh: from `skinned` when it was skinned this frame, else from the mesh's own buffers.
void DrawMeshRange(const DrawItem& item, FrameStats& stats, const SkinnedVertices* skinned = nullptr) {
  Mesh::Gpu* gpu = Upload(*item.mesh);
  if (item.subMesh < 0 || item.subMesh >= static_cast<int>(gpu->ranges.size())) return;
  auto [offset, count] = gpu->ranges[static_cast<std::size_t>(item.subMesh)];
  if (count == 0) return;
  glBindVertexArray(skinned ? skinned->vao : gpu->vao);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
  ++stats.drawCalls;
  stats.triangles += count / 3;
}

void ApplyCull(const Material& m) {
  if (m.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(m.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
}

/// A mirroring transform turns the triangles around.
void ApplyWinding(const DrawItem& item) {
  bool mirrored = item.boneCount == 0 && glm::determinant(glm::mat3(item.world)) < 0;
  glFrontFace(mirrored ? GL_CW : GL_CCW);
}

void ApplyBlendAndCull(const Material& m) {
  switch (m.blend) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::Transparent:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
  ApplyCull(m);
}

void DrawSky(const Mat4& viewProj) {
  auto sky = RenderSettings::Skybox();
  if (!sky) return;
  static const int skyColor = Material::PropertyId("_SkyColor"), horizon = Material::PropertyId("_HorizonColor"),
                   ground = Material::PropertyId("_GroundColor"), sunColor = Material::PropertyId("_SunColor"),
                   sunSize = Material::PropertyId("_SunSize");
  Program& p = Use(kSky);
  Mat4 inverse = glm::inverse(viewProj);
  SetMatrix(p, "uInverseViewProj", inverse);
  Vec3 v = ToVec3(sky->GetColor(skyColor));
  glUniform3fv(p.At("uSkyColor"), 1, &v[0]);
  v = ToVec3(sky->GetColor(horizon));
  glUniform3fv(p.At("uHorizonColor"), 1, &v[0]);
  v = ToVec3(sky->GetColor(ground));
  glUniform3fv(p.At("uGroundColor"), 1, &v[0]);
  v = ToVec3(sky->GetColor(sunColor));
  glUniform3fv(p.At("uSunColor"), 1, &v[0]);
  Light* sun = Light::Sun();
  float size = sun ? sky->GetFloat(sunSize) : 0.0f;
  Vec3 direction = sun ? sun->Direction() : Vec3(0, -1, 0);
  glUniform3fv(p.At("uSunDirection"), 1, &direction[0]);
  glUniform1f(p.At("uSunCos"), size > 0 ? std::cos(size * kDegToRad) : 2.0f);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(S().skyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace

GlBackend& GlBackend::Get() {
  static GlBackend backend;
  return backend;
}

bool GlBackend::Ready() {
  auto& s = S();
  if (s.tried) return s.ok;
  s.tried = true;
  s.ok = true;
  for (int kind = 0; kind < kFirstLazy && s.ok; ++kind) s.ok = Linked(static_cast<ProgramKind>(kind), 0, 0);
  if (!s.ok) return false;
  glGenVertexArrays(1, &s.skyVao);
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void GlBackend::Release() {
  auto& s = S();
  for (auto& [key, program] : s.programs)
    if (program.id) glDeleteProgram(program.id);
  if (s.skyVao) glDeleteVertexArrays(1, &s.skyVao);
  if (s.white) glDeleteTextures(1, &s.white);
  if (s.shadowTexture) glDeleteTextures(1, &s.shadowTexture);
  if (s.shadowFramebuffer) glDeleteFramebuffers(1, &s.shadowFramebuffer);
  for (auto& skinned : s.skinned) {
    glDeleteBuffers(1, &skinned->buffer);
    glDeleteVertexArrays(1, &skinned->vao);
  }
  s.screenBuffer.reset();
  LiveMeshes().ForEach(ReleaseGpu);
  Texture::ReleaseAll();
  RenderTexture::ReleaseAll();
  s = State();
  shadowsValid_ = false;
}

void GlBackend::BeginFrame() {
  auto& s = S();
  bool reduced = Screen::Width() != Screen::WindowWidth() || Screen::Height() != Screen::WindowHeight();
  if (reduced) {
    if (!s.screenBuffer) s.screenBuffer = std::make_unique<RenderTexture>(Screen::Width(), Screen::Height());
    s.screenBuffer->Resize(Screen::Width(), Screen::Height());
    s.screenTarget = s.screenBuffer->FramebufferHandle();
  } else {
    s.screenBuffer.reset();
    s.screenTarget = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.screenTarget);
  glFrontFace(GL_CCW);
  s.screenDrawn = false;
  ++s.frame;
}

void GlBackend::RenderShadows(const DrawList& list, const Light& sun, const Vec3& focus, float distance,
                              FrameStats& stats) {
  auto& s = S();
  int size = Quality::ShadowResolution();
  if (s.shadowSize != size) {
    if (s.shadowTexture) glDeleteTextures(1, &s.shadowTexture);
    if (s.shadowFramebuffer) glDeleteFramebuffers(1, &s.shadowFramebuffer);
    glGenTextures(1, &s.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    s.shadowSize = size;
  }
  // An orthographic view along the sun's rays, centred on the focus, snapped to whole texels so shadows don't
  // shimmer as the camera moves.
  Vec3 direction = Normalized(sun.Direction());
  Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAt(focus - direction * distance * 2.0f, focus, up);
  float texel = 2 * distance / static_cast<float>(size);
  Vec4 centre = view * Vec4(focus, 1);
  Vec3 snap{std::floor(centre.x / texel) * texel - centre.x, std::floor(centre.y / texel) * texel - centre.y, 0};
  view = glm::translate(Mat4(1), snap) * view;
  Mat4 projection = glm::ortho(-distance, distance, -distance, distance, 0.1f, distance * 4.0f);
  Mat4 lightViewProj = projection * view;
  Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  // A small depth offset keeps lit faces from shadowing themselves.
  s.shadowMatrix = glm::translate(Mat4(1), Vec3(0, 0, -0.0015f)) * bias * lightViewProj;

  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  FrameStats shadowStats;
  static const int clipp = Material::PropertyId("_Clipp");
  for (const auto& item : list.items) {
    if (!item.castShadows || item.billboard || !item.material) continue;
    // A dissolving caster's shadow dissolves with it.
    bool dissolving = Dissolving(*item.material), skinned = item.boneCount > 0;
    const SkinnedVertices* once = skinned ? SkinOnce(list, item) : nullptr;
    if (once) skinned = false;
    Program& p = Use(dissolving ? (skinned ? kDepthSkinnedDissolve : kDepthRigidDissolve)
                                : (skinned ? kDepthSkinned : kDepthRigid));
    SetMatrix(p, "uViewProj", lightViewProj);
    if (dissolving) glUniform1f(p.At("uClipp"), item.material->GetFloat(clipp));
    // The sun sees the faces a camera would: a closed surface casts the same shadow from its front faces alone,
    // with half the triangles to rasterise.
    ApplyCull(*item.material);
    ApplyWinding(item);
    if (skinned) {
      SetBones(p, list, item);
    } else {
      SetItemTransform(p, once ? Mat4(1) : item.world);
    }
    DrawMeshRange(item, shadowStats, once);
  }
  glFrontFace(GL_CCW);
  stats.shadowDrawCalls += shadowStats.drawCalls;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, s.screenTarget);
  shadowsValid_ = true;
}

void GlBackend::DrawCamera(Camera& camera, DrawList& list, FrameStats& stats) {
  auto& s = S();
  GLuint target = camera.targetTexture ? camera.targetTexture->FramebufferHandle() : s.screenTarget;
  if (!camera.targetTexture) s.screenDrawn = true;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  int width = camera.targetTexture ? camera.targetTexture->Width() : Screen::Width();
  int height = camera.targetTexture ? camera.targetTexture->Height() : Screen::Height();
  int x = TruncToInt(camera.rect.x * static_cast<float>(width)),
      y = TruncToInt(camera.rect.y * static_cast<float>(height));
  int w = std::max(1, camera.PixelWidth()), h = std::max(1, camera.PixelHeight());
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  Mat4 pose = camera.DrawPose();
  Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
  Mat4 viewProj = camera.ProjectionMatrix() * view;
  bool sky = camera.clearFlags == ClearFlags::Skybox && RenderSettings::Skybox();
  if (camera.clearFlags == ClearFlags::Skybox || camera.clearFlags == ClearFlags::SolidColor) {
    const Color& c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == ClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  s.camera.viewProj = viewProj;
  s.camera.position = Vec3(pose[3]);
  s.camera.right = Normalized(Vec3(pose[0]));
  s.camera.up = Normalized(Vec3(pose[1]));
  s.camera.stamp = ++s.stamp;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsValid_ ? s.shadowTexture : 0);
  glActiveTexture(GL_TEXTURE0);

  for (auto& item : list.items) {
    item.distance = SqrMagnitude(CentreOf(list, item) - s.camera.position);
  }
  // Opaque front to back by material queue, then blended back to front.
  // Items that tie keep the list's order, as a stable sort would: the list holds them in that order, so their
  // addresses tell it, and the sort asks for no buffer. The order's list keeps its room from frame to frame.
  std::vector<const DrawItem*>& order = s.order;
  order.clear();
  for (const auto& item : list.items) order.push_back(&item);
  // A distance that is not a number sorts as the farthest, so that the order stays a whole one.
  auto far = [](float distance) { return std::isnan(distance) ? std::numeric_limits<float>::infinity() : distance; };
  std::sort(order.begin(), order.end(), [&far](const DrawItem* a, const DrawItem* b) {
    bool blendA = a->material->blend != BlendMode::Opaque, blendB = b->material->blend != BlendMode::Opaque;
    if (blendA != blendB) return !blendA;
    if (a->material->queue != b->material->queue) return a->material->queue < b->material->queue;
    float da = far(a->distance), db = far(b->distance);
    if (da != db) return blendA ? da > db : da < db;
    return a < b;
  });
  bool skyDrawn = false;
  // Particle systems next to one another in the order that look the same are drawn as one: their quads are already
  // in the world, so joined they draw exactly as they would one after the other.
  std::size_t joined = 0;
  DrawItem particles;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const DrawItem* item = order[k];
    std::size_t end = k + 1;
    if (item->billboard)
      while (end < order.size() && order[end]->billboard && order[end]->material->SameLook(*item->material)) ++end;
    if (end > k + 1) {
      if (s.joinedParticles.size() <= joined) s.joinedParticles.push_back(std::make_unique<Mesh>());
      Mesh& mesh = *s.joinedParticles[joined++];
      JoinBillboards(mesh, order, k, end);
      particles = *item;
      particles.mesh = &mesh;
      particles.subMesh = 0;
      item = &particles;
      k = end - 1;
    }
    if (sky && !skyDrawn && item->material->blend != BlendMode::Opaque) {
      DrawSky(viewProj);
      skyDrawn = true;
    }
    const Material& m = *item->material;
    ProgramKind kind = KindFor(m, *item);
    const SkinnedVertices* once = item->boneCount > 0 && kind != kParticle ? SkinOnce(list, *item) : nullptr;
    if (once) kind = RigidTwin(kind);
    unsigned features = m.MainTexture() && kind != kParticle ? unsigned{kTextured} : 0u;
    if (item->mesh && item->mesh->flatFaces && kind != kParticle) features |= kFlatFaces;
    PointLights lights;
    if (IsLit(kind)) {
      lights = GatherPointLights(*item, CentreOf(list, *item));
      if (lights.count > 0) features |= kPointLights;
      if (shadowsValid_ && item->receiveShadows) features |= kShadowed;
      if (m.cull == CullMode::Off) features |= kTwoSided;
      if (Glows(m)) features |= kRim;
      if (Tinted(m)) features |= kTints;
    }
    Program& p = Use(kind, features);
    SetCameraUniforms(p);
    ApplyBlendAndCull(m);
    ApplyWinding(*item);
    SetMaterialUniforms(p, m, kind);
    if (item->boneCount > 0 && !once) {
      SetBones(p, list, *item);
    } else {
      SetItemTransform(p, once ? Mat4(1) : item->world);
    }
    if (features & kPointLights) SetPointLights(p, lights);
    DrawMeshRange(*item, stats, once);
  }
  glFrontFace(GL_CCW);
  if (sky && !skyDrawn) DrawSky(viewProj);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void GlBackend::EndFrame() {
  auto& s = S();
  // A frame that no camera drew to the screen (the login window's has none) leaves the window as it was: the copy
  // would show nothing new, and the first one costs the CPU rasteriser a fifth of a second to prepare.
  if (s.screenBuffer && s.screenDrawn) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.screenTarget);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, Screen::Width(), Screen::Height(), 0, 0, Screen::WindowWidth(), Screen::WindowHeight(),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, Screen::WindowWidth(), Screen::WindowHeight());
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
