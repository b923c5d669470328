#include "engine/animation/state_machine_behaviour.hpp"

#include <map>

namespace engine {
namespace {

std::map<std::string, StateMachineBehaviours::Factory, std::less<>>& Factories() {
  static std::map<std::string, StateMachineBehaviours::Factory, std::less<>> factories;
  return factories;
}

}  // namespace

bool StateMachineBehaviours::Add(const char* name, Factory factory) {
  Factories()[name] = factory;
  return true;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviours::Create(std::string_view name) {
  auto& factories = Factories();
  auto found = factories.find(name);
  return found == factories.end() ? nullptr : found->second();
}

bool StateMachineBehaviours::Exists(std::string_view name) { return Factories().find(name) != Factories().end(); }

}  // namespace engine
