#pragma once
#include <typeinfo>

#include "game/app/singleton.hpp"
#include "game/ui/framework/ui_window.hpp"

/// The window manager: windows are made from the window list on first use and kept.
class UISingleton : public Singleton<UISingleton> {
 public:
  /// True while the dialogue window is open; the gamepads then page the dialogue with their use button.
  static inline bool DialogueActived = false;
  /// True while the loot window is open.
  static inline bool PickUpActived = false;
  /// True while at least one interactive prompt is shown on the HUD.
  static inline bool AvailInteractive = false;
  /// True while the HUD game window is open; the gamepads read nothing but the use button without it.
  static inline bool GameWindowActived = false;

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
