#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Size = 48>
class SmallFunction;

/// A callable held by value, like std::function but move-only, that keeps any callable of up to `Size` bytes
/// (a lambda holding a few handles, a std::function) inside itself instead of allocating; larger ones go to the
/// heap. Calling an empty one is a fault, as for std::function; an empty std::function or null pointer given to it
/// makes it empty.
template <class R, class... Args, std::size_t Size>
class SmallFunction<R(Args...), Size> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, SmallFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
      SmallFunction(F&& function) {
    using D = std::decay_t<F>;
    if constexpr (std::is_constructible_v<bool, const D&>)
      if (!static_cast<bool>(function)) return;
    if constexpr (Fits<D>()) {
      ::new (static_cast<void*>(buffer_)) D(std::forward<F>(function));
    } else {
      *reinterpret_cast<D**>(buffer_) = new D(std::forward<F>(function));
    }
    ops_ = &Model<D>::kOps;
  }
  SmallFunction(SmallFunction&& other) noexcept { Take(other); }
  SmallFunction& operator=(SmallFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) const { return ops_->call(buffer_, std::forward<Args>(args)...); }

  /// True when a callable of class F is kept inside, without allocating.
  template <class F>
  static constexpr bool Fits() {
    return sizeof(F) <= Size && alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;
  }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };
  template <class D>
  struct Model {
    static D* Get(void* at) {
      if constexpr (Fits<D>()) {
        return std::launder(reinterpret_cast<D*>(at));
      } else {
        return *static_cast<D**>(at);
      }
    }
    static R Call(void* at, Args&&... args) {
      if constexpr (std::is_void_v<R>) {
        std::invoke(*Get(at), std::forward<Args>(args)...);
      } else {
        return std::invoke(*Get(at), std::forward<Args>(args)...);
      }
    }
    static void Move(void* to, void* from) {
      if constexpr (Fits<D>()) {
        ::new (to) D(std::move(*Get(from)));
        Get(from)->~D();
      } else {
        *static_cast<D**>(to) = Get(from);
      }
    }
    static void Destroy(void* at) {
      if constexpr (Fits<D>()) {
        Get(at)->~D();
      } else {
        delete Get(at);
      }
    }
    static constexpr Ops kOps{&Call, &Move, &Destroy};
  };

  void Take(SmallFunction& other) {
    if (!other.ops_) return;
    other.ops_->move(buffer_, other.buffer_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }
  void Reset() {
    if (!ops_) return;
    auto* ops = ops_;
    ops_ = nullptr;
    ops->destroy(buffer_);
  }

  alignas(std::max_align_t) mutable unsigned char buffer_[Size > sizeof(void*) ? Size : sizeof(void*)];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
