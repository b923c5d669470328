#pragma once
#include <typeinfo>

#include "game/app/singleton.hpp"
#include "game/app/states/state_participant.hpp"
#include "game/ui/framework/ui_window.hpp"

/// The window manager: windows are made from the window list on first use and kept. It takes part in the game
/// states: it shows each state's window and fades to black when a state is disposed.
class UISingleton : public Singleton<UISingleton>, public IStateTaskExecutor, public IGameStateMethods {
 public:
  /// True while the dialogue window is open; the gamepads then page the dialogue with their use button.
  static inline bool DialogueActived = false;
  /// True while the loot window is open.
  static inline bool PickUpActived = false;
  /// True while at least one interactive prompt is shown on the HUD.
  static inline bool AvailInteractive = false;
  /// True while the HUD game window is open; the gamepads read nothing but the use button without it.
  static inline bool GameWindowActived = false;

  /// Marks the manager initialised and sets up the widget root; once, when the window list has loaded.
  void INIT();
  /// The cached window of that class; none when it was never made.
  template <class T>
  T* GetWindow() {
    return dynamic_cast<T*>(GetWindow(typeid(T)));
  }
  /// Closes the cached window of that class.
  template <class T>
  void HideWindow() {
    HideWindow(typeid(T));
  }
  /// Closes every open window.
  void HideAll();
  /// Shows the HUD with its labels cleared and not yet in game, closing every other window.
  void DefailtGameConfig();

  void SetFallBack(engine::Action<std::string> fallback) override { this->fallback = std::move(fallback); }
  void SetOnReady(engine::Action<> ready) override { this->ready = std::move(ready); }
  void EnterGameState() override;
  void LoginState() override;
  void LobbyState() override;
  void CharacterCreationState() override;
  void GamePlayState() override;
  void DisconnectState() override;
  void Dispose() override;

  engine::Action<std::string> fallback;
  engine::Action<> ready;

  /// Opens the window of that class over the others, making it on first use.
  template <class T>
  T* ShowPopUp() {
    return dynamic_cast<T*>(ShowPopUp(typeid(T)));
  }
  /// Closes every other window and opens the window of that class.
  template <class T>
  T* ShowWindow() {
    return dynamic_cast<T*>(ShowWindow(typeid(T)));
  }

  UIWindow* ShowPopUp(const std::type_info& type);
  UIWindow* ShowWindow(const std::type_info& type);
  UIWindow* GetWindow(const std::type_info& type);
  void HideWindow(const std::type_info& type);
};

/// A warning with one button.
class WarningPopUp : public UIWindow {
 public:
  void Show(const std::string& Text, engine::Action<> calling = nullptr);
};

/// A short message that fades out.
class MiniWarningPopUp : public UIWindow {
 public:
  void Show(const std::string& text);
};
