#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/scene/object.hpp"

namespace engine {

/// A set of objects loaded together. The scene owns its objects; objects kept alive live in a scene of their own
/// that is never unloaded.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  std::vector<Object*> Roots() const;
  /// Every live object of the scene, in creation order.
  std::vector<Object*> Objects() const;

 private:
  friend class Object;
  friend class Scenes;
  friend class SceneLoop;
  Object* Adopt(std::unique_ptr<Object> object);
  void FreeDestroyed();

  std::string name_;
  std::vector<std::unique_ptr<Object>> objects_;
};

/// Scene loading and look-ups across the loaded scenes.
class Scenes {
 public:
  /// The scene new objects go to.
  static Scene& Active();
  /// The scene that holds objects kept alive through loads.
  static Scene& KeptAlive();
  /// Loads content/scenes/<name>.json in single mode: every object not kept alive is destroyed, then the scene's
  /// objects are made and their creation calls run. Completes in a later frame, on the main thread, also on failure.
  static std::shared_ptr<AsyncOperation> Load(std::string name);
  /// Raised after a scene has been loaded and made active.
  static Event<const std::string&>& Loaded();
  /// True while a load has been requested and not yet completed.
  static bool Loading();

  /// The first active object with that name, in creation order.
  static Object* Find(std::string_view name);
  static std::vector<Object*> FindWithTag(std::string_view tag);
  /// The first live component of a class on an active object (or any, when asked), across the loaded scenes.
  template <class T>
  static T* FindFirst(bool includeInactive = false) {
    T* found = nullptr;
    FirstObject([&](Object* object) {
      return (includeInactive || object->ActiveInHierarchy()) && (found = object->GetComponent<T>()) != nullptr;
    });
    return found;
  }
  template <class T>
  static std::vector<T*> FindAll(bool includeInactive = false) {
    std::vector<T*> found;
    FirstObject([&](Object* object) {
      if (includeInactive || object->ActiveInHierarchy())
        for (auto* component : object->GetComponents<T>()) found.push_back(component);
      return false;
    });
    return found;
  }
  /// Every live object of every loaded scene, kept-alive ones first.
  static std::vector<Object*> AllObjects();

  /// Destroys everything, kept-alive objects too (the end of the process, or a test's clean slate).
  static void UnloadAll();

 private:
  friend class SceneLoop;
  /// The first live object, in the order of AllObjects, for which `visit` returns true (or null), read in place:
  /// a look-up copies no list.
  template <class Visit>
  static Object* FirstObject(Visit&& visit) {
    for (Scene* scene : {&KeptAlive(), &Active()})
      for (std::size_t i = 0; i < scene->objects_.size(); ++i)
        if (Object* object = scene->objects_[i].get(); object && !object->IsDestroyed() && visit(object)) return object;
    return nullptr;
  }
  /// Carries out the loads requested before this frame.
  static void RunPendingLoads();
  /// Frees what was destroyed during the frame.
  static void FreeAll();
};

}  // namespace engine
