#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/framework/widgets/context_tab.hpp"

class ContextButtonsSwitcher;
class SimpleTextButton;

/// The settings pop-up (window 22), opened from the HUD. Its pages write every change straight into the local
/// settings record and apply it at once; closing the window saves the record. It also offers the way back to the
/// lobby and the editor of the HUD's layout.
///
/// Authored fields: "btnsExit" (entry 0 back to the lobby, entry 1 the other exit), "contextSwitchers",
/// "contextTabs", "firstTabsFromTree", "openbtnsLayout".
class SettingsWindow : public UIWindow {
 public:
  /// The community the window invites the player to.
  static constexpr const char* kCommunityLink = "https://discord.gg/tarnmain";

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;

  /// Marks the chosen button of a group of choices (drawn selected and unpressable) and frees the others.
  static void MarkChoice(const std::vector<engine::Ref<SimpleTextButton>>& group, int chosen);

  /// Which exit button shows: false the way back to the lobby.
  void SetInGame(bool inGame);
  void ShowFirstTab();
  void ApplySettings();
  void ForceClose();
  void RebuildInput();
  void ShowLayoutWindow(int obj);

  void ChangeFightWidgetSize(float value);
  void ChangeJostickSize(float value);
  void ChangeCameraRotationSpeed(float xValue, float yValue);
  void ChangeTimeTextSpeedSlider(float vale);
  void ChangeAutoLock(bool aut);
  void ChangeAutLock(bool lockable);
  /// Type 0 effects, 1 music, 2 ambience, 3 interface; any other type stores nothing.
  void ChangeVolume(int type, float volume);
  void ChangePostEffect(int vPp);
  void ChangeTextureSize(int size);
  void ChangeBlendWeight(int blendWeight);
  void ChangeFPSRate(int countFPS);
  void ChangeRenderCamera(int s);

  void ShowDiscordConnect();
  void DiscRes(bool obj);
  void ToLobby(int obj);

  std::vector<engine::Ref<SimpleTextButton>> btnsExit;
  std::vector<engine::Ref<ContextButtonsSwitcher>> contextSwitchers;
  std::vector<engine::Ref<ContextTab>> contextTabs;
  std::vector<engine::Ref<ContextButtonsSwitcher>> firstTabsFromTree;
  engine::Ref<SimpleTextButton> openbtnsLayout;
};

/// The graphics page of the settings: resolution, frame rate, animation quality, post effects and the world's
/// look. Each group marks its current choice.
///
/// Authored fields: "screenResolutionButtons", "postEffectProfiles", "qualityAnimationButtons",
/// "qualityFPSButtons" (20, 30, 45 and 60 frames), "cameraRender" (two).
class QualityLevelTab : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;

  void ChangeTextureSize(int size);
  void ChangeFPSLevel(int fps);
  void ChangeBlendWeightLevel(int bones);
  void ChangePostEffectEnable(int profile);
  void ChangeRender(int mode);

  std::vector<engine::Ref<SimpleTextButton>> screenResolutionButtons;
  std::vector<engine::Ref<SimpleTextButton>> postEffectProfiles;
  std::vector<engine::Ref<SimpleTextButton>> qualityAnimationButtons;
  std::vector<engine::Ref<SimpleTextButton>> qualityFPSButtons;
  std::vector<engine::Ref<SimpleTextButton>> cameraRender;
  engine::Ref<SettingsWindow> settingsWindow;

 private:
  void RedrawResolution();
  void RedrawFps();
  void RedrawBlendWeight();
  void RedrawPostEffect();
  void RedrawRender();
};
