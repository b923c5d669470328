#pragma once
// Window operations that templates bind to buttons by name. The engine's own adapter passes the binding's text
// argument on as a string; window operations also take an int, a float or a bool, read from that text.
#include <string>
#include <string_view>

#include "engine/scene/operations.hpp"

namespace ui_operation_detail {

/// The argument as a whole number; 0 when it is empty or not one.
int ParseInt(std::string_view text);
/// The argument as a number ("0.5"), read without the locale; 0 when it is not one.
float ParseFloat(std::string_view text);
/// "true" or "1" (any case) is true; everything else false.
bool ParseBool(std::string_view text);

template <class T>
struct Adapter;

template <class T, class R>
struct Adapter<R (T::*)()> {
  static engine::Operations::Body Make(R (T::*method)()) {
    return [method](engine::Component& c, std::string_view) { (static_cast<T&>(c).*method)(); };
  }
};
template <class T, class R>
struct Adapter<R (T::*)(int)> {
  static engine::Operations::Body Make(R (T::*method)(int)) {
    return [method](engine::Component& c, std::string_view a) { (static_cast<T&>(c).*method)(ParseInt(a)); };
  }
};
template <class T, class R>
struct Adapter<R (T::*)(float)> {
  static engine::Operations::Body Make(R (T::*method)(float)) {
    return [method](engine::Component& c, std::string_view a) { (static_cast<T&>(c).*method)(ParseFloat(a)); };
  }
};
template <class T, class R>
struct Adapter<R (T::*)(bool)> {
  static engine::Operations::Body Make(R (T::*method)(bool)) {
    return [method](engine::Component& c, std::string_view a) { (static_cast<T&>(c).*method)(ParseBool(a)); };
  }
};
template <class T, class R>
struct Adapter<R (T::*)(const std::string&)> {
  static engine::Operations::Body Make(R (T::*method)(const std::string&)) {
    return [method](engine::Component& c, std::string_view a) { (static_cast<T&>(c).*method)(std::string(a)); };
  }
};

}  // namespace ui_operation_detail

/// Registers `Class::Method` (taking nothing, an int, a float, a bool or a text; any result is dropped) under
/// "Class.Method".
#define TARNMAIN_UI_OPERATION(Class, Method)                                                                    \
  [[maybe_unused]] static const bool tarnmain_ui_operation_##Class##_##Method = ::engine::Operations::Register( \
      #Class, #Method, [](::engine::Component& c) { return dynamic_cast<Class*>(&c) != nullptr; },              \
      ::ui_operation_detail::Adapter<decltype(&Class::Method)>::Make(&Class::Method))

/// The same for one overload of a method, named by its signature type (`void (Class::*)(bool)`).
#define TARNMAIN_UI_OPERATION_OVERLOAD(Class, Method, Signature)                                                \
  [[maybe_unused]] static const bool tarnmain_ui_operation_##Class##_##Method = ::engine::Operations::Register( \
      #Class, #Method, [](::engine::Component& c) { return dynamic_cast<Class*>(&c) != nullptr; },              \
      ::ui_operation_detail::Adapter<Signature>::Make(static_cast<Signature>(&Class::Method)))
