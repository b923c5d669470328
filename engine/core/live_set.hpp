#pragma once
#include <mutex>
#include <unordered_set>

namespace engine {

/// The live objects of one kind, for work that must reach each of them (such as freeing what they hold on the GPU
/// before the context ends). Objects add themselves when made and remove themselves when destroyed, on any thread.
template <class T>
class LiveSet {
 public:
  void Add(T* object) {
    std::lock_guard lock(mutex_);
    objects_.insert(object);
  }
  void Remove(T* object) {
    std::lock_guard lock(mutex_);
    objects_.erase(object);
  }
  /// Calls `visit` on each object alive now. None is destroyed meanwhile (destruction on another thread waits), so
  /// `visit` must neither make nor destroy objects of this kind.
  template <class Visit>
  void ForEach(Visit visit) {
    std::lock_guard lock(mutex_);
    for (T* object : objects_) visit(*object);
  }

 private:
  std::mutex mutex_;
  std::unordered_set<T*> objects_;
};

}  // namespace engine
