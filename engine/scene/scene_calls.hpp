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
  /// Start calls for components about to get their first step or frame.
  static void StartPass();
  enum class Call { Step, Frame, AfterFrame };
  static void Pass(Call call);
  static void CompactTracked();
  /// Counts objects and components marked destroyed, so that freeing passes run only when there is something to free.
  static std::uint64_t& DestroyMarks();
  /// Notes an object just marked destroyed, or the object of a component marked destroyed on its own, for the
  /// freeing of its scene: that looks at these alone, not at every object of the scene (pools keep thousands).
  static void Doomed(Object& object);
  static void DoomedComponentOf(Object& object);
  /// Counts changes to what the step and frame passes call besides activity (enabling, starting, tracking,
  /// destroying), so that they walk every tracked component only after one.
  static std::uint64_t& CallChanges();
  /// Objects whose destruction waits for a delay.
  struct Delayed {
    Ref<Object> object;
    Ref<Component> component;
    double at;
  };
  static std::vector<Delayed>& DelayedDestroys();
};

}  // namespace engine
