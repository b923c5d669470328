#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/action.hpp"
#include "engine/core/main_thread.hpp"

namespace engine {

/// Resources by content path (meshes, pictures, sounds, templates), loaded once and kept while anyone holds them.
/// A class is loadable when it has `static std::shared_ptr<T> LoadResource(const std::string& path, std::string&
/// error)`, which reads the file through `Content`.
class Resources {
 public:
  /// The resource, read now when it is not cached; null (with the error logged) when it cannot be read.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadAny(
        typeid(T), path,
        [](const std::string& p, std::string& error) -> std::shared_ptr<void> { return T::LoadResource(p, error); }));
  }
  /// The same, completing in a later frame on the main thread.
  template <class T>
  static std::shared_ptr<AsyncOperation> LoadAsync(std::string path, Action<std::shared_ptr<T>> done) {
    auto operation = std::make_shared<AsyncOperation>();
    MainThread::Post([operation, path, done] {
      auto resource = Load<T>(path);
      done(resource);
      operation->Complete(resource ? "" : "cannot load " + path);
    });
    return operation;
  }
  /// Drops cached resources that nobody else holds.
  static void UnloadUnused();
  static void Clear();

  using Loader = std::function<std::shared_ptr<void>(const std::string& path, std::string& error)>;
  static std::shared_ptr<void> LoadAny(std::type_index type, std::string_view path, const Loader& loader);
};

}  // namespace engine
