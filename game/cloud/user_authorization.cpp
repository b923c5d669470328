/*
 * Signs the player in through Facebook or Google Play Games and settles which account GUID the
 * game uses. A connect call brings the service up and runs a routine on the caller's component;
 * that routine obtains the login id, shows its proof to the database and reports back. The link
 * checks come afterwards, since they look up that id to find the account tied to it. Both services
 * share one routine handle and one current GUID, so connecting through one stops the other's
 * routine. Answers that arrive off the main thread are posted back to it before state is touched.
 */
#include "game/cloud/user_authorization.hpp"

#include <algorithm>

#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/component.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/sh.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/cloud_records.hpp"
#include "game/cloud/fire_base_processor.hpp"
#include "services/identity/login_service.hpp"
#include "services/tree/tree_client.hpp"

using services::identity::LoginService;
using Path = SH::NetRootPath;

namespace {

/// The side of the profile picture the game shows.
constexpr int kPictureSide = 128;

LoginService& Facebook() { return CloudLink::Login(Path::FBLinkers); }
LoginService& PlayGames() { return CloudLink::Login(Path::GPCLinkers); }

// Defers the action to the main thread; needed wherever a database answer may arrive on a worker
// thread.
void Post(engine::Action<> action) { AppHelper::Current()->DeferredInvoke(std::move(action)); }

/// Shows the server that this connection holds the service's login, before any link of it is read or written.
void ShowProof(const LoginService& service) {
  auto proof = service.Proof();
  // Without a proof or a database client nothing is sent, and the sign-in carries on regardless.
  auto* tree = CloudLink::Tree();
  if (proof && tree) tree->AddLoginProof(*proof);
}

/// The service's picture as the game shows it: its lower left 128 by 128 pixels, rows from the top as both keep them.
std::shared_ptr<engine::Image> ToImage(const services::identity::Picture& picture) {
  int side = std::min({kPictureSide, picture.width, picture.height});
  // A buffer shorter than four bytes per pixel would be read past its end, so it yields null,
  // which ProfilePhotoCallback ignores.
  if (side <= 0 || picture.rgba.size() < static_cast<size_t>(picture.width) * picture.height * 4) return nullptr;
  auto image = std::make_shared<engine::Image>();
  image->width = side;
  image->height = side;
  image->rgba.resize(static_cast<size_t>(side) * side * 4);
  for (int row = 0; row < side; ++row) {
    // Skips the rows above the crop. A 200 by 150 picture gives side 128, so output row 0 comes
    // from source row 22 and row 127 from row 149; columns start at 0, which keeps the left edge.
    int source = picture.height - side + row;
    std::copy_n(picture.rgba.begin() + static_cast<std::ptrdiff_t>(source) * picture.width * 4, side * 4,
                image->rgba.begin() + static_cast<std::ptrdiff_t>(row) * side * 4);
  }
  return image;
}

// Clears the handle after stopping, so that a finished connection leaves no stale routine behind
// for the next one.
void StopAuthRoutine(engine::Component& main) {
  main.StopRoutine(UserAuthorization::authRoutine);
  UserAuthorization::authRoutine = {};
}

/// The answer to a sign-in: keeps the id, shows its proof and asks for the picture.
void FacebookSignedIn(const std::string& id, engine::Action<bool> Authorized) {
  engine::Log::Info("authorized {}", id);
  UserAuthorization::FBLinkerID = id;
  ShowProof(Facebook());
  // The caller is told before the picture is requested, so authorization does not wait for the
  // image. The picture comes later, or not at all.
  Authorized(true);
  Facebook().RequestPicture([](std::optional<services::identity::Picture> picture) {
    UserAuthorization::ProfilePhotoCallback(picture ? ToImage(*picture) : nullptr);
  });
}

/// The steps of `ConnectFb` once the service is up.
void FacebookUp(engine::Action<bool> connected, engine::Action<bool> Authorized,
                engine::Action<std::shared_ptr<engine::Image>> UserIcon, engine::Ref<engine::Component> main) {
  // Reports that the service is up, not that anyone is logged in. If the component has gone by
  // now, this is the last answer the caller gets.
  connected(true);
  auto* host = main.Get();
  if (!host) return;
  StopAuthRoutine(*host);
  // Must be set before the routine starts: FBroutine takes an empty UserIconAction to mean that
  // the connection was dropped.
  UserAuthorization::UserIconAction = std::move(UserIcon);
  UserAuthorization::authRoutine = host->StartRoutine(UserAuthorization::FBroutine(std::move(Authorized)));
}

}  // namespace

// A GUID already in the settings wins over generating one. With ignoreGen set and nothing stored,
// CurrentGUID keeps its previous value; otherwise a new GUID is made and saved at once, so the
// next start finds the same guest.
void UserAuthorization::SetGuidAsGuest(bool ignoreGen) {
  const char* key = SH::NetworkString::AccountKeyNETGUID;
  if (engine::Settings::HasKey(key)) {
    CurrentGUID = engine::Settings::GetString(key);
    return;
  }
  if (ignoreGen) return;
  CurrentGUID = CloudRecords::NewCloudGuid();
  engine::Settings::SetString(key, CurrentGUID);
  engine::Settings::Save();
}

// Facebook.

void UserAuthorization::ConnectFb(engine::Action<bool> connected, engine::Action<bool> Authorized,
                                  engine::Action<std::shared_ptr<engine::Image>> UserIcon, engine::Component& main) {
  // Initialization may outlast the component, so the callback holds a Ref and looks it up again
  // instead of keeping a plain reference.
  engine::Ref<engine::Component> host(main);
  if (Facebook().IsInitialized()) return FacebookUp(connected, Authorized, UserIcon, host);
  Facebook().Initialize([connected, Authorized, UserIcon, host](bool) {
    if (!Facebook().IsInitialized()) {
      connected(false);
      engine::Log::Info("couldnt initialize");
      return;
    }
    FacebookUp(connected, Authorized, UserIcon, host);
  });
}

// Waits frame by frame for the service, then either reuses an existing login or asks for a new
// one. The login callback captures only Authorized, so it can still fire after this routine has
// ended or been stopped.
engine::Routine UserAuthorization::FBroutine(engine::Action<bool> Authorized) {
  while (!Facebook().IsInitialized()) co_await engine::NextFrame();
  if (Facebook().IsLoggedIn()) {
    if (!UserIconAction.Empty()) {
      std::string id = Facebook().UserId();
      if (id.empty()) {
        Authorized(false);
      } else {
        FacebookSignedIn(id, Authorized);
      }
    }
    co_return;
  }
  Facebook().LogIn([Authorized](const services::identity::LoginResult& result) {
    if (!result.Succeeded()) return Authorized(false);
    // A connection dropped meanwhile hears nothing more.
    if (UserIconAction.Empty()) return;
    FacebookSignedIn(result.user_id, Authorized);
  });
}

// The picture may arrive after FBDropConnect has emptied UserIconAction, hence the second check.
void UserAuthorization::ProfilePhotoCallback(std::shared_ptr<engine::Image> picture) {
  if (!picture || UserIconAction.Empty()) return;
  UserIconAction(picture);
}

void UserAuthorization::FBDropConnect(engine::Component& main) {
  StopAuthRoutine(main);
  // Stopping the routine does not recall a login or picture request already sent; emptying the
  // action is what makes their late results be ignored.
  UserIconAction = nullptr;
}

void UserAuthorization::FacebookLogout() {
  if (Facebook().IsInitialized()) Facebook().LogOut();
}

// Google Play Games.

void UserAuthorization::ConnectGPC(engine::Action<bool> connected, engine::Action<bool> authoprized,
                                   engine::Component& main) {
  wantConnect = true;
  engine::Ref<engine::Component> host(main);
  // Unlike ConnectFb, connected is answered only after the login attempt, so true here means
  // logged in. Authoprized follows from the routine, provided the component still exists.
  PlayGames().Initialize([connected, authoprized, host](bool up) {
    if (!up) return connected(false);
    PlayGames().LogIn([connected, authoprized, host](const services::identity::LoginResult& result) {
      bool success = result.Succeeded();
      if (success) {
        if (auto* owner = host.Get()) {
          StopAuthRoutine(*owner);
          authRoutine = owner->StartRoutine(GPCroutine(authoprized));
        }
      }
      connected(success);
    });
  });
}

engine::Routine UserAuthorization::GPCroutine(engine::Action<bool> authoprized) {
  while (!PlayGames().IsLoggedIn()) co_await engine::NextFrame();
  // The id is stored and the proof shown before the caller hears of success, so its callback can
  // check the link straight away.
  gettedGPCId = PlayGames().UserId();
  ShowProof(PlayGames());
  authoprized(true);
  co_await engine::NextFrame();
}

void UserAuthorization::GPCLogout() {
  wantConnect = false;
  if (PlayGames().IsLoggedIn()) PlayGames().LogOut();
}

void UserAuthorization::GPCDropConnect(engine::Component& main) {
  wantConnect = false;
  StopAuthRoutine(main);
}

// Links from the login ids to accounts.

namespace {

using LinkRead = void (FireBaseProcessor::*)(const std::string&, FireBaseProcessor::Text);
using LinkWrite = void (FireBaseProcessor::*)(const std::string&, const std::string&, FireBaseProcessor::Done);

/// Settles the current account from the link of `id`, by the five cases; `logCase3` says whether the case of a
/// link to the current account is written to the log.
void CheckLink(const std::string& id, LinkRead read, LinkWrite write, bool logCase3, engine::Action<bool> wantResolve) {
  // Only a link to a different account asks for a decision. With current "A" and linked "B",
  // wantResolve gets true and nothing changes until the caller picks a side; with no link, "A" is
  // linked and the answer is false. A failed database request never calls back, so wantResolve
  // then stays silent.
  auto* cloud = FireBaseProcessor::Current();
  (cloud->*read)(id, FireBaseProcessor::Text([id, write, logCase3, wantResolve](std::string linked) {
                   auto& current = UserAuthorization::CurrentGUID;
                   auto answerAfterLink = FireBaseProcessor::Done(
                       [wantResolve] { Post(engine::Action<>([wantResolve] { wantResolve(false); })); });
                   if (linked.empty() && current.empty()) {
                     engine::Log::Info("1");
                     // Neither side knows an account, so one is created. Registration is completed
                     // before the link is written, so the link does not name an account still
                     // missing from the database.
                     current = CloudRecords::NewCloudGuid();
                     std::string account = current;
                     FireBaseProcessor::Current()->RegistrationNewAccountFromGUID(
                         account, FireBaseProcessor::Done([account, id, write, answerAfterLink] {
                           // Registration answers on a worker thread, so the link write is started
                           // from the main thread.
                           Post(engine::Action<>([account, id, write, answerAfterLink] {
                             (FireBaseProcessor::Current()->*write)(account, id, answerAfterLink);
                           }));
                         }));
                   } else if (linked.empty()) {
                     engine::Log::Info("2");
                     (FireBaseProcessor::Current()->*write)(current, id, answerAfterLink);
                   } else if (linked == current) {
                     if (logCase3) engine::Log::Info("3");
                     wantResolve(false);
                   } else if (!current.empty()) {
                     engine::Log::Info("4");
                     wantResolve(true);
                   } else {
                     engine::Log::Info("5");
                     // The login knows an account and the game has none, so the linked one is
                     // adopted without asking.
                     current = linked;
                     wantResolve(false);
                   }
                 }));
}

void TakeLinked(const std::string& id, LinkRead read, engine::Action<> ready) {
  (FireBaseProcessor::Current()->*read)(id, FireBaseProcessor::Text([ready](std::string linked) {
                                          // Replaces the GUID before ready runs, so ready already
                                          // sees the linked account. The GUID stored in the
                                          // settings is left as it was.
                                          UserAuthorization::CurrentGUID = linked;
                                          ready();
                                        }));
}

// The opposite choice to TakeLinked: CurrentGUID stays and the login's link is rewritten to point
// to it.
void LinkToCurrent(const std::string& id, LinkWrite write, engine::Action<> ready) {
  (FireBaseProcessor::Current()->*write)(UserAuthorization::CurrentGUID, id,
                                         FireBaseProcessor::Done([ready] { Post(ready); }));
}

}  // namespace

void UserAuthorization::CheckCurrentFBIDLink(engine::Action<bool> wantResolve) {
  // The read and write methods passed together must belong to the same service, or the link would
  // be looked up in one table and stored in another.
  CheckLink(FBLinkerID, &FireBaseProcessor::GetFBLinker, &FireBaseProcessor::SetFBLinkerGuestID, true, wantResolve);
}
void UserAuthorization::CheckCurrentGPCLink(engine::Action<bool> wantResolve) {
  CheckLink(gettedGPCId, &FireBaseProcessor::GetGPCLinker, &FireBaseProcessor::SetGPCLinkerGuestID, false, wantResolve);
}
void UserAuthorization::SetFBAsCurrent(engine::Action<> ready) {
  TakeLinked(FBLinkerID, &FireBaseProcessor::GetFBLinker, ready);
}
void UserAuthorization::SetGPCAsCurrent(engine::Action<> ready) {
  TakeLinked(gettedGPCId, &FireBaseProcessor::GetGPCLinker, ready);
}
void UserAuthorization::FBOverWriteFromGuest(engine::Action<> ready) {
  LinkToCurrent(FBLinkerID, &FireBaseProcessor::SetFBLinkerGuestID, ready);
}
void UserAuthorization::GPCOverWriteFromGuest(engine::Action<> ready) {
  LinkToCurrent(gettedGPCId, &FireBaseProcessor::SetGPCLinkerGuestID, ready);
}
