#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

/// A function of no arguments kept in place: what it captures lies in the getter itself, in room for a shared or a
/// weak pointer, never in memory of its own. The movers ask their getters several times a step, and a function
/// kept on the heap is one more line read for every question. A function that does not fit does not compile.
template <class R>
class InPlaceGetter {
 public:
  static constexpr std::size_t kRoom = 16;

  InPlaceGetter() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InPlaceGetter>>>
  explicit InPlaceGetter(F function) {
    static_assert(sizeof(F) <= kRoom, "the function must fit in place");
    static_assert(alignof(F) <= alignof(void*), "the function must fit in place");
    static_assert(std::is_nothrow_move_constructible_v<F> && std::is_copy_constructible_v<F>);
    ::new (static_cast<void*>(room_)) F(std::move(function));
    ops_ = &kOps<F>;
  }
  InPlaceGetter(const InPlaceGetter& other) { CopyFrom(other); }
  InPlaceGetter(InPlaceGetter&& other) noexcept { MoveFrom(other); }
  InPlaceGetter& operator=(const InPlaceGetter& other) {
    if (this != &other) {
      // Copied aside first: the function dropped may own what `other` lies in.
      InPlaceGetter copy(other);
      Drop();
      MoveFrom(copy);
    }
    return *this;
  }
  InPlaceGetter& operator=(InPlaceGetter&& other) noexcept {
    if (this != &other) {
      InPlaceGetter taken(std::move(other));
      Drop();
      MoveFrom(taken);
    }
    return *this;
  }
  ~InPlaceGetter() { Drop(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()() const { return ops_->call(room_); }

 private:
  enum class Keep { kCopy, kMove, kDrop };
  /// How a kept function is called, copied, moved and dropped: one table for each kind of function, shared by all
  /// the getters that keep one, so that a getter is its room and one pointer.
  struct Ops {
    R (*call)(const void*);
    void (*keep)(Keep, void*, void*);
  };
  template <class F>
  static constexpr Ops kOps{
      [](const void* kept) -> R { return (*static_cast<const F*>(kept))(); },
      [](Keep what, void* to, void* from) {
        switch (what) {
          case Keep::kCopy: ::new (to) F(*static_cast<const F*>(from)); break;
          case Keep::kMove: ::new (to) F(std::move(*static_cast<F*>(from))); break;
          case Keep::kDrop: static_cast<F*>(to)->~F(); break;
        }
      },
  };

  void CopyFrom(const InPlaceGetter& other) {
    if (!other.ops_) return;
    other.ops_->keep(Keep::kCopy, room_, const_cast<unsigned char*>(other.room_));
    ops_ = other.ops_;
  }
  void MoveFrom(InPlaceGetter& other) {
    if (!other.ops_) return;
    other.ops_->keep(Keep::kMove, room_, other.room_);
    ops_ = other.ops_;
    other.Drop();
  }
  void Drop() {
    if (!ops_) return;
    ops_->keep(Keep::kDrop, room_, nullptr);
    ops_ = nullptr;
  }

  alignas(void*) unsigned char room_[kRoom];
  const Ops* ops_ = nullptr;
};

/// A value getter: `Value` calls the function each time and returns what it says at that moment, keeping no copy.
template <class T>
class FunctorHandlerStruct {
 public:
  FunctorHandlerStruct() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctorHandlerStruct>>>
  explicit FunctorHandlerStruct(F function) : function_(std::move(function)) {}
  /// The value now; the type's default while no function is set.
  T Value() const { return function_ ? function_() : T{}; }
  bool Empty() const { return !function_; }

 private:
  InPlaceGetter<T> function_;
};

/// The same for a shared record: `Value` hands out the record the function names now, or none.
template <class T>
class FunctorHandlerClass {
 public:
  FunctorHandlerClass() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctorHandlerClass>>>
  explicit FunctorHandlerClass(F function) : function_(std::move(function)) {}
  std::shared_ptr<T> Value() const { return function_ ? function_() : nullptr; }
  bool Empty() const { return !function_; }

 private:
  InPlaceGetter<std::shared_ptr<T>> function_;
};
