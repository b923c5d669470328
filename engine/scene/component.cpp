/*
 * Switches components on and off, and keeps the registry that makes them by name. `Add` fills two
 * maps, from name to factory and from type to name; `Create` reads the first and `ClassName` falls
 * back on the second.
 */
#include "engine/scene/component.hpp"

#include <map>
#include <typeindex>

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_calls.hpp"

namespace engine {
namespace {

struct Registry {
  std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
  // Points at keys of `factories`, which stay in place as a `std::map` grows; erasing an entry
  // there would leave a dangling name here.
  std::map<std::type_index, const std::string*> names;
};

Registry& Classes() {
  // Built on first use, because registrations run from static initialisers in several source
  // files, in no fixed order between them.
  static Registry registry;
  return registry;
}

const std::string& NoName() {
  static const std::string none;
  return none;
}

}  // namespace

Component::~Component() = default;

// Only classes without a call of their own get here: the passes learn that there is nothing to call.
void Component::FixedUpdate() { SceneCalls::Quiet(*this, SceneCalls::Call::Step); }
// An override must not call this version: it would mark its own component quiet, and the pass
// would drop it.
void Component::Update() { SceneCalls::Quiet(*this, SceneCalls::Call::Frame); }
void Component::LateUpdate() { SceneCalls::Quiet(*this, SceneCalls::Call::AfterFrame); }

const std::string& Component::ClassName() const {
  if (!className_) className_ = ComponentRegistry::NameOf(typeid(*this));
  return className_ ? *className_ : NoName();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The passes drop disabled components from their lists, so enabling must queue this one again,
  // even when the checks below return early.
  if (enabled) SceneCalls::Reconsider(*this);
  if (destroyed_ || !object_ || !object_->ActiveInHierarchy() || !created_) return;
  if (enabled && !enabledCalled_) {
    // Set before the call, so that disabling from inside `OnEnable` still gets its `OnDisable`.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    StopAllRoutines();
    OnDisable();
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

bool ComponentRegistry::Add(const char* name, Factory factory, const std::type_info* type) {
  auto& registry = Classes();
  auto [at, added] = registry.factories.emplace(name, factory);
  if (!added) {
    Log::Error("Two component classes are registered as {}", name);
    return false;
  }
  // Skipped for a duplicate name: the first class keeps it.
  registry.names[std::type_index(*type)] = &at->first;
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto& registry = Classes();
  auto found = registry.factories.find(name);
  if (found == registry.factories.end()) return nullptr;
  auto component = found->second();
  component->className_ = &found->first;
  return component;
}

bool ComponentRegistry::Exists(std::string_view name) {
  return Classes().factories.find(name) != Classes().factories.end();
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (auto& entry : Classes().factories) names.push_back(entry.first);
  return names;
}

const std::string* ComponentRegistry::NameOf(const std::type_info& type) {
  auto& names = Classes().names;
  auto found = names.find(std::type_index(type));
  return found == names.end() ? nullptr : found->second;
}

}  // namespace engine
