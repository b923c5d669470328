#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/widgets/button.hpp"
#include "game/ui/framework/ui_window_enum.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

/// A use that opens a window.
///
/// Authored fields: those of the protocol, and "windowEnum".
class InteractiveShowUI : public InteractiveInGameObject {
 public:
  UIWindowEnum windowEnum = UIWindowEnum::GamePlayWindow;

  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
};

/// A zone whose ambience loop starts when the local player's character walks in.
///
/// Authored fields: "soundKey".
class InteractiveAudioChanger : public engine::Component {
 public:
  std::string soundKey = "outside";

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
};

/// A zone that kills the local player's character and sends the stay back to world 1.
class InteractiveDeathBox : public engine::Component {
 public:
  /// The world the stay goes on in after such a death.
  static constexpr int kWorldAfterDeath = 1;

  void OnTriggerEnter(engine::Collider& other) override;
};

/// A summon mark: a usable spot whose prompt key is drawn at random when it starts.
///
/// Authored fields: those of the protocol, "RoomName" and "Summoner".
class MarkSummonInteractive : public InteractiveInGameObject {
 public:
  std::string RoomName;
  std::string Summoner;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Place(const engine::Vec3& pos);
  void Enable();
  /// Hides its prompt and switches the mark off.
  void Disabled();
  /// Hides its prompt in that window and destroys the mark.
  void ClearCurrent(GamePlayWindow* window) override;
};

/// Switches fixed sets of scene objects on and off once, when the local player's character walks in.
///
/// Authored fields: "enableGameObjects", "disableGameObjects".
class InteractiveHider : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> enableGameObjects;
  std::vector<engine::Ref<engine::Object>> disableGameObjects;

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
};

/// A debug overlay of quick moves: a button for each of its points in the screen's top left corner; a press puts the
/// local player's character at that point.
///
/// Authored fields: "teleportPoint" (world positions).
class FastTeleport : public engine::Component {
 public:
  /// Each button's width, in design pixels.
  static constexpr float kButtonWidth = 130;

  std::vector<engine::Vec3> teleportPoint;

  void Fields(engine::FieldVisitor& v) override;
  /// Lays out the buttons again whenever the points are not the buttons shown.
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// A button's press: the local player's character goes to point `index`.
  void Teleport(int index);
  /// The caption of button `index`.
  static std::string Caption(int index);
  /// The buttons shown, in point order.
  const std::vector<engine::Ref<engine::Button>>& Buttons() const { return buttons; }

 private:
  engine::Ref<engine::Object> column;
  std::vector<engine::Ref<engine::Button>> buttons;
};
