/*
 * Holds a pulsing notice and the online matchmaking panel. For the notice, Show and InProcces
 * raise a flag, Update turns it into a running routine, and the routine closes the window when
 * timeAlive runs out. The panel's buttons send requests to PhotonManager, and its Update reads
 * that manager's shared flags each frame to set the labels, the visible section and the button
 * lock, so the handlers need not redraw anything themselves.
 */
#include "game/ui/hud/online/status_invade_pop_up.hpp"

#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/widget.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/hud/game_play_window.hpp"

TARNMAIN_COMPONENT(StatusInvadePopUp);
TARNMAIN_COMPONENT(WinWindow);
TARNMAIN_UI_OPERATION(WinWindow, SClose);

void StatusInvadePopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("textLabel", textLabel);
  v("uIWidget", uIWidget);
  v("windSpeed", windSpeed);
}

void StatusInvadePopUp::SetAlpha(float alpha) {
  if (uIWidget) uIWidget->SetAlpha(alpha);
}

void StatusInvadePopUp::Show(const std::string& newText, float seconds) {
  if (textLabel) textLabel->SetText(newText);
  timeAlive = seconds;
  // Hides the old text's fade at once; the new one starts at the next Update.
  StopAnimation();
  wantedRoutineStart = true;
}

// More than a query: while time is left it also asks for the animation to be started again. Disabe
// keeps timeAlive, so a notice stopped there can resume for its remaining time.
bool StatusInvadePopUp::InProcces() {
  if (timeAlive <= 0) return false;
  wantedRoutineStart = true;
  return true;
}

void StatusInvadePopUp::StopAnimation() {
  routineAnim.Stop();
  SetAlpha(0);
}

void StatusInvadePopUp::Disabe() {
  routineAnim.Stop();
  SetAlpha(0);
}

void StatusInvadePopUp::Update() {
  if (!wantedRoutineStart) return;
  wantedRoutineStart = false;
  // The old routine is stopped first; two running together would both count timeAlive down and
  // fight over the alpha.
  routineAnim.Stop();
  routineAnim = StartRoutine(RoutineAnimation());
}

engine::Routine StatusInvadePopUp::RoutineAnimation() {
  for (;;) {
    float dt = engine::Time::DeltaTime();
    // The direction turns at the ends and holds in between. rewindTime outlives the routine, so a
    // new notice continues from where the last one stopped.
    if (rewindTime <= 0 || rewindTime >= 1) forward = rewindTime <= 0;
    rewindTime += forward ? dt * windSpeed : -dt * windSpeed;
    // Dividing by windSpeed makes the alpha change by 1 per second. At 0.5, rewindTime takes two
    // seconds to climb to 1: the alpha rises during the first and stays full during the second.
    // Above 1 the peak is lower, such as 0.5 at a speed of 2. A speed of zero keeps the text
    // invisible.
    SetAlpha(engine::Clamp(windSpeed != 0 ? rewindTime / windSpeed : 0.0f, 0.0f, 1.0f));
    timeAlive -= dt;
    if (timeAlive <= 0) {
      StopAnimation();
      Close();
      co_return;
    }
    co_await engine::NextFrame();
  }
}

void WinWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("Buttons", Buttons);
  v("buttonColliders", buttonColliders);
  v("depthField", depthField);
  v("mmStatus", mmStatus);
  v("gmStatus", gmStatus);
}

void WinWindow::InitWindow() {
  using Handler = void (WinWindow::*)();
  // Handlers are bound by position, so the authored order of Buttons must match this list. Entries
  // past the fifth get no handler, and empty ones are skipped without shifting the rest.
  const Handler handlers[] = {&WinWindow::PlaceMark, &WinWindow::Leave, &WinWindow::ChangeMM, &WinWindow::Invade,
                              &WinWindow::CancelInvade};
  for (std::size_t i = 0; i < Buttons.size() && i < std::size(handlers); ++i)
    if (auto* button = Buttons[i] ? Buttons[i]->GetComponent<engine::Button>() : nullptr)
      button->clicked += engine::Action<>(this, handlers[i]);
  UIWindow::InitWindow();
}

UIWindow* WinWindow::Open() {
  // Takes the state from the existing connection, so reopening the panel while connected shows it
  // as enabled.
  mmActived = !PlayerSaveHandler::OFFLINE && PhotonManager::Connected;
  if (!PlayerSaveHandler::OFFLINE) LockButtons(PhotonManager::inProcces);
  return UIWindow::Open();
}

void WinWindow::SClose() {
  Close();
  // Shown by a world object, the panel closed the HUD: without it a player in the world had no controls left.
  GamePlayWindow::ShowAgain();
}

void WinWindow::Leave() {
  if (PhotonManager::inProcces) return;
  if (auto* photon = PhotonManager::Current()) photon->CloseRoom();
}

void WinWindow::Invade() {
  if (PhotonManager::inProcces) return;
  if (auto* photon = PhotonManager::Current()) photon->InvadeRandom();
}

// Unlike the other requests this one does not test inProcces, so a search can be called off while
// an operation is running.
void WinWindow::CancelInvade() {
  if (auto* photon = PhotonManager::Current()) photon->CancelFindInvade();
}

void WinWindow::ChangeMM() {
  if (PhotonManager::inProcces) return;
  // The toggle follows the real connection, not mmActived, which records what was last requested.
  if (PhotonManager::Connected)
    DeActivateMM();
  else
    ActivateMM();
}

void WinWindow::ActivateMM() {
  if (PhotonManager::inProcces) return;
  // Set before the connection exists, so Update can already show "Connecting".
  mmActived = true;
  if (auto* photon = PhotonManager::Current()) photon->ConnectToServer();
}

void WinWindow::DeActivateMM() {
  if (PhotonManager::inProcces) return;
  mmActived = false;
  if (auto* photon = PhotonManager::Current()) photon->Disconnect(nullptr);
}

void WinWindow::Update() {
  if (mmActived) {
    if (mmStatus) mmStatus->SetText("Disable");
    if (gmStatus)
      gmStatus->SetText(PhotonManager::inProcces     ? "Connecting"
                        : PhotonManager::WeAreInGame ? "In game"
                                                     : "Ready to summon/invade");
    LockButtons(PhotonManager::inProcces);
    // The argument means disabled: false lets a section show, true hides them all.
    InGame(false);
    return;
  }
  InGame(true);
  if (mmStatus) mmStatus->SetText("Enable");
  if (gmStatus) gmStatus->SetText("Disconnected");
}

void WinWindow::InGame(bool disabled) {
  // No section has index -1, so this value hides every one. A running search (2) takes precedence
  // over being in a game (0); a connected player doing neither sees 1.
  int shown = -1;
  if (!disabled && !PhotonManager::inProcces)
    shown = PhotonManager::FindPlayers ? 2 : PhotonManager::WeAreInGame ? 0 : 1;
  for (int i = 0; i < static_cast<int>(depthField.size()); ++i)
    if (depthField[i]) depthField[i]->SetActive(i == shown);
}

void WinWindow::LockButtons(bool locking) {
  // Update calls this each frame; the colliders and colours are touched just when the state
  // differs from the last one applied.
  if (locking == lockchanged) return;
  lockchanged = locking;
  for (auto& collider : buttonColliders)
    if (collider) collider->SetEnabled(!locking);
  for (auto& object : Buttons)
    if (auto* button = object ? object->GetComponent<engine::Button>() : nullptr)
      button->normalColor = locking ? engine::Color::Black() : engine::Color::White();
}
