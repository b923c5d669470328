#pragma once
#include <functional>
#include <memory>
#include <utility>

/// A value getter: `Value` calls the function each time and returns what it says at that moment, keeping no copy.
template <class T>
class FunctorHandlerStruct {
 public:
  FunctorHandlerStruct() = default;
  explicit FunctorHandlerStruct(std::function<T()> function) : function_(std::move(function)) {}
  /// The value now; the type's default while no function is set.
  T Value() const { return function_ ? function_() : T{}; }
  bool Empty() const { return !function_; }

 private:
  std::function<T()> function_;
};

/// The same for a shared record: `Value` hands out the record the function names now, or none.
template <class T>
class FunctorHandlerClass {
 public:
  FunctorHandlerClass() = default;
  explicit FunctorHandlerClass(std::function<std::shared_ptr<T>()> function) : function_(std::move(function)) {}
  std::shared_ptr<T> Value() const { return function_ ? function_() : nullptr; }
  bool Empty() const { return !function_; }

 private:
  std::function<std::shared_ptr<T>()> function_;
};
