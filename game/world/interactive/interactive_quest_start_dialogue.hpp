#pragma once
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

/// The dialogue marker a quest places where a task needs a conversation; using it runs its single action once and
/// switches the marker off. Each placement draws a fresh prompt key, so two markers never share one.
///
/// Authored fields: "text", "Guidx", "nameIcon", "atlas", "offset".
class InteractiveQuestStartDialogue : public engine::Component {
 public:
  std::string text = "qvtalk";
  /// The prompt key, drawn anew at every placement.
  std::string Guidx = "dialogueQuest";
  std::string nameIcon = "control_interact";
  std::string atlas = "icons";
  engine::Vec3 offset{0, 1, 0};
  bool showed = false;
  /// The one action of the current placement.
  engine::Action<> action;

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Moves the marker there, gives it a fresh id, sets its use action and activates it.
  void SetActionUse(float x, float y, float z, engine::Action<> act);
  /// The prompt's callback: the action runs once, then the marker goes off.
  void OnInteractiveActived();
  /// Deactivates the marker and hides its use prompt.
  void Disable();
};

/// A trigger of the tutorial world: the first walk in puts up a prompt and moves the inventory tutorial on,
/// pointing at the marker; when the tutorial completes, the marker switches off.
///
/// Authored fields: "Guid", "nameIcon", "text", "atlas", "offset".
class InteractiveTutorCompleted : public engine::Component {
 public:
  std::string Guid = "tutorMarker";
  std::string nameIcon = "control_inventory";
  std::string text = "itut1";
  std::string atlas = "icons";
  engine::Vec3 offset{0, 1, 0};
  /// The marker has fired.
  bool used = false;
  engine::Ref<engine::Object> etotGameObject;

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
  /// The prompt's callback: a line in the log only.
  void SomeAction();
  void CloseAndDisable();
};
