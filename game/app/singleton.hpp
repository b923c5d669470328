#pragma once
// Game code lives in the global namespace: its classes carry the names the game's design gives them, and the
// engine's own names all sit in namespace `engine`.
#include <mutex>
#include <string>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace singleton_detail {
/// The class name as the object of an on-demand manager shows it ("(singleton) AppHelper").
std::string TypeName(const std::type_info& type);
}  // namespace singleton_detail

/// The base of the managers that exist once per process. `Current` finds the one instance among the loaded scenes,
/// or creates it on a new object named "(singleton) " and the class name. A manager placed in the start scene
/// survives scene changes through its keep-alive component; one created on demand lives as long as its scene.
template <class T>
class Singleton : public engine::Component {
 public:
  static T* Current() {
    std::lock_guard guard(lock_);
    if (T* found = current_.Get()) return found;
    T* found = engine::Scenes::FindFirst<T>(true);
    if (!found) {
      auto* object = engine::Object::Create("(singleton) " + singleton_detail::TypeName(typeid(T)));
      found = object->template AddComponent<T>();
    }
    current_.Reset(found);
    return found;
  }

 private:
  static inline engine::Ref<T> current_;
  static inline std::recursive_mutex lock_;
};

/// Marks its object, when created, to survive scene changes.
class KeepAlive : public engine::Component {
 public:
  void OnCreate() override;
};
