/*
 * Keeps a tree of objects: who hangs under whom, which are active, where they stand in the world
 * and which are marked destroyed. Setting a local pose value only marks the world pose dirty, here
 * and below; the matrix and the rotation are worked out when next asked for, parents first.
 * Activity is instead pushed down the tree as soon as it changes, and counters let readers notice
 * that. The scene's `objects_` owns the objects, so the links of the tree are plain pointers and a
 * change of scene has to move the owners as well. Calls to components and lists of destroyed
 * things go through `SceneCalls`.
 */
#include "engine/scene/object.hpp"

#include <algorithm>

#include "engine/core/block_pool.hpp"
#include "engine/core/log.hpp"
#include "engine/core/same_bits.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_calls.hpp"

namespace engine {

namespace {
/// Where the trees' readings of the activity come from, so that no two trees share one.
std::uint64_t treeReadings = 0;
}  // namespace

Object::Object(std::string name, Scene* scene) : treeActivity_(++treeReadings), scene_(scene), name_(std::move(name)) {}

namespace {
BlockPool& ObjectPool() {
  // Never destroyed: scenes held by other statics free their objects after the end of `main`.
  static auto* pool = new BlockPool(sizeof(Object), alignof(Object));
  return *pool;
}
}  // namespace

// The size can be ignored: the class is final, so a request is for one `Object`, the very size the
// pool was built with.
void* Object::operator new(std::size_t /*size*/) { return ObjectPool().Take(); }

void Object::operator delete(void* object) noexcept { ObjectPool().Give(object); }

Object::~Object() = default;

// The object is adopted straight into its parent's scene, so `SetParent` finds both scenes equal
// and moves no owners. Its local pose is left as it is, which starts it at the parent's own pose.
// The returned pointer does not own.
Object* Object::Create(std::string name, Object* parent) {
  Scene* scene = parent ? parent->scene_ : &Scenes::Active();
  Object* object = scene->Adopt(std::unique_ptr<Object>(new Object(std::move(name), scene)));
  if (parent) object->SetParent(parent, false);
  return object;
}

void Object::Destroy(Object* object, float delay) {
  if (!object || object->destroyed_) return;
  // With a delay nothing is marked yet: the object goes on as before, and only an entry with the
  // due time is queued.
  if (delay > 0) {
    SceneCalls::DelayedDestroys().push_back({object, nullptr, Time::NowPrecise() + delay});
    return;
  }
  // Read before the marking, since `MarkDestroyedTree` turns the answer false.
  bool wasActive = object->ActiveInHierarchy();
  object->MarkDestroyedTree();
  if (wasActive) {
    // No more calls reach it; its disable and destruction calls run when it is freed.
    object->StopAllRoutines();
  }
}

// The component stays in its object's `components_`, which still owns it; `GetComponent` and its
// kin pass over it from now on because of `destroyed_`.
void Object::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  component->destroyed_ = true;
  ++SceneCalls::DestroyMarks();
  SceneCalls::DestroyedComponents().push_back(component);
  component->MarkDestroyed();
  component->StopAllRoutines();
}

void Object::KeepAlive(Object* object) {
  if (!object) return;
  // The whole tree moves, even when a child is given, so parent and child never end up in
  // different scenes here.
  Object* root = object->Root();
  Scene& kept = Scenes::KeptAlive();
  if (root->scene_ == &kept) return;
  Scene* from = root->scene_;
  // Move the subtree's objects into the kept scene, keeping their order.
  std::vector<Object*> subtree;
  std::vector<Object*> pending{root};
  while (!pending.empty()) {
    Object* at = pending.back();
    pending.pop_back();
    subtree.push_back(at);
    for (auto* child : at->children_) pending.push_back(child);
  }
  // The walk follows the old scene's list, not `subtree`, which is what keeps the order. Moved
  // owners leave nulls behind, erased only after the loop so that the iteration stays valid.
  for (auto& owned : from->objects_) {
    if (owned && std::find(subtree.begin(), subtree.end(), owned.get()) != subtree.end()) {
      owned->scene_ = &kept;
      kept.objects_.push_back(std::move(owned));
    }
  }
  std::erase(from->objects_, nullptr);
}

bool Object::IsKeptAlive() const { return scene_ == &Scenes::KeptAlive(); }

void Object::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (auto* child : children_) child->SetLayerRecursively(layer);
}

// The parent's answer must be up to date first, hence the walk from the top down. It stops where
// the answer stays the same: switching off a parent does not go below a child that was already
// off. `root` is handed on so that the climb to the top happens once.
void Object::RefreshActive(Object* root) {
  // Asked by every component of every object each pass, so kept: a change walks down only as far as it changes
  // what the objects below answer.
  bool active = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
  if (active == activeInHierarchy_) return;
  activeInHierarchy_ = active;
  if (!root) root = Root();
  NoteActivity(*root);
  for (auto* child : children_) child->RefreshActive(root);
}

void Object::NoteActivity(Object& root) {
  ++activityVersion_;
  root.treeActivity_ = ++treeReadings;
}

std::uint64_t Object::DestructionVersion() { return SceneCalls::DestroyMarks(); }

// Only the topmost object's reading counts; those stored further down may be old.
std::uint64_t Object::TreeActivityVersion() const {
  const Object* top = this;
  while (top->parent_) top = top->parent_;
  return top->treeActivity_;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) {
    activeSelf_ = destroyed_ ? activeSelf_ : active;
    return;
  }
  // Under an inactive parent the switch is only remembered: turning a child on there sets
  // `activeSelf_`, but `activeInHierarchy_` stays false and no activation calls are made.
  bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  activeSelf_ = active;
  // Comes before the calls below, so that components asking about activity during them get the new
  // answer.
  RefreshActive();
  if (!parentActive) return;
  if (active) {
    SceneCalls::Reconsider(*this);
    SceneCalls::Activate(*this);
  } else {
    SceneCalls::Deactivate(*this);
  }
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make each climb along `parent_` endless. `IsChildOf` also holds for the object
  // itself, but that case has already returned above.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("{} cannot become a child of its own descendant {}", Path(), parent->Path());
    return;
  }
  if (parent && parent->scene_ != scene_) {
    // An object follows its new parent into that parent's scene.
    Scene* from = scene_;
    // Appending is fine during this walk because it goes to the other scene's list. Emptied slots
    // stay as nulls until the erase.
    for (auto& owned : from->objects_) {
      if (owned.get() == this) {
        parent->scene_->objects_.push_back(std::move(owned));
        break;
      }
    }
    std::erase(from->objects_, nullptr);
    std::vector<Object*> pending{this};
    while (!pending.empty()) {
      Object* at = pending.back();
      pending.pop_back();
      at->scene_ = parent->scene_;
      for (auto* child : at->children_) {
        for (auto& owned : from->objects_) {
          if (owned.get() == child) {
            parent->scene_->objects_.push_back(std::move(owned));
            break;
          }
        }
        pending.push_back(child);
      }
    }
    std::erase(from->objects_, nullptr);
  }
  // Activity and world pose are read while the old parent is still linked; afterwards they could
  // no longer be worked out from it.
  bool wasActive = ActiveInHierarchy();
  Vec3 position = Position();
  Quat rotation = Rotation();
  Vec3 scale = LossyScale();
  // The tree left and the tree joined both change.
  NoteActivity(*Root());
  if (parent_) parent_->DropChild(this);
  parent_ = parent;
  if (parent_) {
    parent_->InsertChild(this, parent_->children_.size());
    // The newcomer may come with its pose worked out under its old parent.
    parent_->childMayBeClean_ = true;
  }
  // `Root()` is climbed anew, since `parent_` has changed: the call above renewed the tree left,
  // this one the tree joined. An object made topmost gets a fresh reading in place of the old one
  // it carried.
  NoteActivity(*Root());
  RefreshActive();
  if (worldPositionStays) {
    SetPositionAndRotation(position, rotation);
    Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3(1);
    // The world scale is divided by the new parent's: a world scale of 6 under a parent of 2 gives
    // a local 3. Under a parent scale of 0 the 6 is kept, which avoids the division.
    localScale_ = {parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                   parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                   parentScale.z != 0 ? scale.z / parentScale.z : scale.z};
  }
  // Needed even if no setter marked anything: they return early when the local value is unchanged,
  // and without `worldPositionStays` none ran, yet another parent means another world pose.
  MarkDirty();
  bool isActive = ActiveInHierarchy();
  if (isActive && !wasActive) SceneCalls::Reconsider(*this);
  // A move between two active parents makes no calls, nor does one between two inactive ones.
  // While `BuildDepth` is not zero the calls are left out here.
  if (wasActive != isActive && SceneCalls::BuildDepth() == 0) {
    if (isActive) {
      SceneCalls::Activate(*this);
    } else {
      SceneCalls::Deactivate(*this);
    }
  }
}

Object* Object::Child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index];
}

// "Body/Hand" first looks for "Body" among the children, then for "Hand" among those of the match.
// Only the first living child of a name is followed, with no return to a later namesake. An empty
// path gives the object itself.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    auto slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto* child : at->children_)
      if (!child->destroyed_ && child->name_ == name) {
        next = child;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

// Searches a child's whole subtree before the next child, so a deep match under the first comes
// before a direct second child of that name.
Object* Object::FindDeep(std::string_view name) const {
  for (auto* child : children_) {
    if (child->destroyed_) continue;
    if (child->name_ == name) return child;
    if (auto* found = child->FindDeep(name)) return found;
  }
  return nullptr;
}

Object* Object::Root() {
  Object* at = this;
  while (at->parent_) at = at->parent_;
  return at;
}

int Object::SiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Object::SetSiblingIndex(int index) {
  if (!parent_) return;
  parent_->DropChild(this);
  // The index counts places after the object has been taken out: in A, B, C, moving A to 2 leaves
  // B, C, and the insertion gives B, C, A. Larger indices also end up last.
  parent_->InsertChild(this, static_cast<std::size_t>(std::clamp(index, 0, parent_->ChildCount())));
}

// Leaves the child's `parent_` alone, as `InsertChild` does; setting it is up to the caller.
void Object::DropChild(Object* child) {
  auto at = std::find(children_.begin(), children_.end(), child);
  if (at == children_.end()) return;
  Object* next = child->nextSibling_;
  if (at == children_.begin()) {
    firstChild_ = next;
  } else {
    (*(at - 1))->nextSibling_ = next;
  }
  child->nextSibling_ = nullptr;
  children_.erase(at);
}

void Object::InsertChild(Object* child, std::size_t index) {
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  // The neighbours are read from the list after the insertion: putting B at 1 into A, C links B to
  // `children_[2]`, which is C, and then A to B.
  child->nextSibling_ = index + 1 < children_.size() ? children_[index + 1] : nullptr;
  if (index == 0) {
    firstChild_ = child;
  } else {
    children_[index - 1]->nextSibling_ = child;
  }
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* at = this; at; at = at->parent_)
    if (at == &ancestor) return true;
  return false;
}

std::string Object::Path() const {
  std::string path = name_;
  for (const Object* at = parent_; at; at = at->parent_) path = at->name_ + "/" + path;
  return path;
}

// Transform

namespace {
std::uint64_t globalPoseVersion = 1;
void (*poseHook)(void*) = nullptr;
}  // namespace

std::uint64_t Object::GlobalPoseVersion() { return globalPoseVersion; }

void Object::SetPoseHook(void (*hook)(void* watch)) { poseHook = hook; }

void Object::SetLayer(int layer) {
  // Out of range values are pulled in, 40 to 31 and -1 to 0, so the cast to eight bits loses
  // nothing.
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = static_cast<std::uint8_t>(layer);
  // Who watches the pose reads the layer beside it (a query's sight follows the layer).
  if (watched_ && poseHook) poseHook(poseWatch_);
}

void Object::MarkDirty() {
  worldDirty_ = true;
  rotationDirty_ = true;
  ++poseVersion_;
  ++globalPoseVersion;
  // The flags are set first, so a pose read inside the hook is worked out anew. The objects below
  // are marked only afterwards.
  if (watched_ && poseHook) poseHook(poseWatch_);
  // A child already dirty has had its version moved on since anyone last read its pose, and so has every object
  // below it (a clean object has clean ancestors, for the matrix and for the rotation alike): nothing below it needs
  // telling again. A skeleton posed bone by bone from the root thus marks each bone once, not once for each bone
  // above it. When no child has worked out its pose since the last mark, none is looked at: the parts of a figure
  // that nobody reads stay dirty from one move to the next, and a look at each is a miss in memory. The walk follows
  // the links, which lie on the line of each child that the look reads anyway.
  if (!childMayBeClean_) return;
  // Cleared before the walk, not after: a hook called during it may read a child's pose and set
  // this again, and that must not be lost.
  childMayBeClean_ = false;
  for (Object* child = firstChild_; child; child = child->nextSibling_)
    if (!child->worldDirty_ || !child->rotationDirty_) child->MarkDirty();
}

void Object::UpdateWorld() const {
  if (!worldDirty_) return;
  Mat4 local = TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // Asking the parent cleans the ancestors first, which is how a clean object comes to have
    // clean ancestors. The flag set next makes the parent's next mark look at its children;
    // without it this matrix would stay stale.
    world_ = parent_->LocalToWorld() * local;
    parent_->childMayBeClean_ = true;
  } else {
    world_ = local;
  }
  worldDirty_ = false;
}

const Mat4& Object::LocalToWorld() const {
  UpdateWorld();
  return world_;
}

// Inverted anew at each call, not kept, so a caller with many points does better to hold on to the
// result.
Mat4 Object::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

std::uint64_t Object::PoseVersion() const { return poseVersion_; }

void Object::SetLocalPosition(const Vec3& position) {
  if (!IsFinite(position)) {
    Log::Error("{}: refused a position that is not a number", Path());
    return;
  }
  // A value set again as it stands moves nothing; a zero of the other sign is another matrix.
  if (SameBits(position, localPosition_)) return;
  localPosition_ = position;
  MarkDirty();
}

void Object::SetLocalRotation(const Quat& rotation) {
  if (!IsFinite(rotation)) {
    Log::Error("{}: refused a rotation that is not a number", Path());
    return;
  }
  // Made unit length before the comparison, because that is the form stored: the same turn given
  // at another length can still count as no move.
  Quat unit = Normalized(rotation);
  if (SameBits(unit, localRotation_)) return;
  localRotation_ = unit;
  MarkDirty();
}

Vec3 Object::LocalEulerAngles() const { return engine::EulerAngles(localRotation_); }
void Object::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

void Object::SetLocalScale(const Vec3& scale) {
  if (!IsFinite(scale)) {
    Log::Error("{}: refused a scale that is not a number", Path());
    return;
  }
  if (SameBits(scale, localScale_)) return;
  localScale_ = scale;
  MarkDirty();
}

Vec3 Object::Position() const { return Vec3(LocalToWorld()[3]); }

void Object::SetPosition(const Vec3& position) {
  if (!IsFinite(position)) {
    Log::Error("{}: refused a position that is not a number", Path());
    return;
  }
  // The result is checked again in `SetLocalPosition`, which also catches what a parent matrix
  // without an inverse may yield.
  SetLocalPosition(parent_ ? engine::TransformPoint(parent_->WorldToLocal(), position) : position);
}

Quat Object::Rotation() const {
  if (rotationDirty_) {
    if (parent_) {
      // Normalized at each level so that rounding does not build up down a long chain. Scale plays
      // no part.
      worldRotation_ = Normalized(parent_->Rotation() * localRotation_);
      parent_->childMayBeClean_ = true;
    } else {
      worldRotation_ = localRotation_;
    }
    rotationDirty_ = false;
  }
  return worldRotation_;
}

void Object::SetRotation(const Quat& rotation) {
  // World is parent times local, so local is the parent's inverse times world: under a parent
  // turned 30 degrees, a world turn of 90 about the same axis is stored as 60.
  SetLocalRotation(parent_ ? Inverse(parent_->Rotation()) * Normalized(rotation) : rotation);
}

void Object::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vec3 Object::EulerAngles() const { return engine::EulerAngles(Rotation()); }
void Object::SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

// Multiplies axis by axis, 2 under 3 giving 6, and leaves out the rotations between, so under a
// turned parent of uneven scale it is an approximation.
Vec3 Object::LossyScale() const {
  Vec3 scale = localScale_;
  for (const Object* at = parent_; at; at = at->parent_) scale *= at->localScale_;
  return scale;
}

Vec3 Object::Forward() const { return Rotation() * axis::kForward; }
Vec3 Object::Right() const { return Rotation() * axis::kRight; }
Vec3 Object::Up() const { return Rotation() * axis::kUp; }
void Object::SetForward(const Vec3& forward) { SetRotation(LookRotation(forward)); }

Vec3 Object::TransformPoint(const Vec3& point) const { return engine::TransformPoint(LocalToWorld(), point); }
Vec3 Object::InverseTransformPoint(const Vec3& point) const { return engine::TransformPoint(WorldToLocal(), point); }
Vec3 Object::TransformDirection(const Vec3& direction) const { return Rotation() * direction; }
Vec3 Object::InverseTransformDirection(const Vec3& direction) const { return Inverse(Rotation()) * direction; }
Vec3 Object::TransformVector(const Vec3& vector) const { return engine::TransformVector(LocalToWorld(), vector); }
Vec3 Object::InverseTransformVector(const Vec3& vector) const {
  return engine::TransformVector(WorldToLocal(), vector);
}

void Object::Translate(const Vec3& offset, bool inWorldSpace) {
  SetPosition(Position() + (inWorldSpace ? offset : TransformDirection(offset)));
}

// The side of the product decides the axes: a turn on the left acts about the world's, one on the
// right about the object's own.
void Object::Rotate(const Vec3& eulerDegrees, bool inWorldSpace) {
  Quat turn = Euler(eulerDegrees);
  if (inWorldSpace) {
    SetRotation(turn * Rotation());
  } else {
    SetLocalRotation(localRotation_ * turn);
  }
}

void Object::RotateAround(const Vec3& point, const Vec3& axisOfTurn, float degrees) {
  Quat turn = AngleAxis(degrees, axisOfTurn);
  // Turns the offset from the point, not the position itself: half a turn about the up axis
  // through the origin takes (1, 0, 0) to (-1, 0, 0).
  SetPosition(point + turn * (Position() - point));
  SetRotation(turn * Rotation());
}

void Object::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 direction = target - Position();
  // Closer than about a millionth of a unit there is no usable direction, and the rotation stays
  // as it is.
  if (SqrMagnitude(direction) < 1e-12f) return;
  SetRotation(LookRotation(direction, up));
}

// Components

void Object::Attach(std::unique_ptr<Component> component) {
  Component* added = component.get();
  added->object_ = this;
  components_.push_back(std::move(component));
  SceneCalls::Track(added);
  // By now the component knows its object and is in the list, so it can be found while it wakes.
  // On an inactive object, or while `BuildDepth` is not zero, it is not woken here.
  if (SceneCalls::BuildDepth() == 0 && ActiveInHierarchy()) SceneCalls::Awaken(*added);
}

Component* Object::AddComponent(std::string_view className) {
  auto component = ComponentRegistry::Create(className);
  if (!component) {
    Log::Error("{}: there is no component class named {}", Path(), className);
    return nullptr;
  }
  Component* added = component.get();
  Attach(std::move(component));
  return added;
}

void Object::MarkDestroyedTree() {
  destroyed_ = true;
  // Relies on `destroyed_` being set already, and turns the whole subtree inactive before the
  // children are marked in turn.
  RefreshActive();
  ++SceneCalls::DestroyMarks();
  SceneCalls::DestroyedObjects().push_back(this);
  MarkDestroyed();
  StopAllRoutines();
  for (auto& component : components_) {
    component->destroyed_ = true;
    component->MarkDestroyed();
    component->StopAllRoutines();
  }
  for (auto* child : children_) child->MarkDestroyedTree();
}

}  // namespace engine
