#include "engine/scene/scene.hpp"

#include <algorithm>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/assets/content.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_calls.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine {
namespace {

/// Gives the system back the pages that lie free in the allocator's heaps. What a world and its loads freed lies
/// scattered between what stays, where the allocator keeps it for reuse and never returns it by itself: each world
/// change left the process a little larger, with the heap in use no larger.
void HandBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

struct Loaded {
  std::unique_ptr<Scene> kept = std::make_unique<Scene>("(kept alive)");
  std::unique_ptr<Scene> active = std::make_unique<Scene>("(none)");
  Event<const std::string&> loaded;
  struct Request {
    std::string name;
    std::shared_ptr<AsyncOperation> operation;
  };
  std::vector<Request> requests;
};

Loaded& State() {
  static Loaded loaded;
  return loaded;
}

/// Objects marked destroyed and not yet freed, and objects whose components were destroyed on their own, in any
/// scene; each scene's freeing takes its own from these lists.
struct Doomed {
  std::vector<Object*> objects;
  std::vector<Object*> owners;
};

Doomed& Marked() {
  static Doomed marked;
  return marked;
}

/// Moves the entries of `from` whose object lies in `scene` into `into`, sorted and each once.
void TakeOf(const Scene& scene, std::vector<Object*>& from, std::vector<Object*>& into) {
  into.clear();
  std::erase_if(from, [&](Object* object) {
    if (object->GetScene() != &scene) return false;
    into.push_back(object);
    return true;
  });
  std::sort(into.begin(), into.end());
  into.erase(std::unique(into.begin(), into.end()), into.end());
}

bool Among(const std::vector<Object*>& sorted, const Object* object) {
  return std::binary_search(sorted.begin(), sorted.end(), object);
}

}  // namespace

void SceneCalls::Doomed(Object& object) { Marked().objects.push_back(&object); }
void SceneCalls::DoomedComponentOf(Object& object) { Marked().owners.push_back(&object); }

Scene::~Scene() {
  // What is marked here goes with the scene.
  for (auto* list : {&Marked().objects, &Marked().owners})
    std::erase_if(*list, [this](Object* object) { return object->GetScene() == this; });
  // Free children before parents so no object outlives the tree it belongs to.
  objects_.clear();
}

std::vector<Object*> Scene::Roots() const {
  std::vector<Object*> roots;
  for (auto& object : objects_)
    if (object && !object->destroyed_ && !object->parent_) roots.push_back(object.get());
  return roots;
}

std::vector<Object*> Scene::Objects() const {
  std::vector<Object*> all;
  all.reserve(objects_.size());
  for (auto& object : objects_)
    if (object && !object->destroyed_) all.push_back(object.get());
  return all;
}

Object* Scene::Adopt(std::unique_ptr<Object> object) {
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

void Scene::FreeDestroyed() {
  // Retiring calls may destroy more objects; keep going until none is left.
  std::vector<Object*> doomed;
  while (true) {
    TakeOf(*this, Marked().objects, doomed);
    if (doomed.empty()) break;
    for (Object* object : doomed)
      for (auto& component : object->components_) SceneCalls::Retire(*component);
    for (Object* object : doomed) {
      if (object->parent_ && !object->parent_->destroyed_) std::erase(object->parent_->children_, object);
      for (auto& component : object->components_) SceneCalls::Untrack(component.get());
    }
    // The objects gone leave the list of their owners' components to look at.
    std::erase_if(Marked().owners, [&](Object* owner) { return Among(doomed, owner); });
    // By the pointers alone, so that the scene's other objects are not touched.
    Object* low = doomed.front();
    Object* high = doomed.back();
    std::erase_if(objects_, [&](const std::unique_ptr<Object>& object) {
      return object.get() >= low && object.get() <= high && Among(doomed, object.get());
    });
  }
  // Components destroyed on their own.
  std::vector<Object*> owners;
  TakeOf(*this, Marked().owners, owners);
  for (Object* object : owners) {
    auto& components = object->components_;
    for (auto& component : components) {
      if (component->destroyed_) {
        SceneCalls::Retire(*component);
        SceneCalls::Untrack(component.get());
      }
    }
    std::erase_if(components, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  }
}

Scene& Scenes::Active() { return *State().active; }
Scene& Scenes::KeptAlive() { return *State().kept; }
Event<const std::string&>& Scenes::Loaded() { return State().loaded; }
bool Scenes::Loading() { return !State().requests.empty(); }

std::shared_ptr<AsyncOperation> Scenes::Load(std::string name) {
  auto operation = std::make_shared<AsyncOperation>();
  State().requests.push_back({std::move(name), operation});
  return operation;
}

void Scenes::RunPendingLoads() {
  auto requests = std::move(State().requests);
  State().requests.clear();
  for (auto& request : requests) {
    std::string path = "scenes/" + request.name + ".json";
    std::string error;
    auto text = Content::Read(path, &error);
    if (!text) {
      Log::Error("Cannot load the scene {}: {}", request.name, error);
      request.operation->Complete(error);
      continue;
    }
    auto& state = State();
    // Single mode: the old scene goes, with all that was not kept alive.
    for (Object* root : state.active->Roots()) Object::Destroy(root);
    state.active->FreeDestroyed();
    state.active = std::make_unique<Scene>(request.name);
    HandBackFreedMemory();
    std::string problems;
    if (!SceneFile::Build(*state.active, path, *text, &problems)) {
      Log::Error("{}", problems);
      request.operation->Complete(problems);
      continue;
    }
    state.loaded.Raise(request.name);
    request.operation->Complete();
  }
}

// The look-ups read the scenes in place: a copy of every object (pools hold thousands) for each was most of their
// cost.
Object* Scenes::Find(std::string_view name) {
  for (Scene* scene : {State().kept.get(), State().active.get()})
    for (auto& object : scene->objects_)
      if (!object->destroyed_ && object->Name() == name && object->ActiveInHierarchy()) return object.get();
  return nullptr;
}

std::vector<Object*> Scenes::FindWithTag(std::string_view tag) {
  std::vector<Object*> found;
  for (Scene* scene : {State().kept.get(), State().active.get()})
    for (auto& object : scene->objects_)
      if (!object->destroyed_ && object->Tag() == tag && object->ActiveInHierarchy()) found.push_back(object.get());
  return found;
}

std::vector<Object*> Scenes::AllObjects() {
  auto all = State().kept->Objects();
  auto active = State().active->Objects();
  all.insert(all.end(), active.begin(), active.end());
  return all;
}

void Scenes::FreeAll() {
  // Once a frame: the walk over every object and component is skipped while nothing was destroyed since the last.
  static std::uint64_t freedAt = ~std::uint64_t{0};
  std::uint64_t marks = SceneCalls::DestroyMarks();
  if (marks == freedAt) return;
  freedAt = marks;
  State().kept->FreeDestroyed();
  State().active->FreeDestroyed();
}

void Scenes::UnloadAll() {
  auto& state = State();
  for (Scene* scene : {state.kept.get(), state.active.get()})
    for (Object* root : scene->Roots()) Object::Destroy(root);
  FreeAll();
  state.requests.clear();
}

}  // namespace engine
