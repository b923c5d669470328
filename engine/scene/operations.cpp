/*
 * Keeps a table of named operations on components and runs them by name on an object, with a text
 * argument. `Invoke` picks the first living component that the entry's `matches` accepts; an
 * unknown name or no such component is logged and gives false.
 */
#include "engine/scene/operations.hpp"

#include <map>

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"

namespace engine {
namespace {

struct Entry {
  Operations::Matches matches;
  Operations::Body body;
};

// Built at first use, so registering from another static's initializer works. The transparent
// comparison lets a `string_view` be looked up without making a string.
std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> table;
  return table;
}

}  // namespace

bool Operations::Register(std::string className, std::string method, Matches matches, Body body) {
  // `emplace` keeps the first entry when a name comes twice.
  auto [at, added] = Table().emplace(className + "." + method, Entry{matches, std::move(body)});
  if (!added) Log::Error("The operation {} is registered twice", at->first);
  return added;
}

bool Operations::Exists(std::string_view name) { return Table().find(name) != Table().end(); }

bool Operations::Invoke(std::string_view name, Object& target, std::string_view argument) {
  auto found = Table().find(name);
  if (found == Table().end()) {
    Log::Error("{}: there is no operation named {}", target.Path(), name);
    return false;
  }
  for (auto& component : target.Components()) {
    if (component->IsAlive() && found->second.matches(*component)) {
      found->second.body(*component, argument);
      return true;
    }
  }
  Log::Error("{}: the operation {} needs a component of its class there", target.Path(), name);
  return false;
}

void OperationBinding::Invoke(Object& holder) const {
  if (operation.empty()) return;
  // Without a target, the operation runs on the holder.
  Object* at = target ? target.Get() : &holder;
  Operations::Invoke(operation, *at, argument);
}

void OperationBinding::Fields(FieldVisitor& v) {
  v("target", target);
  v("operation", operation);
  v("argument", argument);
}

}  // namespace engine
