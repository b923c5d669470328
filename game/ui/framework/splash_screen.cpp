/*
 * Builds its own UI root with a picture, a panel and a touch blocker in OnCreate, then leaves it
 * switched off. ShowSplash turns these parts on and loads a picture by name, and Hide turns them
 * off again. The intro is a routine that shows two pictures in turn and ends in Hide; its handle
 * is kept so that Hide can also cut it short.
 */
#include "game/ui/framework/splash_screen.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/app/sh.hpp"
#include "game/ui/framework/ui_object_configurator.hpp"
#include "game/ui/framework/ui_singleton.hpp"

namespace {
constexpr float kRootHeight = 999;
/// Wider than the design screen and taller than any window shape, so that no touch passes beside it.
constexpr engine::Vec2 kLockerSize{1920, 3000};
}  // namespace

void SplashScreen::OnCreate() {
  auto& object = GetObject();
  engine::Object::KeepAlive(&object);
  int layer = engine::Physics::NameToLayer("UI");
  // A negative number means that the layer was not found; the object then keeps the layer it has.
  if (layer >= 0) object.SetLayer(layer);
  object.GetOrAddComponent<engine::Rigidbody>()->SetKinematic(true);
  auto* root = object.GetOrAddComponent<engine::UIRoot>();
  UIObjectConfigurator::ConfigureUIRoot(*root);
  root->SetEventsEnabled(true);
  auto* picture = engine::Object::Create("Picture", &object);
  if (layer >= 0) picture->SetLayer(layer);
  _showSprite.Reset(picture->AddComponent<engine::RawImage>());
  auto* panel = object.GetOrAddComponent<engine::Panel>();
  panel->SetDepth(kDepth);
  _splashViewer.Reset(panel);
  object.SetPosition(engine::axis::kUp * kRootHeight);
  auto* locker = object.GetOrAddComponent<engine::HitBox>();
  locker->autoSize = false;
  locker->size = kLockerSize;
  locker->SetEnabled(false);
  screenLocker.Reset(locker);
  _splashViewer->SetEnabled(false);
  // Off until a picture shows, so that the windows' root stays the game's first one.
  root->SetEnabled(false);
}

void SplashScreen::ShowIntro() { intro = StartRoutine(Intro()); }

void SplashScreen::ShowSplash() {
  ShowSplash(SH::SpashScreens::LaunchScreen);
  if (screenLocker) screenLocker->SetEnabled(true);
}

void SplashScreen::ShowSplash(const std::string& name) {
  // OnCreate and Hide leave the root disabled, so it has to be enabled again for the picture to
  // appear.
  if (auto* root = GetObject().GetComponent<engine::UIRoot>()) root->SetEnabled(true);
  if (_splashViewer) _splashViewer->SetEnabled(true);
  if (auto* picture = _showSprite.Get()) {
    picture->GetObject().SetActive(true);
    picture->LoadPicture(std::string(SH::SpashScreens::SplashScreenRoot) + name + ".png");
    picture->MakePixelPerfect();
  }
  if (screenLocker) screenLocker->SetEnabled(true);
}

engine::Routine SplashScreen::Intro() {
  float t = kFirstSeconds;
  const float full = kFirstSeconds;
  ShowSplash("FernhollowUI");
  UISingleton::PlaySound("Fernhollow", GetObject().AddComponent<engine::AudioSource>());
  while (t > 0) {
    if (_showSprite)
      _showSprite->SetColor(engine::Lerp(engine::Color::White(), engine::Color::Black(), t / full * 0.5f));
    co_await engine::NextFrame();
    t -= engine::Time::DeltaTime();
  }
  ShowSplash("QuorlUI");
  t = kSecondSeconds;
  while (t > 0) {
    co_await engine::NextFrame();
    t -= engine::Time::DeltaTime();
  }
  Hide();
}

void SplashScreen::HideCurrent() {
  if (auto* splash = engine::Scenes::FindFirst<SplashScreen>(true)) splash->Hide();
}

void SplashScreen::Hide() {
  // Stopping comes first: an intro left running would wake on a later frame and bring up its
  // second picture after the hiding.
  intro.Stop();
  if (screenLocker) screenLocker->SetEnabled(false);
  if (auto* picture = _showSprite.Get()) {
    picture->Clear();
    picture->GetObject().SetActive(false);
  }
  if (_splashViewer) _splashViewer->SetEnabled(false);
  if (auto* root = GetObject().GetComponent<engine::UIRoot>()) root->SetEnabled(false);
}

TARNMAIN_COMPONENT(SplashScreen);
