/*
 * Drives the sign-in screen from the choice of a way in to the request for the next game state.
 * Guest, Facebook and Play Games go through ConnectDB, which runs their next step once the
 * database is up. The two account ways connect twice: first to sign in and show their panel, then,
 * when the player continues there, to check the account's link. The connected ways meet in
 * PostVersionCheck, CheckVersionEnd and StartNextState, while offline play goes to StartNextState
 * from a warning. continueASFB and continueASGPC hold the player's confirmation, and Open and
 * DropConnect read them to decide which panel to show.
 */
#include "game/ui/framework/frontend/login_window.hpp"

#include "engine/assets/settings.hpp"
#include "engine/audio/video_player.hpp"
#include "engine/core/time.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/sh.hpp"
#include "game/cloud/fire_base_processor.hpp"
#include "game/cloud/user_authorization.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/windows/accept_window.hpp"

namespace {

// An unset reference is passed over, so callers can switch authored objects without checking each
// one first.
void Show(const engine::Ref<engine::Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}

/// A button's presses run a window operation that takes no value.
void Bind(const engine::Ref<SimpleTextButton>& button, LoginWindow& window, void (LoginWindow::*operation)()) {
  if (!button) return;
  // The press value is dropped. The handler holds the window by reference, which is why it is tied
  // to the window before being added.
  engine::Action<int> pressed([&window, operation](int) { (window.*operation)(); });
  button->Pressed.Add(pressed.TiedTo(window));
}

// Wraps an action so that calling it only queues the action with DeferredInvoke. ConnectDB uses
// this to keep the next sign-in step out of the routine that reports the database ready.
engine::Action<> Posted(LoginWindow& window, engine::Action<> action) {
  engine::Action<> post([action] { AppHelper::Current()->DeferredInvoke(action); });
  return post.TiedTo(window);
}

}  // namespace

// The strings are the keys of the authored fields, so a member can't be given a new key here
// without changing the authored data as well.
void LoginWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("_ContinueAsOffline", _ContinueAsOffline);
  v("_ContinueAsGuest", _ContinueAsGuest);
  v("_ContinueAsFB", _ContinueAsFB);
  v("_ContinueAsGPC", _ContinueAsGPC);
  v("_ContinueAsGMC", _ContinueAsGMC);
  v("_CancelConnect", _CancelConnect);
  v("_rememberToggle", _rememberToggle);
  v("_TermsOfUse", _TermsOfUse);
  v("_TermsOfUseAccept", _TermsOfUseAccept);
  v("_fbContinueButton", _fbContinueButton);
  v("_fbUnconnect", _fbUnconnect);
  v("_gpcContinueButton", _gpcContinueButton);
  v("_gpcUnconnect", _gpcUnconnect);
  v("_aboutMusic", _aboutMusic);
  v("_accaboutMusic", _accaboutMusic);
  v("authorizeButtons", authorizeButtons);
  v("ScreenLocker", ScreenLocker);
  v("returnMainButton", returnMainButton);
  v("_TermsOfUseWindow", _TermsOfUseWindow);
  v("rememberToggleView", rememberToggleView);
  v("FBInteractiveWindow", FBInteractiveWindow);
  v("GPCInteractiveWindow", GPCInteractiveWindow);
  v("_abMusicWindow", _abMusicWindow);
  v("buttonContainer", buttonContainer);
  v("_TermsOfUseScrollView", _TermsOfUseScrollView);
  v("labelStatus", labelStatus);
  v("_fbUserIcon", _fbUserIcon);
  v("videoPlayer", videoPlayer);
  v("rtVideo", rtVideo);
  v("shtora", shtora);
}

// Set-up and showing.

void LoginWindow::InitWindow() {
  Bind(_ContinueAsOffline, *this, &LoginWindow::TryOffline);
  Bind(_ContinueAsGuest, *this, &LoginWindow::TryLoginGuest);
  Bind(_ContinueAsFB, *this, &LoginWindow::ConnectFb);
  Bind(_ContinueAsGPC, *this, &LoginWindow::ConnectGPC);
  // Shares the Play Games handler, but the button itself is taken out of the choice further down.
  Bind(_ContinueAsGMC, *this, &LoginWindow::ConnectGPC);
  Bind(_fbContinueButton, *this, &LoginWindow::ContinueAsFB);
  Bind(_fbUnconnect, *this, &LoginWindow::DropFB);
  Bind(_gpcContinueButton, *this, &LoginWindow::ContinueAsGPC);
  Bind(_gpcUnconnect, *this, &LoginWindow::DropGPC);
  Bind(_CancelConnect, *this, &LoginWindow::DropConnect);
  Bind(_rememberToggle, *this, &LoginWindow::RememberSelect);
  Bind(_TermsOfUse, *this, &LoginWindow::ShowTUPP);
  Bind(_TermsOfUseAccept, *this, &LoginWindow::AcceptedTUPP);
  Bind(_aboutMusic, *this, &LoginWindow::ShowMusicAb);
  Bind(_accaboutMusic, *this, &LoginWindow::AcceptMusicAb);

  DisableButton(_ContinueAsGMC.Get());
  // The guest way is offered only on a device that holds a guest account already.
  if (!engine::Settings::HasKey(SH::NetworkString::AccountKeyNETGUID)) DisableButton(_ContinueAsGuest.Get());
  // Has to follow the DisableButton calls, because the grid lays out what it still holds at this
  // moment.
  if (buttonContainer) buttonContainer->Reposition();

  Show(ScreenLocker, false);
  Show(authorizeButtons, true);
  auto& config = *PlayerEntity::LocalConfig;
  // The toggle's state is copied from the saved config here; RememberSelect later changes both
  // together.
  remember = config.AutoLatestIntering;
  Show(_TermsOfUseWindow, !config.ViewedTUPP);
  Show(FBInteractiveWindow, false);
  Show(GPCInteractiveWindow, false);
  Show(rememberToggleView, remember);
  UIWindow::InitWindow();
}

UIWindow* LoginWindow::Open() {
  Show(_abMusicWindow, false);
  UIWindow::Open();

  if (shtora) shtora->SetAlpha(1);
  if (auto* player = videoPlayer.Get()) {
    player->SetUrl(engine::VideoPlayer::StreamingPath(kVideo));
    engine::Action<engine::VideoPlayer&> prepared(this, &LoginWindow::PrCompleted);
    // Open runs at each showing, so the handler is removed before it is added; otherwise a second
    // showing would leave two subscriptions and PrCompleted would run twice. Subscribing comes
    // before Prepare so that the completion can't be missed.
    player->prepareCompleted.Remove(prepared);
    player->prepareCompleted.Add(prepared);
    player->Prepare();
  }

  UserAuthorization::SetGuidAsGuest(true);

  Show(ScreenLocker, false);
  // With neither account confirmed the choice appears. If continueASFB is still true from an
  // earlier visit, the choice stays hidden and the Facebook panel appears instead.
  Show(authorizeButtons, !continueASFB && !continueASGPC);
  Show(FBInteractiveWindow, continueASFB);
  Show(GPCInteractiveWindow, continueASGPC);
  Show(rememberToggleView, remember);

  // The automatic way is taken at the first opening only. When the player comes back to this
  // window later, firstOpen is false and the choice waits for a press, even with the toggle on. It
  // comes after the panels are set, since the way it starts changes them again.
  if (firstOpen && PlayerEntity::LocalConfig->AutoLatestIntering) UseLastSelect();
  firstOpen = false;
  return this;
}

UIWindow* LoginWindow::Close() {
  // Only a playing video is released here. One that is still preparing is dealt with by
  // PrCompleted, which finds the window closed.
  if (auto* player = videoPlayer.Get(); player && player->IsPlaying()) ReleaseVideo();
  if (shtora) shtora->SetAlpha(1);
  return UIWindow::Close();
}

void LoginWindow::ReleaseVideo() {
  if (auto* player = videoPlayer.Get()) {
    player->Stop();
    player->SetUrl("");
  }
  if (rtVideo) rtVideo->Clear();
}

void LoginWindow::Update() {
  if (delayDots > kDotSeconds) {
    delayDots = 0;
    countDots = countDots >= kMaxDots ? 0 : countDots + 1;
    if (labelStatus) labelStatus->SetText(reservedText + std::string(countDots, '.'));
  } else {
    delayDots += engine::Time::DeltaTime();
  }
}

// Small steps.

void LoginWindow::HideSelectLogin(bool hide) {
  Show(ScreenLocker, hide);
  Show(authorizeButtons, !hide);
}

// Hiding alone is not the whole job: the button is also moved under authorizeButtons, so it no
// longer counts as a child of the grid.
void LoginWindow::DisableButton(SimpleTextButton* button) {
  if (!button) return;
  auto& object = button->GetObject();
  object.SetActive(false);
  if (authorizeButtons) object.SetParent(authorizeButtons.Get(), false);
}

void LoginWindow::SetStatus(const char* key) { reservedText = engine::Widgets::Text(key); }

void LoginWindow::RememberWay(Way way) {
  PlayerEntity::LocalConfig->RememberLatestIntering = way;
  PlayerEntity::SavePlayerLocalConfigs();
}

// Common start of the connected ways. The choice is replaced by the status view, and stopping
// authRoutine first means that a new attempt takes the place of a running one, so two connections
// never lead to two next steps.
void LoginWindow::ConnectDB(engine::Action<> rdyAct) {
  HideSelectLogin(true);
  SetStatus("connectingdb");
  authRoutine.Stop();
  authRoutine = StartRoutine(FireBaseProcessor::Current()->Init(Posted(*this, std::move(rdyAct))));
}

// The version check is itself queued, and its answer arrives in CheckVersionEnd. Guest sign-in and
// both account ways end up here.
void LoginWindow::PostVersionCheck() {
  engine::Action<> check(
      [this] { AppHelper::Current()->CheckVersion(engine::Action<bool>(this, &LoginWindow::CheckVersionEnd)); });
  AppHelper::Current()->DeferredInvoke(check.TiedTo(*this));
}

// Offline and guest.

void LoginWindow::TryOffline() {
  Show(FBInteractiveWindow, false);
  Show(GPCInteractiveWindow, false);
  HideSelectLogin(true);
  SetStatus("guld");
  FireBaseProcessor::Current()->Offline();
  PlayerEntity::LocalConfig->RememberLatestIntering = kOffline;
  PlayerSaveHandler::OFFLINE = true;
  PlayerEntity::LoadPlayerLocalData();
  PlayerEntity::SavePlayerLocalConfigs();
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>())
    warning->Show(engine::Widgets::Text("offlinewarn"), engine::Action<>(this, &LoginWindow::StartNextState));
}

void LoginWindow::TryLoginGuest() {
  engine::Action<> connected([this] {
    // Remembered only after the database has come up, so a guest attempt cancelled before that
    // leaves the earlier way in the config.
    RememberWay(kGuest);
    UserAuthorization::SetGuidAsGuest(false);
    PostVersionCheck();
  });
  ConnectDB(connected.TiedTo(*this));
}

// Facebook and Google Play Games.

void LoginWindow::ConnectFb() {
  HideSelectLogin(true);
  engine::Action<> connected([this] {
    UserAuthorization::ConnectFb(engine::Action<bool>(this, &LoginWindow::FbConnected),
                                 engine::Action<bool>(this, &LoginWindow::FbAuthorized),
                                 engine::Action<std::shared_ptr<engine::Image>>(this, &LoginWindow::FbIcon), *this);
  });
  ConnectDB(connected.TiedTo(*this));
}

void LoginWindow::FbConnected(bool ok) {
  if (ok) {
    SetStatus("connectedrec");
    return;
  }
  // On failure the status view stays up with the reason, and this button appears beside it;
  // MoveTOMain hides the button and restores the choice.
  Show(returnMainButton, true);
  SetStatus("cantconnect");
}

void LoginWindow::FbAuthorized(bool ok) {
  if (ok) {
    SetStatus("loaduser");
    return;
  }
  Show(returnMainButton, true);
  SetStatus("connectfailed");
}

// The panel is shown whether or not a picture came; a null picture just leaves the icon as it was.
void LoginWindow::FbIcon(std::shared_ptr<engine::Image> picture) {
  Show(ScreenLocker, false);
  Show(FBInteractiveWindow, true);
  if (picture && _fbUserIcon) _fbUserIcon->SetPixels(picture->width, picture->height, picture->rgba);
}

void LoginWindow::ConnectGPC() {
  HideSelectLogin(true);
  engine::Action<> connected([this] {
    UserAuthorization::ConnectGPC(engine::Action<bool>(this, &LoginWindow::GpcConnected),
                                  engine::Action<bool>(this, &LoginWindow::GpcAuthorized), *this);
  });
  ConnectDB(connected.TiedTo(*this));
}

// The connection step uses the same status texts and failure handling as Facebook.
void LoginWindow::GpcConnected(bool ok) { FbConnected(ok); }

void LoginWindow::GpcAuthorized(bool ok) {
  if (ok) {
    SetStatus("loaduser");
    // Play Games has no picture to wait for, so the panel opens as soon as the account is
    // authorized.
    Show(ScreenLocker, false);
    Show(GPCInteractiveWindow, true);
    return;
  }
  Show(returnMainButton, true);
  SetStatus("cantauth");
}

// Second half of the Facebook way, after the player has confirmed the account. The flag is set
// before connecting, so that cancelling from here on returns to this panel and not to the choice.
// The link check then answers true when the player must choose between two saves, and false when
// the version check can follow directly.
void LoginWindow::ContinueAsFB() {
  Show(FBInteractiveWindow, false);
  continueASFB = true;
  engine::Action<> connected([this] {
    RememberWay(kFacebook);
    engine::Action<bool> answer([this](bool wantResolve) {
      if (wantResolve) {
        ResolveConflict(true);
      } else {
        PostVersionCheck();
      }
    });
    UserAuthorization::CheckCurrentFBIDLink(answer.TiedTo(*this));
  });
  ConnectDB(connected.TiedTo(*this));
}

// Follows the same steps as ContinueAsFB, with the Play Games flag, panel and link check.
void LoginWindow::ContinueAsGPC() {
  Show(GPCInteractiveWindow, false);
  continueASGPC = true;
  engine::Action<> connected([this] {
    RememberWay(kPlayGames);
    engine::Action<bool> answer([this](bool wantResolve) {
      if (wantResolve) {
        ResolveConflict(false);
      } else {
        PostVersionCheck();
      }
    });
    UserAuthorization::CheckCurrentGPCLink(answer.TiedTo(*this));
  });
  ConnectDB(connected.TiedTo(*this));
}

// Asks which save to keep and maps the answer to one of four calls: true makes the linked account
// current, false overwrites it from the guest. For Facebook, true runs SetFBAsCurrent and false
// runs FBOverWriteFromGuest. Either call is handed the same continuation, the version check.
void LoginWindow::ResolveConflict(bool facebook) {
  auto* question = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!question) return;
  engine::Action<bool> chosen([this, facebook](bool loadLinked) {
    Show(facebook ? FBInteractiveWindow : GPCInteractiveWindow, false);
    engine::Action<> ready([this] { PostVersionCheck(); });
    ready.TiedTo(*this);
    if (facebook) {
      loadLinked ? UserAuthorization::SetFBAsCurrent(ready) : UserAuthorization::FBOverWriteFromGuest(ready);
    } else {
      loadLinked ? UserAuthorization::SetGPCAsCurrent(ready) : UserAuthorization::GPCOverWriteFromGuest(ready);
    }
  });
  question->ShowThird(engine::Widgets::Text("conflictuser"), chosen.TiedTo(*this), engine::Widgets::Text("overwrite"),
                      engine::Widgets::Text("loadsave"));
}

// Cancelling and going back.

void LoginWindow::DropConnect() {
  // A cancelled sign-in must not go on once the database has come up.
  authRoutine.Stop();
  // A confirmed account only steps back to its panel, with its flag still set. With no confirmed
  // account both connections are dropped and the choice returns. In either case the processor ends
  // up offline.
  if (continueASFB) {
    Show(ScreenLocker, false);
    Show(FBInteractiveWindow, true);
  } else if (continueASGPC) {
    Show(ScreenLocker, false);
    Show(GPCInteractiveWindow, true);
  } else {
    UserAuthorization::FBDropConnect(*this);
    UserAuthorization::GPCDropConnect(*this);
    Show(FBInteractiveWindow, false);
    Show(GPCInteractiveWindow, false);
    HideSelectLogin(false);
  }
  FireBaseProcessor::Current()->Offline();
}

void LoginWindow::DropFB() {
  // Cleared before DropConnect, which would otherwise see the flag and show this same panel again.
  continueASFB = false;
  Show(FBInteractiveWindow, false);
  DropConnect();
}

void LoginWindow::DropGPC() {
  continueASGPC = false;
  Show(GPCInteractiveWindow, false);
  DropConnect();
}

void LoginWindow::MoveTOMain() {
  HideSelectLogin(false);
  Show(returnMainButton, false);
}

void LoginWindow::FacebookLogout() {
  continueASFB = false;
  UserAuthorization::FacebookLogout();
}

void LoginWindow::GPCLogout() {
  continueASGPC = false;
  UserAuthorization::GPCLogout();
}

// The account ways restart from their first half, so the player still has to continue in the
// panel. A stored value outside the four ways starts nothing and leaves the choice on screen.
void LoginWindow::UseLastSelect() {
  switch (PlayerEntity::LocalConfig->RememberLatestIntering) {
    case kOffline: return TryOffline();
    case kGuest: return TryLoginGuest();
    case kFacebook: return ConnectFb();
    case kPlayGames: return ConnectGPC();
    default: return;
  }
}

// Remember, terms and credits.

void LoginWindow::RememberSelect() {
  remember = !remember;
  Show(rememberToggleView, remember);
  PlayerEntity::LocalConfig->AutoLatestIntering = remember;
  PlayerEntity::SavePlayerLocalConfigs();
}

void LoginWindow::ShowTUPP() {
  Show(_TermsOfUseWindow, true);
  if (_TermsOfUseScrollView) _TermsOfUseScrollView->ResetPosition();
}

void LoginWindow::AcceptedTUPP() {
  Show(_TermsOfUseWindow, false);
  // InitWindow reads this flag, so the terms no longer open by themselves once accepted.
  PlayerEntity::LocalConfig->ViewedTUPP = true;
  PlayerEntity::SavePlayerLocalConfigs();
}

void LoginWindow::ShowMusicAb() { Show(_abMusicWindow, true); }
void LoginWindow::AcceptMusicAb() { Show(_abMusicWindow, false); }

// Video and the end of a way.

void LoginWindow::PrCompleted(engine::VideoPlayer& player) {
  // The curtain fades from opaque to clear over kCurtainSeconds, with FadeShtora as the setter.
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &LoginWindow::FadeShtora), 1.0f, kCurtainSeconds,
                                      UISingleton::kLoginCurtainKey);
  // Preparing takes time and the window may have closed meanwhile; the video is then released
  // instead of played behind another screen.
  if (opened) {
    player.Play();
  } else {
    ReleaseVideo();
  }
}

void LoginWindow::FadeShtora(float alpha) {
  if (shtora) shtora->SetAlpha(alpha);
}

void LoginWindow::CheckVersionEnd(bool applyed) {
  // A refused version ends the way here: the pop-up is shown and neither registration nor the
  // character count is started.
  if (!applyed) {
    UISingleton::Current()->ShowPopUp<FailedVersion>();
    return;
  }
  SetStatus("upldata");
  PlayerSaveHandler::OFFLINE = false;
  engine::Action<> registered([this] {
    SetStatus("cv");
    AppHelper::Current()->DeferredInvoke(engine::Action<>(this, &LoginWindow::StartNextState));
  });
  FireBaseProcessor::Current()->StartWithCheckOfReg(registered.TiedTo(*this));
}

void LoginWindow::StartNextState() {
  // A count of 3 asks for LobbyState, a count of 0 for CharacterCreationState. The callbacks
  // capture only the count, by value, and nothing of the window, so the request doesn't depend on
  // the window still being there.
  PlayerSaveHandler::CheckCountOfCharacters(engine::Action<std::int64_t>([](std::int64_t count) {
    engine::Action<> request([count] {
      AppHelper::Current()->AddNextState(count > 0 ? GameStates::LobbyState : GameStates::CharacterCreationState,
                                         false);
    });
    AppHelper::Current()->DeferredInvoke(request);
  }));
}

TARNMAIN_COMPONENT(LoginWindow);
TARNMAIN_UI_OPERATION(LoginWindow, MoveTOMain);
TARNMAIN_UI_OPERATION(LoginWindow, FacebookLogout);
TARNMAIN_UI_OPERATION(LoginWindow, GPCLogout);
