#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {

class FieldVisitor;

/// A record reached through the visitor: anything with `void Fields(FieldVisitor&)`.
struct RecordSlot {
  void* record;
  void (*fields)(void* record, FieldVisitor& visitor);
};

/// A list reached through the visitor; its elements are visited with a null name.
struct ListSlot {
  void* list;
  std::size_t size;
  /// False when the list cannot take that many elements (a fixed array).
  bool (*resize)(void* list, std::size_t count);
  void (*element)(void* list, std::size_t index, FieldVisitor& visitor);
};

/// A map from text keys; its values are visited with a null name.
struct MapSlot {
  void* map;
  std::vector<std::string> (*keys)(void* map);
  void (*clear)(void* map);
  void (*element)(void* map, const std::string& key, FieldVisitor& visitor);
};

/// A `std::optional` field: null in the text while it holds nothing.
struct OptionalSlot {
  void* optional;
  bool (*has)(void* optional);
  void (*reset)(void* optional);
  /// Makes the value when there is none and visits it under the field's name.
  void (*visit)(void* optional, const char* name, FieldVisitor& visitor);
};

/// A `Ref` field; templates and scenes point it at objects of their own copy.
struct RefSlot {
  void* ref;
  /// Sets the handle when the target is of the field's class; false otherwise.
  bool (*assign)(void* ref, Referable* target);
  Referable* (*get)(void* ref);
  const char* typeName;
};

/// Walks the authored fields of a class. A class lists its fields once, in `Fields(FieldVisitor&)`, by calling the
/// visitor with each name and member; that one list serves reading, writing, template copies and the checker.
/// Inside a list or a map the visitor sees each element with a null name.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  template <class T>
  void operator()(const char* name, T& value);

  virtual void Leaf(const char* name, bool& value) = 0;
  virtual void Leaf(const char* name, std::int32_t& value) = 0;
  virtual void Leaf(const char* name, std::int64_t& value) = 0;
  virtual void Leaf(const char* name, float& value) = 0;
  virtual void Leaf(const char* name, double& value) = 0;
  virtual void Leaf(const char* name, std::string& value) = 0;
  virtual void Leaf(const char* name, Vec2& value) = 0;
  virtual void Leaf(const char* name, Vec3& value) = 0;
  virtual void Leaf(const char* name, Vec4& value) = 0;
  virtual void Leaf(const char* name, Quat& value) = 0;
  virtual void Leaf(const char* name, Color& value) = 0;
  virtual void Record(const char* name, RecordSlot slot) = 0;
  virtual void List(const char* name, ListSlot slot) = 0;
  virtual void Map(const char* name, MapSlot slot) = 0;
  virtual void Reference(const char* name, RefSlot slot) = 0;
  virtual void Optional(const char* name, OptionalSlot slot) = 0;
};

namespace fields_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class T, class C, class A>
struct IsMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
concept Leaf = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Quat> ||
    std::is_same_v<T, Color>;
template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};
}  // namespace fields_detail

template <class T>
void VisitField(FieldVisitor& v, const char* name, T& value) {
  using namespace fields_detail;
  if constexpr (Leaf<T>) {
    v.Leaf(name, value);
  } else if constexpr (std::is_enum_v<T> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
                       std::is_same_v<T, std::uint16_t>) {
    auto number = static_cast<std::int32_t>(value);
    v.Leaf(name, number);
    value = static_cast<T>(number);
  } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>) {
    auto number = static_cast<std::int64_t>(value);
    v.Leaf(name, number);
    value = static_cast<T>(number);
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    v.List(name, ListSlot{&value, value.size(),
                          [](void* list, std::size_t count) {
                            static_cast<T*>(list)->resize(count);
                            return true;
                          },
                          [](void* list, std::size_t index, FieldVisitor& visitor) {
                            if constexpr (std::is_same_v<E, bool>) {
                              bool element = (*static_cast<T*>(list))[index];
                              visitor.Leaf(nullptr, element);
                              (*static_cast<T*>(list))[index] = element;
                            } else {
                              VisitField(visitor, nullptr, (*static_cast<T*>(list))[index]);
                            }
                          }});
  } else if constexpr (IsArray<T>::value) {
    v.List(name, ListSlot{&value, value.size(), [](void*, std::size_t count) { return count == std::tuple_size_v<T>; },
                          [](void* list, std::size_t index, FieldVisitor& visitor) {
                            VisitField(visitor, nullptr, (*static_cast<T*>(list))[index]);
                          }});
  } else if constexpr (IsMap<T>::value) {
    v.Map(name, MapSlot{&value,
                        [](void* map) {
                          std::vector<std::string> keys;
                          for (auto& [key, element] : *static_cast<T*>(map)) keys.push_back(key);
                          return keys;
                        },
                        [](void* map) { static_cast<T*>(map)->clear(); },
                        [](void* map, const std::string& key, FieldVisitor& visitor) {
                          VisitField(visitor, nullptr, (*static_cast<T*>(map))[key]);
                        }});
  } else if constexpr (IsOptional<T>::value) {
    v.Optional(name, OptionalSlot{&value, [](void* optional) { return static_cast<T*>(optional)->has_value(); },
                                  [](void* optional) { static_cast<T*>(optional)->reset(); },
                                  [](void* optional, const char* field, FieldVisitor& visitor) {
                                    auto& held = *static_cast<T*>(optional);
                                    if (!held) held.emplace();
                                    VisitField(visitor, field, *held);
                                  }});
  } else if constexpr (IsShared<T>::value) {
    using E = typename T::element_type;
    if (!value) value = std::make_shared<E>();
    VisitField(v, name, *value);
  } else if constexpr (IsRef<T>::value) {
    using E = std::remove_cvref_t<decltype(*value.Get())>;
    v.Reference(name, RefSlot{&value,
                              [](void* ref, Referable* target) {
                                auto* typed = dynamic_cast<E*>(target);
                                if (target && !typed) return false;
                                static_cast<T*>(ref)->Reset(typed);
                                return true;
                              },
                              [](void* ref) -> Referable* { return static_cast<T*>(ref)->Get(); }, typeid(E).name()});
  } else if constexpr (HasFields<T>) {
    v.Record(name,
             RecordSlot{&value, [](void* record, FieldVisitor& visitor) { static_cast<T*>(record)->Fields(visitor); }});
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be an authored field");
  }
}

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
  VisitField(*this, name, value);
}

}  // namespace engine
