#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class Scene;

/// A thing in a scene: a name, a tag, a layer, a transform in a hierarchy, and components. The scene owns it;
/// everyone else holds a `Ref<Object>`. Destroying marks it (and its children) at once and frees it at the end of the
/// frame. Routines started on an object end when it is deactivated or destroyed.
class alignas(64) Object final : public RoutineHost {
 public:
  /// A new active object in the active scene (or in the scene of `parent`, under it).
  static Object* Create(std::string name = "Object", Object* parent = nullptr);
  /// Marks the object and its children destroyed at once (after `delay` seconds, when given).
  static void Destroy(Object* object, float delay = 0);
  static void Destroy(Component* component);
  /// Keeps a root object (and so its children) through scene loads.
  static void KeepAlive(Object* object);

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() override;
  /// Objects come from a pool of their own, in the order they are made: a figure's parts lie together.
  static void* operator new(std::size_t size);
  static void operator delete(void* object) noexcept;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// 0..31; physics and cameras filter by it.
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  void SetLayerRecursively(int layer);
  bool IsKeptAlive() const;
  bool IsDestroyed() const { return destroyed_; }
  Scene* GetScene() const { return scene_; }

  bool ActiveSelf() const { return activeSelf_; }
  /// Kept as activity, parents and destruction change, so asking costs nothing.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Grows whenever some object's answer to `ActiveInHierarchy` changes (switched on or off, destroyed) or an object
  /// moves to another parent: two equal readings mean that no object's place in the tree or activity changed.
  static std::uint64_t ActivityVersion() { return activityVersion_; }
  /// The same for the objects of this one's tree (under its topmost parent): grows whenever an answer to
  /// `ActiveInHierarchy` changes in it or an object joins or leaves it by a change of parent, and differs from that of
  /// any other tree, so that two equal readings mean that nothing of the kind happened to the tree the object is in.
  std::uint64_t TreeActivityVersion() const;
  /// Grows whenever an object or a component is marked destroyed: two equal readings mean that every handle reads
  /// as it did.
  static std::uint64_t DestructionVersion();
  /// Activation calls enable (and creation and start, the first time) on the components; deactivation calls
  /// disable and stops the routines of the object and its children. Inactive objects remember what is set on them.
  void SetActive(bool active);
  bool RoutinesMayRun() const override { return ActiveInHierarchy(); }

  // Hierarchy
  Object* Parent() const { return parent_; }
  /// Reparents; with `worldPositionStays` the world pose is kept, otherwise the local one.
  void SetParent(Object* parent, bool worldPositionStays = true);
  const std::vector<Object*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Object* Child(int index) const;
  /// A descendant by a path of names ("Body/Hand/Anchor"), or null.
  Object* Find(std::string_view path) const;
  /// The first descendant of that name at any depth (self excluded), or null.
  Object* FindDeep(std::string_view name) const;
  Object* Root();
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Object& ancestor) const;
  /// The path of names from the root, for messages.
  std::string Path() const;

  // Transform. Setting a local value to the very one it holds (bit for bit) is no move: no version grows.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& position);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& rotation);
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& scale);
  Vec3 Position() const;
  /// NaN positions are refused (and logged) where they enter.
  void SetPosition(const Vec3& position);
  Quat Rotation() const;
  void SetRotation(const Quat& rotation);
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  Vec3 EulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  Vec3 LossyScale() const;
  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;
  void SetForward(const Vec3& forward);
  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& point) const;
  /// World to local, scale included.
  Vec3 InverseTransformPoint(const Vec3& point) const;
  Vec3 TransformDirection(const Vec3& direction) const;
  Vec3 InverseTransformDirection(const Vec3& direction) const;
  Vec3 TransformVector(const Vec3& vector) const;
  Vec3 InverseTransformVector(const Vec3& vector) const;
  void Translate(const Vec3& offset, bool inWorldSpace = false);
  void Rotate(const Vec3& eulerDegrees, bool inWorldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& target, const Vec3& up = axis::kUp);
  /// Grows whenever the world pose of this object changes; physics and drawing compare it.
  std::uint64_t PoseVersion() const;
  /// Grows whenever the world pose of any object changes: two equal readings mean that nothing moved in between.
  static std::uint64_t GlobalPoseVersion();
  /// One follower outside the scene (the physics) may ask to be told, as it happens, of each change of an object's
  /// world pose or layer: `SetPoseHook` names the call, `SetPoseWatch` the token it gets for this object (null: none).
  static void SetPoseHook(void (*hook)(void* watch));
  void SetPoseWatch(void* watch) {
    poseWatch_ = watch;
    watched_ = watch != nullptr;
  }

  // Components
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto* component = new T(std::forward<A>(args)...);
    component->answersContacts_ = Component::AnswersContactsOf<T>();
    Attach(std::unique_ptr<Component>(component));
    return component;
  }
  /// Adds a registered class by name; null when there is none.
  Component* AddComponent(std::string_view className);
  template <class T>
  T* GetComponent() const {
    for (auto& component : components_)
      if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyed_) return typed;
    return nullptr;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (auto* found = GetComponent<T>()) return found;
    return AddComponent<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    EachComponent<T>([&](T* typed) { found.push_back(typed); });
    return found;
  }
  /// Calls `f` with each component that `GetComponents<T>` would list, in its order, without making the list.
  template <class T, class F>
  void EachComponent(F&& f) const {
    for (auto& component : components_)
      if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyed_) f(typed);
  }
  /// On self or the nearest parent that has one.
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* at = this; at; at = at->parent_)
      if (auto* found = at->GetComponent<T>()) return found;
    return nullptr;
  }
  /// On self or a descendant, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* found = GetComponent<T>()) return found;
    for (auto* child : children_)
      if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    EachComponentInChildren<T>([&](T* typed) { found.push_back(typed); }, includeInactive);
    return found;
  }
  /// Calls `f` with each component that `GetComponentsInChildren<T>` would list, in its order, without making the
  /// list; `f` must leave the objects' children and components as they are.
  template <class T, class F>
  void EachComponentInChildren(F&& f, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    EachComponent<T>(f);
    for (auto* child : children_) child->EachComponentInChildren<T>(f, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  friend class Scenes;
  friend class SceneLoop;
  friend class Component;
  friend struct SceneCalls;
  Object(std::string name, Scene* scene);

  void Attach(std::unique_ptr<Component> component);
  void MarkDirty();
  /// Takes `child` out of `children_` and out of the links beside it.
  void DropChild(Object* child);
  /// Puts `child` in `children_` at `index` (at most the count) and into the links.
  void InsertChild(Object* child, std::size_t index);
  void UpdateWorld() const;
  void MarkDestroyedTree();
  /// Works out again whether the object is active in the hierarchy and passes a change on to its children.
  void RefreshActive(Object* root = nullptr);
  /// Gives the tree under `root` (a topmost object) a reading of the activity no other tree has had.
  static void NoteActivity(Object& root);
  void Activate();
  void Deactivate();

  // The object starts on a line of 64 bytes. Its first holds the local pose; the second the parent, the watch and
  // the start of the matrix; the third the matrix's last column (the position) with the world rotation, the flags,
  // the layer, the version and the links to the first child and the next sibling: a mark, a look at a clean position
  // or rotation, a component's look at the activity and a walk from a parent to each of its children read that line
  // alone (of each object), and a world update the three. Lists, names and the scene come after. The components go
  // last, so that they are destroyed first, while everything else of their object is still there.
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Object* parent_ = nullptr;
  /// Kept ahead of the components, which may clear it as they go; `watched_` tells a mark whether to look.
  void* poseWatch_ = nullptr;
  mutable Mat4 world_{1};
  /// The world rotation, kept like `world_` but apart from it: many ask for one and not the other.
  mutable Quat worldRotation_{1, 0, 0, 0};
  /// Active itself, not destroyed, and so is every parent.
  bool activeInHierarchy_ = true;
  mutable bool worldDirty_ = true;
  mutable bool rotationDirty_ = true;
  /// Whether a child may have worked out its matrix or its rotation since this object's last mark. When not, every
  /// child is dirty for both, and a mark need not look at them.
  mutable bool childMayBeClean_ = false;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool watched_ = false;
  /// 0..31.
  std::uint8_t layer_ = 0;
  mutable std::uint64_t poseVersion_ = 1;
  /// `children_` again, as a list through the children themselves, kept in its order by `InsertChild` and `DropChild`:
  /// a mark goes from child to child on the line it reads of each anyway, instead of through the list's block on the
  /// heap.
  Object* firstChild_ = nullptr;
  Object* nextSibling_ = nullptr;
  std::vector<Object*> children_;
  /// The tree's reading of the activity, kept on its topmost object.
  std::uint64_t treeActivity_ = 0;
  static inline std::uint64_t activityVersion_ = 1;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
