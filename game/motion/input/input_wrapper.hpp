#pragma once
#include <memory>

#include "engine/core/action.hpp"
#include "game/app/singleton.hpp"
#include "game/motion/input/input_sys.hpp"

/// The one place where the player's intents arrive: the on-screen controls call its entry points, and the device
/// system chosen in the settings, polled once a frame, is chained into the same events. Whatever reacts to input
/// subscribes here and never sees the device. Lives for the process, and so do its subscribers.
class InputWrapper : public Singleton<InputWrapper>, public InputIntents {
 public:
  using BlockShield = engine::Action<>;
  /// Declared (horizontal, vertical); every raiser passes the forward axis first and the side axis second.
  using DeltaPositionDelegate = engine::Action<float, float>;
  using TryLockTargetDelegate = engine::Action<>;
  using SpamAttackDelegate = engine::Action<>;
  using DodgeDelegate = engine::Action<>;
  using SprintDelegate = engine::Action<bool>;
  using SwapWeapon = engine::Action<>;
  using SwapBind = engine::Action<>;
  using UseBind = engine::Action<int>;
  using UseInteractive = engine::Action<>;

  /// The controller types of the stored settings.
  static constexpr int kDualShockFour = 1;
  static constexpr int kPsFour = 2;
  static constexpr int kXbox = 3;

  /// The active device system; none until `LoadConfig`.
  std::unique_ptr<InputSys> InputSystem;

  // Beside the intents it shares with the device systems.
  engine::Event<> BlockShieldChanged;
  engine::Event<> SpamAttack;
  engine::Event<> Dodge;

  /// While false the device system is not polled; the touch entry points work regardless.
  static inline bool EnableExecuteSystem = false;
  /// Set by the game states; nothing in the hub reads it.
  static inline bool EnableMouseTouch = false;

  /// The lock-on state, kept here and copied into the device system.
  static bool CustomBool();
  static void SetCustomBool(bool value);

  /// Chooses the device system by the stored controller type: 1, 2 and 3 the gamepad layouts, anything else touch.
  void LoadConfig();
  /// Makes a device system of type T the active one and chains its events into the hub's.
  template <class T>
  T* Add() {
    auto system = std::make_unique<T>();
    T* made = system.get();
    Install(std::move(system));
    return made;
  }
  /// The active device system reloads its settings (the camera speeds).
  static void RebuildSettings();

  void ChangeDeltaPosition(float forward, float side);
  void ELockTarget();
  void SendDodgeEvent();
  void SendAttackEvent();
  void EBlockShieldChanged();
  void EWantSwapWeapon();
  void ESprint(bool sprint);
  void EChangeConsume();
  void EChangeSpells();
  void EUseConsume(int indx);
  void EUseSpells(int indx);
  void ESkipDialogue();
  void EPickUp();
  void EInteractiveUsedFoD();

  void OnCreate() override;
  /// Polls the device system once a frame.
  void Update() override;

 private:
  void Install(std::unique_ptr<InputSys> system);
  /// At the very first start on a machine without a touch screen, the keys drive the Xbox layout.
  static void ChooseControllerAtFirstStart();

  static inline bool customBool = false;
};
