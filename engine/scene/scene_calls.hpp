#pragma once
// The scene's own bookkeeping, shared by its sources; not for use outside engine/scene.
#include <cstdint>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

namespace engine {

struct SceneCalls {
  /// While templates are being built, creation calls wait until the whole tree exists.
  static int& BuildDepth();
  /// Every live component in creation order; freed ones leave a null.
  static std::vector<Component*>& Tracked();
  static void Attach(Object& object, std::unique_ptr<Component> component) { object.Attach(std::move(component)); }
  static void Track(Component* component);
  static void Untrack(Component* component);
  /// Creation and enable calls for an object that has just become active in the hierarchy, and its subtree.
  static void Activate(Object& object);
  /// Disable calls and routine stops for an object that has just become inactive, and its subtree.
  static void Deactivate(Object& object);
  /// Creation (once) and enable for one component on an active object.
  static void Awaken(Component& component);
  /// Disable, then destruction, for a component about to be freed.
  static void Retire(Component& component);
  static bool Callable(Component* component);
  /// Whether the start pass starts it, and whether a step or frame pass calls it, when it reaches it.
  static bool Startable(Component* component);
  static bool Passable(Component* component);
  static bool Started(const Component& component) { return component.started_; }
  static std::size_t TrackIndex(const Component& component) { return component.trackIndex_; }
  /// Tells the start and frame passes that this component, or every component of this object and of its children
  /// active in themselves, may have become due for their calls; whatever stops a component's calls needs no telling.
  static void Reconsider(Component& component);
  static void Reconsider(Object& object);
  /// Start calls for components about to get their first step or frame.
  static void StartPass();
  enum class Call { Step, Frame, AfterFrame };
  static void Pass(Call call);
  /// Notes that this component's class does nothing in that call, so that the pass need not call it again.
  static void Quiet(Component& component, Call call);
  static void CompactTracked();
  /// Counts objects and components marked destroyed, so that freeing passes run only when there is something to free.
  static std::uint64_t& DestroyMarks();
  /// Objects marked destroyed and components destroyed on their own, not freed yet, in the order they were marked
  /// (an object may appear twice); the free pass looks at these alone.
  static std::vector<Object*>& DestroyedObjects();
  static std::vector<Component*>& DestroyedComponents();
  /// Objects whose destruction waits for a delay.
  struct Delayed {
    Ref<Object> object;
    Ref<Component> component;
    double at;
  };
  static std::vector<Delayed>& DelayedDestroys();
};

}  // namespace engine
