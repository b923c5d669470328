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

}  // namespace

Scene::~Scene() {
  // Nothing of this scene waits for freeing any longer.
  std::erase_if(SceneCalls::DestroyedObjects(), [this](Object* object) { return object->scene_ == this; });
  std::erase_if(SceneCalls::DestroyedComponents(),
                [this](Component* component) { return component->object_->scene_ == this; });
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
  // Only what was destroyed since the last time is looked at (the lists of the destroyed), but in the order of the
  // scene's objects, as a walk over all of them would meet it.
  auto& marked = SceneCalls::DestroyedObjects();
  auto& lone = SceneCalls::DestroyedComponents();
  static thread_local std::vector<Object*> mine, doomed;
  // Retiring calls may destroy more objects; keep going until none is left.
  while (true) {
    mine.clear();
    std::erase_if(marked, [&](Object* object) {
      if (object->scene_ != this) return false;
      mine.push_back(object);
      return true;
    });
    if (mine.empty()) break;
    std::sort(mine.begin(), mine.end());
    mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
    auto isMine = [&](const Object* object) { return object && std::binary_search(mine.begin(), mine.end(), object); };
    doomed.clear();
    for (auto& object : objects_)
      if (isMine(object.get())) doomed.push_back(object.get());
    for (Object* object : doomed)
      for (auto& component : object->components_) SceneCalls::Retire(*component);
    for (Object* object : doomed) {
      if (object->parent_ && !object->parent_->destroyed_) object->parent_->DropChild(object);
      for (auto& component : object->components_) SceneCalls::Untrack(component.get());
    }
    // Components destroyed on their own go with their object.
    std::erase_if(lone, [](Component* component) { return component->object_->destroyed_; });
    std::erase_if(objects_, [&](const std::unique_ptr<Object>& object) { return isMine(object.get()); });
  }
  // Components destroyed on their own, object by object in the scene's order, then those their retiring destroys.
  static thread_local std::vector<Object*> owners;
  static thread_local std::vector<Component*> batch;
  while (true) {
    owners.clear();
    batch.clear();
    std::erase_if(lone, [&](Component* component) {
      if (component->object_->scene_ != this) return false;
      owners.push_back(component->object_);
      batch.push_back(component);
      return true;
    });
    if (batch.empty()) break;
    std::sort(batch.begin(), batch.end());
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    if (owners.size() > 1) {
      doomed.clear();
      for (auto& object : objects_)
        if (object && std::binary_search(owners.begin(), owners.end(), object.get())) doomed.push_back(object.get());
      owners.swap(doomed);
    }
    auto inBatch = [](const std::unique_ptr<Component>& c) {
      return std::binary_search(batch.begin(), batch.end(), c.get());
    };
    for (Object* object : owners) {
      auto& components = object->components_;
      bool any = false;
      for (std::size_t i = 0; i < components.size(); ++i) {
        if (!inBatch(components[i])) continue;
        SceneCalls::Retire(*components[i]);
        SceneCalls::Untrack(components[i].get());
        any = true;
      }
      if (any) std::erase_if(components, inBatch);
    }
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

Object* Scenes::Find(std::string_view name) {
  return FirstObject([&](Object* object) { return object->Name() == name && object->ActiveInHierarchy(); });
}

std::vector<Object*> Scenes::FindWithTag(std::string_view tag) {
  std::vector<Object*> found;
  FirstObject([&](Object* object) {
    if (object->Tag() == tag && object->ActiveInHierarchy()) found.push_back(object);
    return false;
  });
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
