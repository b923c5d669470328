#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
struct Image;
class Label;
class Object;
class RawImage;
class ScrollView;
class VideoPlayer;
class Widget;
}  // namespace engine
class SimpleTextButton;

/// The player's road into the game (window 17): offline play on this device's account record, the guest account of
/// this device, a Facebook or a Google Play Games account. Every way ends by counting the chosen account's
/// characters and asking for the lobby (some) or the character creator (none). Around the choice sit the terms of
/// use, the music credits, a toggle that makes the next start take the last way by itself, a background video
/// behind a curtain that lifts once it plays, and a status line with moving dots.
///
/// Authored fields: the buttons "_ContinueAsOffline", "_ContinueAsGuest", "_ContinueAsFB", "_ContinueAsGPC",
/// "_ContinueAsGMC", "_CancelConnect", "_rememberToggle", "_TermsOfUse", "_TermsOfUseAccept", "_fbContinueButton",
/// "_fbUnconnect", "_gpcContinueButton", "_gpcUnconnect", "_aboutMusic", "_accaboutMusic"; the objects
/// "authorizeButtons", "ScreenLocker", "returnMainButton", "_TermsOfUseWindow", "rememberToggleView",
/// "FBInteractiveWindow", "GPCInteractiveWindow", "_abMusicWindow"; "buttonContainer" (the grid of the choice),
/// "_TermsOfUseScrollView", "labelStatus", "_fbUserIcon", "videoPlayer", "rtVideo" (the picture the video plays
/// into) and "shtora" (the curtain).
class LoginWindow : public UIWindow {
 public:
  /// The remembered ways in.
  enum Way { kOffline = 0, kGuest = 1, kFacebook = 2, kPlayGames = 3 };
  /// Seconds between two steps of the status dots.
  static constexpr float kDotSeconds = 0.24f;
  static constexpr int kMaxDots = 4;
  static constexpr float kCurtainSeconds = 4;
  static constexpr const char* kVideo = "loginconv.mp4";

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void Update() override;

  // The ways in.
  void TryOffline();
  void TryLoginGuest();
  void ConnectFb();
  void ConnectGPC();
  void ContinueAsFB();
  void ContinueAsGPC();
  /// Cancels a running sign-in (the routine that connects the database included).
  void DropConnect();
  void DropFB();
  void DropGPC();
  void MoveTOMain();
  void FacebookLogout();
  void GPCLogout();
  /// Re-runs the remembered way.
  void UseLastSelect();

  // Remember, terms and credits.
  void RememberSelect();
  void ShowTUPP();
  void AcceptedTUPP();
  void ShowMusicAb();
  void AcceptMusicAb();

  // Callbacks handed out.
  void PrCompleted(engine::VideoPlayer& player);
  void FadeShtora(float alpha);
  void CheckVersionEnd(bool applyed);
  void StartNextState();

  engine::Ref<SimpleTextButton> _ContinueAsOffline, _ContinueAsGuest, _ContinueAsFB, _ContinueAsGPC, _ContinueAsGMC,
      _CancelConnect, _rememberToggle, _TermsOfUse, _TermsOfUseAccept, _fbContinueButton, _fbUnconnect,
      _gpcContinueButton, _gpcUnconnect, _aboutMusic, _accaboutMusic;
  engine::Ref<engine::Object> authorizeButtons, ScreenLocker, returnMainButton, _TermsOfUseWindow, rememberToggleView,
      FBInteractiveWindow, GPCInteractiveWindow, _abMusicWindow;
  engine::Ref<engine::Grid> buttonContainer;
  engine::Ref<engine::ScrollView> _TermsOfUseScrollView;
  engine::Ref<engine::Label> labelStatus;
  engine::Ref<engine::RawImage> _fbUserIcon;
  engine::Ref<engine::VideoPlayer> videoPlayer;
  engine::Ref<engine::RawImage> rtVideo;
  engine::Ref<engine::Widget> shtora;

  /// The status text now shown, in the current language.
  std::string reservedText;
  std::int32_t countDots = 0;
  float delayDots = 0;
  bool remember = false;
  bool firstOpen = true;
  bool continueASFB = false;
  bool continueASGPC = false;
  engine::Routine authRoutine;

 private:
  /// Shows the running sign-in in place of the choice (true), or the choice again (false).
  void HideSelectLogin(bool hide);
  /// Takes a button out of the choice, so that the grid closes the gap.
  void DisableButton(SimpleTextButton* button);
  /// Connects the database first, then runs `rdyAct` in an after-frame step.
  void ConnectDB(engine::Action<> rdyAct);
  void SetStatus(const char* key);
  void PostVersionCheck();
  void RememberWay(Way way);
  void ReleaseVideo();
  void FbConnected(bool ok);
  void FbAuthorized(bool ok);
  void FbIcon(std::shared_ptr<engine::Image> picture);
  void GpcConnected(bool ok);
  void GpcAuthorized(bool ok);
  void ResolveConflict(bool facebook);
};
