#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/fields.hpp"
#include "engine/core/life.hpp"

namespace engine {

class Component;
class Object;

/// Operations that content binds by name ("LoginWindow.Guest"), registered beside their component classes. Each
/// takes one text argument, which may be empty.
class Operations {
 public:
  using Body = std::function<void(Component&, std::string_view argument)>;
  using Matches = bool (*)(Component&);
  static bool Register(std::string className, std::string method, Matches matches, Body body);
  static bool Exists(std::string_view name);
  /// Runs the operation on the first component of its class on `target`; false (with an error logged) when the
  /// name is unknown or the object has no such component.
  static bool Invoke(std::string_view name, Object& target, std::string_view argument = {});
};

/// A bound operation as content writes it: {"target": {"object": "Window"}, "operation": "Class.Method",
/// "argument": "2"}. An empty target means the object that holds the binding.
struct OperationBinding {
  Ref<Object> target;
  std::string operation;
  std::string argument;

  bool Empty() const { return operation.empty(); }
  void Invoke(Object& holder) const;
  void Fields(FieldVisitor& v);
};

namespace operations_detail {
template <class T>
struct Adapter;
template <class T>
struct Adapter<void (T::*)()> {
  static Operations::Body Make(void (T::*method)()) {
    return [method](Component& c, std::string_view) { (static_cast<T&>(c).*method)(); };
  }
};
template <class T, class A>
struct Adapter<void (T::*)(A)> {
  static Operations::Body Make(void (T::*method)(A)) {
    return [method](Component& c, std::string_view argument) { (static_cast<T&>(c).*method)(std::string(argument)); };
  }
};
}  // namespace operations_detail

}  // namespace engine

/// Registers `Class::Method` (taking nothing or one text) under "Class.Method".
#define TARNMAIN_OPERATION(Class, Method)                                                                    \
  [[maybe_unused]] static const bool tarnmain_operation_##Class##_##Method = ::engine::Operations::Register( \
      #Class, #Method, [](::engine::Component& c) { return dynamic_cast<Class*>(&c) != nullptr; },           \
      ::engine::operations_detail::Adapter<decltype(&Class::Method)>::Make(&Class::Method))
