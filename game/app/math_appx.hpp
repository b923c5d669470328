#pragma once
#include <functional>

/// Small float helpers.
class MathAppx {
 public:
  /// The absolute value.
  static float Abs(float value) { return value < 0 ? -value : value; }
};

/// A value read through a function each time it is asked for; for values of reference types.
template <class T>
class FunctorHandlerClass {
 public:
  explicit FunctorHandlerClass(std::function<T()> getter) : getValue(std::move(getter)) {}
  std::function<T()> getValue;
  T Value() const { return getValue(); }
};

/// The same for plain values, such as flags.
template <class T>
class FunctorHandlerStruct {
 public:
  explicit FunctorHandlerStruct(std::function<T()> getter) : getValue(std::move(getter)) {}
  std::function<T()> getValue;
  T Value() const { return getValue(); }
};
