#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/life.hpp"

namespace engine {

/// How an action hands an argument on: a reference as it stands, any other type by const reference, so that calling
/// copies nothing (a handler that takes its argument by value makes its own copy).
template <class T>
using ActionArg = std::conditional_t<std::is_reference_v<T>, T, const T&>;

/// One callback. Made from (object, method) it compares equal to any other made the same way and does nothing once
/// the object is gone; a closure equals only its own copies and can be tied to an owner. Calling an empty one does
/// nothing.
template <class... Args>
class Action {
 public:
  Action() = default;
  Action(std::nullptr_t) {}

  /// A closure; equal only to its own copies.
  template <class F>
  requires(std::is_invocable_v<F&, ActionArg<Args>...> && !std::is_same_v<std::decay_t<F>, Action>) Action(F function)
      : closure_(std::make_shared<char>()) {
    Function call(std::move(function));
    if (call) call_ = std::make_shared<const Function>(std::move(call));
  }

  /// A method of an object; the object is held weakly when it is `Referable`.
  template <class T, class R, class... P>
  Action(T* object, R (T::*method)(P...)) {
    BindMethod(object, method);
  }
  template <class T, class R, class... P>
  Action(T* object, R (T::*method)(P...) const) {
    BindMethod(object, method);
  }

  /// Ties a closure to an owner: once the owner is destroyed the action does nothing.
  Action& TiedTo(const Referable& owner) {
    owner_ = owner.LifeToken();
    tied_ = true;
    return *this;
  }

  void operator()(ActionArg<Args>... args) const {
    if (!IsLive()) return;
    auto call = call_;  // the callback may replace the action that holds it; a shared copy allocates nothing
    (*call)(args...);
  }

  /// True when calling would run something.
  bool IsLive() const {
    if (!call_) return false;
    if (!tied_) return true;
    auto owner = owner_.lock();
    return owner && owner->alive;
  }
  explicit operator bool() const { return IsLive(); }
  bool Empty() const { return !call_; }

  bool operator==(const Action& other) const {
    if (!call_ || !other.call_) return !call_ && !other.call_;
    if (closure_ || other.closure_) return closure_ == other.closure_;
    return object_ == other.object_ && type_ == other.type_ && method_ == other.method_;
  }
  bool operator==(std::nullptr_t) const { return !call_; }

 private:
  template <class T, class M>
  void BindMethod(T* object, M method) {
    static_assert(sizeof(M) <= sizeof(method_), "method pointer too large");
    object_ = object;
    type_ = &typeid(T);
    std::memcpy(method_.data(), &method, sizeof(M));
    if constexpr (std::is_base_of_v<Referable, T>) {
      if (object) {
        owner_ = static_cast<const Referable*>(object)->LifeToken();
        tied_ = true;
      }
    }
    call_ = std::make_shared<const Function>(
        [object, method](ActionArg<Args>... args) { std::invoke(method, object, args...); });
  }

  using Function = std::function<void(ActionArg<Args>...)>;
  /// Never changed once made, so copies of the action share it.
  std::shared_ptr<const Function> call_;
  std::shared_ptr<char> closure_;
  std::weak_ptr<Life> owner_;
  bool tied_ = false;
  const void* object_ = nullptr;
  const std::type_info* type_ = nullptr;
  std::array<char, 16> method_{};
};

/// A list of callbacks. Raising walks a snapshot, so a callback may add, remove, clear or replace handlers (itself
/// included) while it runs; those removed meanwhile still get this raise, as a snapshot promises.
template <class... Args>
class Event {
 public:
  using Token = std::uint64_t;

  /// Adds a handler and returns a token that removes exactly it.
  Token Add(Action<Args...> action) {
    Token token = ++lastToken_;
    Mutable().push_back({token, std::move(action)});
    return token;
  }
  Token operator+=(Action<Args...> action) { return Add(std::move(action)); }

  /// Removes the last handler equal to `action`, as removing a delegate does.
  void Remove(const Action<Args...>& action) {
    auto& list = Mutable();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (it->action == action) {
        list.erase(std::next(it).base());
        return;
      }
    }
  }
  void operator-=(const Action<Args...>& action) { Remove(action); }
  void Remove(Token token) {
    auto& list = Mutable();
    std::erase_if(list, [token](const Entry& entry) { return entry.token == token; });
  }

  /// Replaces every handler by one (or by none when it is empty).
  void Set(Action<Args...> action) {
    Clear();
    if (!action.Empty()) Add(std::move(action));
  }
  void Clear() { entries_.reset(); }
  bool Empty() const { return !entries_ || entries_->empty(); }
  std::size_t Count() const { return entries_ ? entries_->size() : 0; }
  bool Contains(const Action<Args...>& action) const {
    if (!entries_) return false;
    for (auto& entry : *entries_)
      if (entry.action == action) return true;
    return false;
  }

  /// The arguments are taken by value, once: each handler sees what the raise was given, even when one before it
  /// changed the variable they came from.
  void Raise(Args... args) const {
    auto snapshot = entries_;  // shared: changes made meanwhile copy the list first
    if (!snapshot) return;
    for (auto& entry : *snapshot) entry.action(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Entry {
    Token token;
    Action<Args...> action;
  };
  using List = std::vector<Entry>;

  List& Mutable() {
    if (!entries_) {
      entries_ = std::make_shared<List>();
    } else if (entries_.use_count() > 1) {
      entries_ = std::make_shared<List>(*entries_);
    }
    return *entries_;
  }

  std::shared_ptr<List> entries_;
  Token lastToken_ = 0;
};

}  // namespace engine
