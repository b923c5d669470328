#pragma once
#include "engine/core/action.hpp"

/// The player's intents that a device system and the input hub raise under the same names.
struct InputIntents {
  /// The forward axis first, the side axis second, each -1..1.
  engine::Event<float, float> DeltaPosition;
  engine::Event<> LockTarget;
  engine::Event<bool> Sprint;
  engine::Event<> WantSwapWeapon;
  engine::Event<> ChangeConsume;
  engine::Event<> ChangeSpells;
  engine::Event<int> UseConsume;
  engine::Event<int> UseSpells;
  engine::Event<> SkipDialogue;
  engine::Event<> PickUp;
  engine::Event<> InteractiveUsedFoD;
};

/// The base of every device system: it reads one device once a frame and raises the device-side events, which the
/// input hub chains into its own. The events carry the hub's callback types.
class InputSys : public InputIntents {
 public:
  virtual ~InputSys() = default;

  engine::Event<> BlockShield;
  engine::Event<> SendAttackEvent;
  engine::Event<> SendDodgeEvent;

  /// The lock-on state; gamepads quantise the minor stick axis while it is set.
  bool CustomBool = false;

  /// Reads the device once and raises the device events.
  virtual void Execute() = 0;
  /// Reloads what the system takes from the stored settings; nothing in the base.
  virtual void RebuildSettings() {}
};

/// The touch-only system: it reads nothing, and all input comes from the on-screen controls through the hub.
class NimbralInputSystem : public InputSys {
 public:
  void Execute() override {}
};
