#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/fields.hpp"
#include "engine/core/life.hpp"

namespace engine {

class Animator;
struct AnimatorStateInfo;

/// Behaviour attached to a state of an animator graph ("behaviours" of a state in the JSON). Every animator makes
/// its own instance for each state that lists the class, with the fields the file gives, so an instance may keep
/// per-character data. The animator calls it when its state is entered (when a transition into it starts), on every
/// evaluation while the state plays (also while it is being faded in or out), and when the state is left (when the
/// transition out of it ends). A behaviour may set parameters, start routines or destroy the animator's object.
class StateMachineBehaviour : public Referable {
 public:
  ~StateMachineBehaviour() override = default;
  /// The authored fields of the class, read from the state's "fields".
  virtual void Fields(FieldVisitor&) {}
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

/// State behaviours by class name, so that animator graphs can name them.
class StateMachineBehaviours {
 public:
  using Factory = std::unique_ptr<StateMachineBehaviour> (*)();
  /// The calls a class answers, as bits: the ones it overrides, itself or through a class between it and
  /// `StateMachineBehaviour`. A state whose behaviours answer none of a kind is not called for that kind.
  enum Calls : unsigned { kEnter = 1, kUpdate = 2, kExit = 4, kAllCalls = kEnter | kUpdate | kExit };
  template <class T>
  static constexpr unsigned CallsOf() {
    // A call the class leaves alone is found in the base, and its member pointer is the base's type.
    using Base = StateMachineBehaviour;
    return (std::is_same_v<decltype(&T::OnStateEnter), decltype(&Base::OnStateEnter)> ? 0u : kEnter) |
           (std::is_same_v<decltype(&T::OnStateUpdate), decltype(&Base::OnStateUpdate)> ? 0u : kUpdate) |
           (std::is_same_v<decltype(&T::OnStateExit), decltype(&Base::OnStateExit)> ? 0u : kExit);
  }
  template <class T>
  static bool Register(const char* name) {
    Factory make = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
    return Add(name, make, CallsOf<T>());
  }
  static bool Add(const char* name, Factory factory, unsigned calls = kAllCalls);
  /// A new behaviour of that class, or null when no class has the name.
  static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);
  static bool Exists(std::string_view name);
  /// The calls the class of that name answers (all of them for a name no class has).
  static unsigned CallsOf(std::string_view name);
};

}  // namespace engine

/// Registers a state behaviour class under its own name; write it once, in the class's source file.
#define TARNMAIN_STATE_BEHAVIOUR(Class)                           \
  [[maybe_unused]] static const bool tarnmain_behaviour_##Class = \
      ::engine::StateMachineBehaviours::Register<Class>(#Class)
