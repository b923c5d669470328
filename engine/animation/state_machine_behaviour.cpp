/*
 * Keeps the table from class name to factory and call bits that animator graphs use to create
 * behaviours by name. Classes enter it through `Add`, normally during static initialization, so
 * the table is built on first use.
 */
#include "engine/animation/state_machine_behaviour.hpp"

#include <map>

namespace engine {
namespace {

struct Registered {
  StateMachineBehaviours::Factory factory;
  unsigned calls;
};

std::map<std::string, Registered, std::less<>>& Factories() {
  static std::map<std::string, Registered, std::less<>> factories;
  return factories;
}

}  // namespace

bool StateMachineBehaviours::Add(const char* name, Factory factory, unsigned calls) {
  // A second registration under the same name replaces the first.
  Factories()[name] = {factory, calls};
  return true;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviours::Create(std::string_view name) {
  auto& factories = Factories();
  // `std::less<>` lets the map be searched by `string_view` without building a string.
  auto found = factories.find(name);
  return found == factories.end() ? nullptr : found->second.factory();
}

bool StateMachineBehaviours::Exists(std::string_view name) { return Factories().find(name) != Factories().end(); }

unsigned StateMachineBehaviours::CallsOf(std::string_view name) {
  auto found = Factories().find(name);
  return found == Factories().end() ? kAllCalls : found->second.calls;
}

}  // namespace engine
