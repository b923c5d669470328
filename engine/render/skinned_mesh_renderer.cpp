#include "engine/render/skinned_mesh_renderer.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/pose_smoother.hpp"
#include "engine/render/quality.hpp"
#include "engine/scene/object.hpp"

namespace engine {

TARNMAIN_COMPONENT(SkinnedMeshRenderer);

namespace {

/// Bones the vertex shader takes at most; a larger skeleton is skinned on the CPU.
constexpr int kMaxGpuBones = 48;

const Object* FindNamed(const Object& root, std::string_view name) {
  if (root.Name() == name) return &root;
  return root.FindDeep(name);
}

}  // namespace

BoneList& BoneList::operator=(const BoneList& other) {
  if (this != &other) {
    refs_ = other.refs_;
    key_.reset();
  }
  return *this;
}

void BoneList::Set(std::size_t index, Object* bone) {
  refs_[index].Reset(bone);
  key_.reset();
}

void BoneList::emplace_back(Object* bone) {
  refs_.emplace_back(bone);
  key_.reset();
}

void BoneList::resize(std::size_t count) {
  refs_.resize(count);
  key_.reset();
}

void BoneList::assign(std::size_t count, const Ref<Object>& bone) {
  refs_.assign(count, bone);
  key_.reset();
}

void BoneList::clear() {
  refs_.clear();
  key_.reset();
}

std::vector<Ref<Object>>& BoneList::Edit() {
  key_.reset();
  return refs_;
}

SkinnedMeshRenderer::SkinnedMeshRenderer() { castShadows = true; }

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("mesh", meshPath);
  v("bones", bones.Edit());
  v("rootBone", rootBone);
  v("blendShapeWeights", weights_);
}

void SkinnedMeshRenderer::OnCreate() {
  Renderer::OnCreate();
  LoadAuthoredMesh(meshPath, [this](std::shared_ptr<Mesh> mesh) { SetMesh(std::move(mesh)); });
}

void SkinnedMeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  weights_.resize(mesh_ ? mesh_->morphTargets.size() : 0, 0.0f);
  morphed_.reset();
  morphedWeights_.clear();
  cpuSkinned_.reset();
}

bool SkinnedMeshRenderer::BindToSkeleton(const Object& skeletonRoot) {
  if (!mesh_) return false;
  bool all = true;
  bones.assign(mesh_->boneNames.size(), Ref<Object>());
  for (std::size_t i = 0; i < mesh_->boneNames.size(); ++i) {
    const Object* bone = FindNamed(skeletonRoot, mesh_->boneNames[i]);
    if (bone) {
      bones.Set(i, const_cast<Object*>(bone));
    } else {
      all = false;
    }
  }
  return all;
}

void SkinnedMeshRenderer::SetInverseBindMatrices(std::vector<Mat4> matrices) { inverseBind_ = std::move(matrices); }

int SkinnedMeshRenderer::BlendShapeCount() const { return static_cast<int>(weights_.size()); }

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || index >= BlendShapeCount()) return 0;
  return weights_[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount() || !std::isfinite(weight)) return;
  weights_[static_cast<std::size_t>(index)] = weight;
}

int SkinnedMeshRenderer::BlendShapeIndex(std::string_view name) const {
  return mesh_ ? mesh_->MorphTargetIndex(name) : -1;
}

void SkinnedMeshRenderer::Matrices(bool smoothed, std::vector<Mat4>& matrices) const {
  matrices.clear();
  if (!mesh_ || bones.empty()) return;
  const auto& inverse = inverseBind_.empty() ? mesh_->inverseBindMatrices : inverseBind_;
  auto pose = [smoothed](const Object& object) {
    return smoothed ? PoseSmoother::Get().Smoothed(object) : object.LocalToWorld();
  };
  Mat4 own = pose(GetObject());
  matrices.reserve(bones.size());
  for (std::size_t j = 0; j < bones.size(); ++j) {
    Object* bone = bones[j].Get();
    // A bone that is missing leaves its vertices where the renderer's object holds them at the bind pose.
    if (!bone) {
      matrices.push_back(own);
      continue;
    }
    matrices.push_back(pose(*bone) * (j < inverse.size() ? inverse[j] : Mat4(1)));
  }
}

std::vector<Mat4> SkinnedMeshRenderer::BoneMatrices() const {
  std::vector<Mat4> matrices;
  Matrices(false, matrices);
  return matrices;
}

const Mesh& SkinnedMeshRenderer::Morphed() {
  bool any = std::any_of(weights_.begin(), weights_.end(), [](float w) { return w != 0; });
  if (!any) return *mesh_;
  if (morphed_ && morphedWeights_ == weights_ && morphedVersion_ == mesh_->Version()) return *morphed_;
  if (!morphed_ || morphedVersion_ != mesh_->Version()) morphed_ = std::make_shared<Mesh>(*mesh_);
  morphed_->positions = mesh_->positions;
  morphed_->normals = mesh_->normals;
  for (std::size_t t = 0; t < mesh_->morphTargets.size() && t < weights_.size(); ++t) {
    float w = weights_[t] / 100.0f;
    if (w == 0) continue;
    const auto& target = mesh_->morphTargets[t];
    for (std::size_t i = 0; i < target.positionDeltas.size() && i < morphed_->positions.size(); ++i)
      morphed_->positions[i] += target.positionDeltas[i] * w;
    for (std::size_t i = 0; i < target.normalDeltas.size() && i < morphed_->normals.size(); ++i)
      morphed_->normals[i] += target.normalDeltas[i] * w;
  }
  for (auto& n : morphed_->normals) n = Normalized(n);
  morphed_->morphTargets.clear();
  morphed_->MarkChanged();
  morphedWeights_ = weights_;
  morphedVersion_ = mesh_->Version();
  return *morphed_;
}

namespace {

/// Blends the strongest `count` influences of a vertex, renormalised, as the vertex shader does.
Mat4 SkinMatrix(const Mesh& mesh, std::size_t vertex, const std::vector<Mat4>& matrices, int count) {
  std::array<std::pair<float, std::uint16_t>, 4> influences{};
  for (std::size_t k = 0; k < 4; ++k)
    influences[k] = {mesh.weights[vertex][static_cast<int>(k)], mesh.joints[vertex][k]};
  std::stable_sort(influences.begin(), influences.end(), [](auto& a, auto& b) { return a.first > b.first; });
  float sum = 0;
  for (int k = 0; k < count; ++k) sum += influences[static_cast<std::size_t>(k)].first;
  Mat4 skin(0);
  if (sum <= 0) return matrices.empty() ? Mat4(1) : matrices[0];
  for (int k = 0; k < count; ++k) {
    auto [w, j] = influences[static_cast<std::size_t>(k)];
    if (w > 0 && j < matrices.size()) skin += matrices[j] * (w / sum);
  }
  return skin;
}

}  // namespace

std::vector<Vec3> SkinnedMeshRenderer::DeformedPositions() const {
  std::vector<Vec3> out;
  if (!mesh_) return out;
  auto* self = const_cast<SkinnedMeshRenderer*>(this);
  const Mesh& source = self->Morphed();
  std::vector<Mat4> matrices;
  Matrices(false, matrices);
  bool skinned = !matrices.empty() && source.joints.size() == source.positions.size();
  Mat4 own = GetObject().LocalToWorld();
  out.reserve(source.positions.size());
  for (std::size_t i = 0; i < source.positions.size(); ++i) {
    Mat4 m = skinned ? SkinMatrix(source, i, matrices, Quality::SkinWeights()) : own;
    out.push_back(Vec3(m * Vec4(source.positions[i], 1)));
  }
  return out;
}

namespace {

/// The bones one renderer follows, as they were looked up (null where a bone is missing or gone) through these
/// handles, and the corners of the box around their positions.
struct BoneSpan {
  std::vector<Object*> targets;
  std::vector<std::pair<const Object*, const Life*>> handles;
  Vec3 low{std::numeric_limits<float>::max()}, high{std::numeric_limits<float>::lowest()};
  bool any = false;
  /// One bit for each object found among the bones, at a place its address picks; an object whose bit is clear is
  /// none of them. A figure's parts mostly carry a root bone of their own, outside the bones they share.
  std::array<std::uint64_t, 4> found{};

  static std::pair<std::size_t, std::uint64_t> Bit(const Object* object) {
    const auto mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) * 0x9E3779B97F4A7C15ull;
    const auto place = static_cast<unsigned>(mixed >> 56);
    return {place >> 6, std::uint64_t{1} << (place & 63)};
  }
  void Mark(const Object* object) {
    const auto [word, bit] = Bit(object);
    found[word] |= bit;
  }
  bool MayHold(const Object* object) const {
    const auto [word, bit] = Bit(object);
    return (found[word] & bit) != 0;
  }

  void TakeHandles(const std::vector<Ref<Object>>& refs) {
    handles.resize(refs.size());
    for (std::size_t j = 0; j < refs.size(); ++j) handles[j] = refs[j].Handle();
  }
  /// Looks each handle up (a miss in memory for each: the look checks the bone is alive) and marks what it finds.
  void LookUp(const std::vector<Ref<Object>>& refs) {
    targets.resize(refs.size());
    found = {};
    for (std::size_t j = 0; j < refs.size(); ++j) {
      targets[j] = refs[j].Get();
      if (targets[j]) Mark(targets[j]);
    }
  }
  /// The corners around the positions of the bones found.
  void Corners() {
    low = Vec3(std::numeric_limits<float>::max());
    high = Vec3(std::numeric_limits<float>::lowest());
    any = false;
    for (const Object* bone : targets) {
      if (!bone) continue;
      Vec3 p = bone->Position();
      low = glm::min(low, p);
      high = glm::max(high, p);
      any = true;
    }
  }
};

}  // namespace

/// The handles of one list of bones, shared by the renderers whose lists hold the same handles in the same order
/// (the parts of one figure, once they were boxed one after another), and what the last look through them found.
struct BoneKey {
  /// Copies of the list's handles as they were when this was made; never written.
  std::vector<Ref<Object>> refs;
  BoneSpan span;
  /// The targets and marks of `span` are what the handles read at this count of destructions: a handle reads null
  /// only once its target is destroyed, so they hold while the count stays.
  bool looked = false;
  std::uint64_t lookedAtMarks = 0;
  /// The corners of `span` are those at this count of pose changes, for the targets looked up.
  bool boxed = false;
  std::uint64_t boxedAtPose = 0;
};

namespace {

struct SpanMemo {
  bool sharing = false;
  /// The key of the last box asked for while sharing.
  std::shared_ptr<BoneKey> last;
  /// The span of a box asked for outside the sharing, looked up afresh.
  BoneSpan alone;
};

SpanMemo& Memo() {
  static SpanMemo memo;
  return memo;
}

/// Outside the sharing each bone is looked up afresh. Within it a list keeps what it found in its key: the targets
/// while nothing was destroyed, the corners while nothing moved either. A list whose handles are those of the last
/// list boxed takes that one's key, so the parts of one figure look at their bones once, and after the first frame
/// tell their bones are the same by the key alone, reading none of their handles.
const BoneSpan& SpanOf(const std::vector<Ref<Object>>& refs, std::shared_ptr<BoneKey>& key) {
  SpanMemo& memo = Memo();
  if (!memo.sharing) {
    memo.alone.TakeHandles(refs);
    memo.alone.LookUp(refs);
    memo.alone.Corners();
    return memo.alone;
  }
  if (!key) {
    key = std::make_shared<BoneKey>();
    key->refs = refs;
    key->span.TakeHandles(refs);
  }
  if (memo.last && key != memo.last && key->span.handles == memo.last->span.handles) key = memo.last;
  BoneKey& k = *key;
  const std::uint64_t marks = Object::DestructionVersion(), pose = Object::GlobalPoseVersion();
  if (!k.looked || k.lookedAtMarks != marks) {
    k.span.LookUp(k.refs);
    k.looked = true;
    k.lookedAtMarks = marks;
    k.boxed = false;
  }
  if (!k.boxed || k.boxedAtPose != pose) {
    k.span.Corners();
    k.boxed = true;
    k.boxedAtPose = pose;
  }
  if (memo.last != key) memo.last = key;
  return k.span;
}

}  // namespace

SkinnedMeshRenderer::SharedBones::SharedBones() { Memo().sharing = true; }

SkinnedMeshRenderer::SharedBones::~SharedBones() {
  Memo().sharing = false;
  Memo().last.reset();
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
  if (!mesh_) return {};
  const Bounds& local = mesh_->LocalBounds();
  if (bones.empty()) return local.Transformed(GetObject().LocalToWorld());
  // The bind-pose box carried by the root bone, grown to hold every bone with room for the flesh around it.
  const auto& inverse = inverseBind_.empty() ? mesh_->inverseBindMatrices : inverseBind_;
  const BoneSpan& span = SpanOf(bones.refs_, bones.key_);
  const Vec3 low = span.low, high = span.high;
  const bool any = span.any;
  // The root bone's slot is the last that holds it, or else the first. A bone's handle is the root's when both
  // were made for the same object, which its look-up found alive or not: the root's own look-up is not needed.
  Object* rootObject = nullptr;
  std::size_t rootSlot = 0;
  const auto root = rootBone.Handle();
  if (root.first && span.MayHold(root.first))
    for (std::size_t j = 0; j < span.targets.size(); ++j)
      if (span.targets[j] && span.handles[j] == root) {
        rootObject = span.targets[j];
        rootSlot = j;
      }
  if (!rootObject) rootObject = span.targets[0];
  Bounds box;
  if (rootObject && rootSlot < inverse.size()) box = local.Transformed(rootObject->LocalToWorld() * inverse[rootSlot]);
  float margin = glm::length(local.Extents()) * 0.35f;
  if (any) {
    box.Encapsulate(low - Vec3(margin));
    box.Encapsulate(high + Vec3(margin));
  }
  if (box.Empty()) return local.Transformed(GetObject().LocalToWorld());
  return box;
}

void SkinnedMeshRenderer::Submit(DrawList& list, const Mat4& world) {
  if (!mesh_ || MaterialCount() == 0) return;
  const Mesh& source = Morphed();
  auto material = [this](int s) {
    return SharedMaterials()[static_cast<std::size_t>(std::min(s, MaterialCount() - 1))].get();
  };
  int subs = static_cast<int>(source.subMeshes.size());
  bool skinned = !bones.empty() && source.joints.size() == source.positions.size() && !source.joints.empty();
  if (!skinned) {
    for (int s = 0; s < subs; ++s) list.Add(source, material(s), s, world, *this);
    return;
  }
  // Every part's matrices go through one list that keeps its room: the draw list copies them, and a frame asks the
  // allocator for none.
  static std::vector<Mat4> matrices;
  Matrices(true, matrices);
  if (static_cast<int>(matrices.size()) <= kMaxGpuBones) {
    for (int s = 0; s < subs; ++s) list.AddSkinned(source, material(s), s, matrices, *this);
    return;
  }
  if (!cpuSkinned_) cpuSkinned_ = std::make_shared<Mesh>(source);
  cpuSkinned_->subMeshes = source.subMeshes;
  cpuSkinned_->colors = source.colors;
  cpuSkinned_->uvs = source.uvs;
  cpuSkinned_->positions.resize(source.positions.size());
  cpuSkinned_->normals.resize(source.positions.size());
  for (std::size_t i = 0; i < source.positions.size(); ++i) {
    Mat4 m = SkinMatrix(source, i, matrices, Quality::SkinWeights());
    cpuSkinned_->positions[i] = Vec3(m * Vec4(source.positions[i], 1));
    Vec3 n = i < source.normals.size() ? source.normals[i] : Vec3(0, 1, 0);
    cpuSkinned_->normals[i] = Normalized(glm::mat3(m) * n);
  }
  cpuSkinned_->joints.clear();
  cpuSkinned_->weights.clear();
  cpuSkinned_->MarkChanged();
  for (int s = 0; s < subs; ++s) list.Add(*cpuSkinned_, material(s), s, Mat4(1), *this);
}

}  // namespace engine

namespace engine {

std::vector<std::string> SkinnedMeshRenderer::SkinBoneNames() const {
  return mesh_ ? mesh_->boneNames : std::vector<std::string>{};
}

void SkinnedMeshRenderer::SetSkinBones(const std::vector<Object*>& skeleton) {
  if (bones.size() < skeleton.size()) bones.resize(skeleton.size());
  for (std::size_t i = 0; i < skeleton.size(); ++i)
    if (skeleton[i]) bones.Set(i, skeleton[i]);
}

void SkinnedMeshRenderer::SetBlendShapeFraction(int index, float weight) { SetBlendShapeWeight(index, weight * 100); }

}  // namespace engine
