#pragma once
#include <cstdint>

#include "engine/core/action.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Sprite;
}
class SimpleTextButton;

/// The full-screen black fade between screens (window 15). Callers open it with `ShowPopUp` and start one of the
/// three fades; each tells its caller when it is done. After a fade to black it stays black and swallows touches
/// until the next fade or until it is closed; after a fade from black it stays open, clear and untouchable.
///
/// Authored fields: "blackBg" (the black sprite, with a hit box that swallows touches), "SkipButton" (optional).
class LoadingFade : public UIWindow {
 public:
  static constexpr float kFadeSeconds = 1.5f;
  static constexpr float kDisposeFadeSeconds = 0.5f;
  /// The dispose fade counts as black from here.
  static constexpr float kDisposeBlack = 0.99f;

  using UIWindow::Open;
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Close() override;

  /// To black over 1.5 s, touches swallowed; `hiden` runs when black.
  void OnLoadIn(engine::Action<> hiden);
  /// From black over 1.5 s, touches let through; the Skip button shows when `canSkip`; `open` runs when clear.
  void OnLoadOut(engine::Action<> open, bool canSkip);
  /// The fade of a state's end: to black over 0.5 s, touches swallowed, the main character made untouchable;
  /// `hiden` runs when black.
  void OnLoad(engine::Action<> hiden);
  void SubscribeSkip(engine::Action<> skep);
  /// The Skip button: clear at once, the fade dropped without its callback; the skip actions run once.
  void Skip();
  /// Runs `afterAct` when the current fade has completed, or once it does.
  void AfterAct(engine::Action<> afterAct);
  /// Opens the window without a fade.
  void OpenSkip();

  // The fades' setters.
  void Hide(float alpha);
  void Open(float alpha);
  void HideX(float alpha);

  engine::Ref<engine::Sprite> blackBg;
  engine::Ref<SimpleTextButton> SkipButton;
  engine::Action<> loaded;
  engine::Action<> hided;
  /// The callback of the fade from black (the window's open flag is the base's).
  engine::Action<> opened;
  engine::Event<> skip;
  std::int32_t hashCode = 0;
  bool actCompleted = false;
  engine::Event<> afterAct;

 private:
  void Prepare(bool blocking, bool showSkip, float alpha);
  void Completed();
};
