#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/block_pool.hpp"

namespace engine {

/// The shared flag behind every handle to one object: it reads false from the moment the object is destroyed.
struct Life {
  bool alive = true;
};

/// Where the flags live, with the counts of their handles: side by side in the order their objects were made, each
/// on a line with its counts, so that looking through the handles to the parts of one figure reads a few lines
/// rather than one apiece somewhere in the heap.
BlockPool& LifePool();
using LifeAllocator = PoolAllocator<Life, LifePool, 32>;

/// Base of everything that others may hold by `Ref`. A copy is a new object with an identity of its own.
class Referable {
 public:
  Referable() : life_(std::allocate_shared<Life>(LifeAllocator())) {}
  Referable(const Referable&) : life_(std::allocate_shared<Life>(LifeAllocator())) {}
  Referable& operator=(const Referable&) { return *this; }
  virtual ~Referable() { life_->alive = false; }

  /// False once the object has been destroyed, even while its memory waits for the end of the frame.
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<Life>& LifeToken() const { return life_; }

 protected:
  /// Makes every handle read as null at once; the owner frees the memory later.
  void MarkDestroyed() { life_->alive = false; }

 private:
  std::shared_ptr<Life> life_;
};

/// A weak handle that reads as null once its target is destroyed. Never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(T& target) { Reset(&target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.Get()); }

  T* Get() const {
    // While anyone still owns the flag (its object does until it is gone) it can be read in place: cheaper than
    // taking a share of it, which every look through a handle would otherwise do twice.
    if (!target_ || life_.expired()) return nullptr;
    return flag_->alive ? target_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  /// The same target seen as another class, or null when it is not one.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  /// What tells handles apart without looking at their target: two with the same one were made for the same object
  /// (its same life), so they read alike at any moment.
  std::pair<const T*, const Life*> Handle() const { return {target_, flag_}; }

  void Reset(T* target = nullptr) {
    target_ = target;
    if (target) {
      const auto& token = static_cast<const Referable*>(target)->LifeToken();
      life_ = token;
      flag_ = token.get();
    } else {
      life_.reset();
      flag_ = nullptr;
    }
  }

 private:
  std::weak_ptr<Life> life_;
  /// The flag `life_` points at, read only while it is not expired.
  const Life* flag_ = nullptr;
  T* target_ = nullptr;
};

}  // namespace engine
