/*
 * Binds input devices and on-screen controls into one set of events. LoadConfig picks a device
 * system by the stored controller type and Install chains its events to the hub's forwarding
 * methods, which raise the hub's own events. Update then polls that system once a frame, but only
 * while EnableExecuteSystem is set, which it is not at the start. The lock-on flag is static, so
 * it outlasts a change of device system.
 */
#include "game/motion/input/input_wrapper.hpp"

#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "game/data/records/player_data.hpp"
#include "game/motion/input/gamepad_input_systems.hpp"
#include "game/progression/player_entity.hpp"

namespace {
/// Stored once the controller type of the first start has been chosen.
constexpr const char* kControllerChosenKey = "controller_chosen";
}  // namespace

bool InputWrapper::CustomBool() { return customBool; }

// The static copy is written first, so a value set before any system exists is not lost: Install
// hands it to the next one.
void InputWrapper::SetCustomBool(bool value) {
  customBool = value;
  if (auto* hub = Current(); hub->InputSystem) hub->InputSystem->CustomBool = value;
}

void InputWrapper::ChooseControllerAtFirstStart() {
  if (engine::Settings::HasKey(kControllerChosenKey)) return;
  // The marker is stored before the other checks, so a start that leaves below also uses up the
  // single chance.
  engine::Settings::SetInt(kControllerChosenKey, 1);
  if (engine::Input::TouchSupported() || !PlayerEntity::LocalConfig) return;
  // Type 0 means nothing has been chosen yet; a stored 1, 2 or 3 is kept.
  if (PlayerEntity::LocalConfig->ControllerType != 0) return;
  PlayerEntity::LocalConfig->ControllerType = kXbox;
  PlayerEntity::SavePlayerLocalConfigs();
}

void InputWrapper::LoadConfig() {
  ChooseControllerAtFirstStart();
  int type = PlayerEntity::LocalConfig ? PlayerEntity::LocalConfig->ControllerType : 0;
  switch (type) {
    case kDualShockFour: Add<DualShokFourInputSystem>(); break;
    case kPsFour: Add<PsFourInputSystem>(); break;
    case kXbox: Add<XboxInputSystem>(); break;
    default: Add<NimbralInputSystem>(); break;
  }
}

void InputWrapper::Install(std::unique_ptr<InputSys> system) {
  // The assignment destroys the previous system together with its events, so nothing arrives
  // twice. For the same reason, do not switch systems from inside a device event: the object still
  // running would be deleted.
  InputSystem = std::move(system);
  InputSys& s = *InputSystem;
  s.DeltaPosition += {this, &InputWrapper::ChangeDeltaPosition};
  s.LockTarget += {this, &InputWrapper::ELockTarget};
  s.SendDodgeEvent += {this, &InputWrapper::SendDodgeEvent};
  s.SendAttackEvent += {this, &InputWrapper::SendAttackEvent};
  s.BlockShield += {this, &InputWrapper::EBlockShieldChanged};
  s.WantSwapWeapon += {this, &InputWrapper::EWantSwapWeapon};
  s.Sprint += {this, &InputWrapper::ESprint};
  s.CustomBool = customBool;
  s.ChangeConsume += {this, &InputWrapper::EChangeConsume};
  s.ChangeSpells += {this, &InputWrapper::EChangeSpells};
  s.UseConsume += {this, &InputWrapper::EUseConsume};
  s.UseSpells += {this, &InputWrapper::EUseSpells};
  s.SkipDialogue += {this, &InputWrapper::ESkipDialogue};
  s.PickUp += {this, &InputWrapper::EPickUp};
  s.InteractiveUsedFoD += {this, &InputWrapper::EInteractiveUsedFoD};
  s.RebuildSettings();
}

void InputWrapper::RebuildSettings() {
  if (auto* hub = Current(); hub->InputSystem) hub->InputSystem->RebuildSettings();
}

void InputWrapper::ChangeDeltaPosition(float forward, float side) { DeltaPosition.Raise(forward, side); }
void InputWrapper::ELockTarget() { LockTarget.Raise(); }
// Dodge, attack and block change names on the way through, so listeners use the hub's Dodge,
// SpamAttack and BlockShieldChanged.
void InputWrapper::SendDodgeEvent() { Dodge.Raise(); }
void InputWrapper::SendAttackEvent() { SpamAttack.Raise(); }
void InputWrapper::EBlockShieldChanged() { BlockShieldChanged.Raise(); }
void InputWrapper::EWantSwapWeapon() { WantSwapWeapon.Raise(); }
void InputWrapper::ESprint(bool sprint) { Sprint.Raise(sprint); }
void InputWrapper::EChangeConsume() { ChangeConsume.Raise(); }
void InputWrapper::EChangeSpells() { ChangeSpells.Raise(); }
// The index is passed on unchecked; its range is up to the subscribers.
void InputWrapper::EUseConsume(int indx) { UseConsume.Raise(indx); }
void InputWrapper::EUseSpells(int indx) { UseSpells.Raise(indx); }
void InputWrapper::ESkipDialogue() { SkipDialogue.Raise(); }
void InputWrapper::EPickUp() { PickUp.Raise(); }

void InputWrapper::EInteractiveUsedFoD() {
  engine::Log::Error("EInteractiveUsedFoD");
  InteractiveUsedFoD.Raise();
}

// Keeping the root alive, not just this object, preserves the hierarchy the hub sits in.
void InputWrapper::OnCreate() { engine::Object::KeepAlive(GetObject().Root()); }

void InputWrapper::Update() {
  if (EnableExecuteSystem && InputSystem) InputSystem->Execute();
}

TARNMAIN_COMPONENT(InputWrapper);
