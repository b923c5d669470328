#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Object;
class RawImage;
}  // namespace engine

/// The loading screen: one tip, chosen at random at every opening, with its picture loaded on demand and its caption.
/// The loading code opens it as a pop-up, registers what is to happen once the picture is on screen, asks for the
/// picture and closes the window when the world is ready.
///
/// Authored fields: "tipSprites" (one picture widget per tip), "tipCaptions" (one caption object per tip, parallel),
/// "sprites" (the content path of each tip's picture, parallel).
class ArenaResultWindow : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;

  /// Every tip hidden, without a picture.
  void InitWindow() override;
  /// Forgets what was registered, picks a tip and shows its widgets.
  UIWindow* Open() override;
  /// Every tip hidden; the shown tip's picture is let go once it has arrived.
  UIWindow* Close() override;

  /// What runs once the shown tip's picture has arrived; adding keeps what is registered, opening clears it.
  engine::Event<> ScreenLoaded;
  /// Starts loading the shown tip's picture; it is put on the tip and `ScreenLoaded` raised in a later frame, also
  /// when the picture cannot be read, so that loading never waits for ever.
  void LoadScreen();

  std::vector<engine::Ref<engine::RawImage>> tipSprites;
  std::vector<engine::Ref<engine::Object>> tipCaptions;
  std::vector<std::string> sprites;
  /// The tip shown.
  int current = 0;

 private:
  void HideTips();
  void SetLaunchScreen(int tip);
  /// Sizes the picture to cover the screen with its own proportions.
  void Cover(engine::RawImage& picture) const;

  bool loaded_ = false;
};
