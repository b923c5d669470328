#pragma once
#include <memory>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
class ProgressBar;
}  // namespace engine
class CharCharacteristics;
class TickValueSliderWithMaxMinText;

/// The attribute tutorial (window 34): slides about the character sheet beside the character's attributes, bars
/// and attack ratings. The HUD starts it at the first level-up; the stats window opens it at its second slide.
/// While its first slide shows, the character cannot be controlled. While open it follows the level and the
/// experience.
///
/// Authored fields: "slides" (four), "levelLabel", "explabels", "sliderEXP", "uilabelRates" (two),
/// "uilabelCharacteristics" (eight), "tickElemSliders" (three).
class CharacteristicsTutorialPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void LateUpdate() override;

  void Continue();
  void PrimaryPass(int pass);
  void Refresh();
  void DrawParams();

  std::shared_ptr<CharCharacteristics> charCharacteristics;
  std::vector<engine::Ref<engine::Object>> slides;
  engine::Ref<engine::Label> levelLabel;
  engine::Ref<engine::Label> explabels;
  engine::Ref<engine::ProgressBar> sliderEXP;
  std::vector<engine::Ref<engine::Label>> uilabelRates;
  std::vector<engine::Ref<engine::Label>> uilabelCharacteristics;
  std::vector<engine::Ref<TickValueSliderWithMaxMinText>> tickElemSliders;
  int currentTutorialPass = -1;

 private:
  void PassTutorial();
  /// The level, the experience text and its bar as they are now.
  void DrawProgress();
  /// A level or experience gained while the sheet shows: it follows, as the HUD beside it does.
  void ProgressChanged();
};

/// The fight tutorial (window 33): three slides about the fight controls; its end shows the HUD's action pad and
/// raises `Completed`, which the challenging mob uses to start the fight.
///
/// Authored fields: "slides" (three), "textLabel".
class FightTutorialPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  /// Nothing when already open.
  UIWindow* Open() override;

  void Continue();

  std::vector<engine::Ref<engine::Object>> slides;
  engine::Ref<engine::Label> textLabel;
  int currentTutorialPass = -1;
  engine::Event<> Completed;

 private:
  void PassTutorial();
};
