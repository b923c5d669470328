#pragma once
#include <array>
#include <cstdint>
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
  // The answers met lately sit in a small table indexed by that address, in front of the map: a pass over a tree
  // meets few classes, over and over, and a hash's division and chain cost more than the look itself. A class whose
  // slot another holds is answered by the map.
  struct Recent {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  static std::array<Recent, 64> recent;
  static std::unordered_map<const std::type_info*, bool> known;
  const std::type_info* type = &typeid(*object);
  Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) % recent.size()];
  if (slot.type != type) {
    auto [at, added] = known.try_emplace(type, false);
    if (added) at->second = dynamic_cast<T*>(object) != nullptr;
    slot = {type, at->second};
  }
  return slot.is ? static_cast<T*>(object) : nullptr;
}

}  // namespace engine
