#pragma once
#include <memory>
#include <vector>

#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
class ProgressBar;
}  // namespace engine
class CharCharacteristics;
class PlusMinusButtons;
class ShowInfoButton;
class SimpleTextButton;
class TickValueSliderWithMaxMinText;

/// The character sheet (window 25), opened as a pop-up from the HUD and from the attribute tutorial: the level,
/// the eight attributes with a plus and a minus each, the free points and an apply button, three resource bars,
/// eleven derived combat values, experience, spell points, the experience rate with energy, the class and the
/// victories. Points are spent on a working copy and every value follows it as the player presses; nothing reaches
/// the character before apply, and closing drops what was not applied.
///
/// Authored fields: "applyButton", "plusMinusButtons" (8), "tickElemSliders" (health, mana, stamina),
/// "uilabelCharacteristics" (8), "uilabelRates" (11), "uiLevelLabel", "uiNickNameLabel", "freePointsLabel",
/// "expFieldLabel", "spFieldLabel", "class_FieldLabel", "pvp_FieldLabel", "en_FieldLabel", "c_en_FieldLabel",
/// "mx_en_FieldLabel", "en_Prog", "showInfoButtons".
class StatsPopUp : public UIWindow {
 public:
  /// The highest allocated value of an attribute.
  static constexpr int kAttributeCap = 99;
  /// Energy at its fullest.
  static constexpr int kMaxEnergy = 10000;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void LateUpdate() override;

  bool InGame() const { return ingame; }
  /// Set by the HUD as it opens the sheet: the sheet already drawn is drawn again with it.
  void SetInGame(bool value);
  /// The working copy from the character again, and everything redrawn.
  void Refresh();
  /// Level, attributes, bars and derived values from the working copy.
  void DrawParams();
  /// A plus (+1) or minus (-1) press on attribute `index`.
  void StatChanged(int index, int val);
  void ApplyLevelTrade(int ignored = 0);
  void SClose(int ignored = 0);
  /// Explains energy.
  void ShowWarnEn();
  /// The attribute tutorial, at its second slide.
  void CallTutCharWindw();
  /// "G4": at most four significant digits, no trailing zeros.
  static std::string FourDigits(float value);

  int allCountVal = 0;
  engine::Ref<SimpleTextButton> applyButton;
  std::shared_ptr<CharCharacteristics> charCharacteristics;
  /// Opened from a world (the HUD's `InGame`): no points can be spent.
  bool ingame = false;
  std::vector<engine::Ref<PlusMinusButtons>> plusMinusButtons;
  std::vector<engine::Ref<TickValueSliderWithMaxMinText>> tickElemSliders;
  std::vector<engine::Ref<engine::Label>> uilabelCharacteristics;
  std::vector<engine::Ref<engine::Label>> uilabelRates;
  engine::Ref<engine::Label> uiLevelLabel;
  engine::Ref<engine::Label> uiNickNameLabel;
  engine::Ref<engine::Label> freePointsLabel;
  engine::Ref<engine::Label> expFieldLabel;
  engine::Ref<engine::Label> spFieldLabel;
  engine::Ref<engine::Label> class_FieldLabel;
  engine::Ref<engine::Label> pvp_FieldLabel;
  engine::Ref<engine::Label> en_FieldLabel;
  engine::Ref<engine::Label> c_en_FieldLabel;
  engine::Ref<engine::Label> mx_en_FieldLabel;
  engine::Ref<engine::ProgressBar> en_Prog;
  std::vector<engine::Ref<ShowInfoButton>> showInfoButtons;
  int freePoints = 0;

 private:
  void Subscribe(bool on);
  void DrawProgress();
  bool CanSpend() const;
  void SetPlusButtons();
};
