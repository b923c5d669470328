#pragma once
#include <typeinfo>
#include <unordered_map>

namespace engine {

/// `object` as a T, or null, like dynamic_cast; whether a class is a T is asked of the language once per class and
/// remembered, for passes that look at every component of many objects on every frame (a failed dynamic_cast walks
/// the whole class tree, comparing names). Base must occur once in every class it is used
/// with (single inheritance from it, other bases allowed).
/// Main thread only.
template <class T, class Base>
T* KnownCast(Base* object) {
  if (!object) return nullptr;
  // Keyed by the address of the class's type_info: hashing or comparing a type_index reads the class's name. A
  // class with two such records (one per shared library) only takes two entries, each answered by the language.
  static std::unordered_map<const std::type_info*, bool> known;
  auto [at, added] = known.try_emplace(&typeid(*object), false);
  if (added) at->second = dynamic_cast<T*>(object) != nullptr;
  return at->second ? static_cast<T*>(object) : nullptr;
}

}  // namespace engine
