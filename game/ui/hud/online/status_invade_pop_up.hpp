#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class HitBox;
class Label;
class Widget;
}  // namespace engine

/// The pulsing status line of a shared world (window 26): short messages of the room (a player joined a side, the
/// client is connecting), each for a given number of seconds; it closes itself when the time is up.
///
/// Authored fields: "textLabel", "uIWidget", "windSpeed" (1).
class StatusInvadePopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Update() override;

  /// Shows the text for `timeAlive` seconds, the pulse restarted from where it stands.
  void Show(const std::string& newText, float timeAlive);
  /// True while a message still runs; it then also asks for the pulse to start again.
  bool InProcces();
  void StopAnimation();
  void Disabe();

  engine::Ref<engine::Label> textLabel;
  engine::Ref<engine::Widget> uIWidget;
  float timeAlive = 0;
  float rewindTime = 1;
  bool forward = false;
  float windSpeed = 1;
  bool wantedRoutineStart = false;
  engine::Routine routineAnim;

 private:
  engine::Routine RoutineAnimation();
  void SetAlpha(float alpha);
};

/// The matchmaking panel (window 29): switch matchmaking on and off, invade, leave the room, cancel a search, with
/// two status lines in English.
///
/// Authored fields: "Buttons" (place mark, leave, matchmaking, invade, cancel), "buttonColliders", "depthField"
/// (in a shared game, connected and idle, searching), "mmStatus", "gmStatus".
class WinWindow : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  void Update() override;

  /// The close button. A world object shows this panel in place of the HUD; closing it brings the HUD back.
  void SClose();
  void PlaceMark() {}
  void Leave();
  void Invade();
  void CancelInvade();
  void ChangeMM();
  void ActivateMM();
  void DeActivateMM();
  /// Greys and locks the buttons while a connection step runs.
  void LockButtons(bool locking);
  /// Shows the status object of the room's state.
  void InGame(bool disabled);

  std::vector<engine::Ref<engine::Object>> Buttons;
  std::vector<engine::Ref<engine::HitBox>> buttonColliders;
  std::vector<engine::Ref<engine::Object>> depthField;
  engine::Ref<engine::Label> mmStatus;
  engine::Ref<engine::Label> gmStatus;
  bool mmActived = false;
  bool lockchanged = false;
};
