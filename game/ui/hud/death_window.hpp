#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class AudioSource;
class Button;
class Label;
class Sprite;
class Widget;
}  // namespace engine

/// The death screen (window 7): two captions that fade and spread, a darkening background, the death penalty, and
/// the choices the death handling arms (return to the last checkpoint, accept a resurrection offered, a free
/// resurrection). A choice runs its action once; the window then ignores every press until it is opened again.
/// Declining an offered resurrection brings the return choice back.
///
/// Authored fields: "labelsDeath" (two), "widgetAlpha", "Sound", "SoundKey", "buttonReturn", "buttonRessurect",
/// "buttonRessurectFree", "ressWindow", "RessVar", "ddesc", "doublePos" ((-276, -69, 0)), "singlePos" ((0, -69, 0)),
/// "fullBG".
class DeathWindow : public UIWindow {
 public:
  /// Letter spacing the captions spread to.
  static constexpr float kFirstSpacing = 40, kSecondSpacing = 70;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;

  /// Shows the return button bound to the action.
  void ShowButtonReturn(engine::Action<> p);
  /// Places the return button (beside another choice when `onlyReturn` is true, else centred) and shows it.
  void ShowRessWindow(bool onlyReturn);
  /// Offers a resurrection: the return choice gives way to the resurrection panel.
  void ShowButtonRessurect(engine::Action<> p);
  void ShowButtonRessurectFree(engine::Action<> p);
  /// Declines the resurrection: the panel closes and the return choice comes back.
  void CancelRess();
  void ActUseReturn();
  void ActUseRessurect();
  void ActUseRessurectFree();

  // Fade setters.
  void AnimateWidget(float t);
  void ShowLabelFirst(float t);
  void ShowLabelSecond(float t);
  void ShowFullBg(float t);

  /// The penalty text for the percentages: "&" and "*" become them with "%", and a note is added when there is none.
  static std::string PenaltyText(const std::string& tip, const std::string& noPenalty, float expPercent,
                                 float goldPercent);

  int hshCode = 0;
  std::vector<engine::Ref<engine::Label>> labelsDeath;
  engine::Ref<engine::Widget> widgetAlpha;
  engine::Ref<engine::AudioSource> Sound;
  std::string SoundKey = "death_grunt";
  engine::Ref<engine::Button> buttonReturn;
  engine::Ref<engine::Button> buttonRessurect;
  engine::Ref<engine::Button> buttonRessurectFree;
  engine::Ref<engine::Object> ressWindow;
  engine::Ref<engine::Object> RessVar;
  engine::Ref<engine::Label> ddesc;
  engine::Action<> actUseReturn;
  engine::Action<> actUseRessurect;
  engine::Action<> actUseRessurectFree;
  engine::Vec3 doublePos{-276, -69, 0};
  engine::Vec3 singlePos{0, -69, 0};
  bool LOCKED = false;
  engine::Ref<engine::Sprite> fullBG;

 private:
  void Use(engine::Action<>& action);
  void ShowButton(const engine::Ref<engine::Button>& button, bool shown);
  /// The return action of this death, kept through a reopening so that declining a resurrection can offer it again.
  engine::Action<> lastReturn_;
};
