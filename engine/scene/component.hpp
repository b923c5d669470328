#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class Object;
class Collider;
struct Collision;

/// A piece of behaviour or data attached to an object. The scene calls the virtual operations below in the frame
/// order: creation (inside instantiation, or at first activation), enable, start (before the first frame), the
/// physics step, the frame, after the frame, disable and destruction. Inactive objects and disabled components get
/// no calls. A component may destroy its own object inside any of them.
class Component : public RoutineHost {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Object& GetObject() const { return *object_; }
  /// The registered class name ("CameraProccesor"); empty for a class that was never registered.
  const std::string& ClassName() const;

  bool Enabled() const { return enabled_; }
  /// Destroyed, its handles reading null, while its memory waits for the end of the frame: `!IsAlive()` read from the
  /// component itself, not from its life flag elsewhere in memory.
  bool Destroyed() const { return destroyed_; }
  /// A disabled component keeps its fields but gets no frame, step or trigger calls.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool RoutinesMayRun() const override { return IsActiveAndEnabled(); }

  /// The authored fields of the class, once, for reading, writing, copying and checking.
  virtual void Fields(FieldVisitor&) {}

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  /// A class that does nothing in one of these leaves it out: the passes then stop calling its components for it.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  /// Whether the class answers any of the three calls above, itself or through a class between it and `Component`;
  /// the physics tells of meetings only those that do. True for a component made otherwise than through
  /// `Object::AddComponent` or the registry.
  bool AnswersContacts() const { return answersContacts_; }
  template <class T>
  static constexpr bool AnswersContactsOf() {
    // A call the class leaves alone is found in `Component`, and its member pointer is of `Component`'s type.
    return !std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&Component::OnTriggerEnter)> ||
           !std::is_same_v<decltype(&T::OnTriggerExit), decltype(&Component::OnTriggerExit)> ||
           !std::is_same_v<decltype(&T::OnCollisionEnter), decltype(&Component::OnCollisionEnter)>;
  }
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  /// A named event placed on an animation clip, with its authored number and text.
  virtual void OnAnimationEvent(std::string_view /*name*/, float /*number*/, std::string_view /*text*/) {}
  /// The animator's inverse-kinematics pass for one layer.
  virtual void OnAnimatorIK(int /*layer*/) {}

 private:
  friend class Object;
  friend class SceneLoop;
  friend struct SceneCalls;
  friend class Scene;
  friend class ComponentRegistry;
  Object* object_ = nullptr;
  mutable const std::string* className_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool destroyed_ = false;
  bool answersContacts_ = true;
  std::size_t trackIndex_ = 0;
};

/// Components by class name, so that content can name them.
class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  template <class T>
  static bool Register(const char* name) {
    return Add(
        name,
        [] {
          auto component = std::unique_ptr<Component>(new T());
          component->answersContacts_ = Component::AnswersContactsOf<T>();
          return component;
        },
        &typeid(T));
  }
  static bool Add(const char* name, Factory factory, const std::type_info* type);
  /// A new component of that class, or null when no class has the name.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Exists(std::string_view name);
  /// Every registered class name, in order.
  static std::vector<std::string> Names();
  /// The registered name of a class, or null.
  static const std::string* NameOf(const std::type_info& type);
};

}  // namespace engine

/// Registers a component class under its own name; write it once, in the class's source file.
#define TARNMAIN_COMPONENT(Class) \
  [[maybe_unused]] static const bool tarnmain_component_##Class = ::engine::ComponentRegistry::Register<Class>(#Class)
