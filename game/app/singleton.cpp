/*
 * Supplies readable class names for managers made on demand, and the component that carries an
 * object across scene changes.
 */
#include "game/app/singleton.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace singleton_detail {
std::string TypeName(const std::type_info& type) {
  int status = 0;
  // `__cxa_demangle` allocates its result with malloc, hence `std::free`.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace singleton_detail

void KeepAlive::OnCreate() {
  auto& root = *GetObject().Root();
  engine::Object::KeepAlive(&root);
}

TARNMAIN_COMPONENT(KeepAlive);
