#pragma once
#include <string>

#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/app/singleton.hpp"

namespace engine {
class HitBox;
class Panel;
class RawImage;
}  // namespace engine

/// The splash screen: the studio pictures at start and a launch picture, on a UI root of its own above every
/// window, swallowing touches while shown. Pictures come from the content folder "SplashScreens/" by name.
class SplashScreen : public Singleton<SplashScreen> {
 public:
  /// The first picture's time, seconds; it brightens from mid-grey to white meanwhile.
  static constexpr float kFirstSeconds = 4.15f;
  static constexpr float kSecondSeconds = 1.1f;
  static constexpr int kDepth = 100000;

  void OnCreate() override;

  /// Shows the two studio pictures, then hides itself.
  void ShowIntro();
  /// Shows the launch picture until `HideCurrent`.
  void ShowSplash();
  void ShowSplash(const std::string& name);
  /// Stops the intro, lets touches through again and hides the picture. Does nothing before the splash exists.
  static void HideCurrent();

  engine::Ref<engine::RawImage> _showSprite;
  engine::Ref<engine::Panel> _splashViewer;
  engine::Routine intro;
  engine::Ref<engine::HitBox> screenLocker;

 private:
  engine::Routine Intro();
  void Hide();
};
