#pragma once
#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Component;
struct Image;
}  // namespace engine

/// Who the player is towards the cloud database, for the whole process: the current account GUID, the guest
/// identity of this device and the ids the two login services gave at their last sign-in. Changed on the main
/// thread only, while signing in.
class UserAuthorization {
 public:
  /// The sign-in routine last started by `ConnectFb` or `ConnectGPC`.
  static inline engine::Routine authRoutine;
  static inline engine::Action<std::shared_ptr<engine::Image>> UserIconAction;
  /// The current account GUID; "" until an account is chosen.
  static inline std::string CurrentGUID;
  static inline std::string gettedGPCId;
  static inline std::string FBLinkerID;
  /// True from `ConnectGPC` until `GPCLogout` or `GPCDropConnect`.
  static inline bool wantConnect = false;

  /// The guest GUID stored on the device becomes current; without one, a new one is made and stored, unless
  /// `ignoreGen`.
  static void SetGuidAsGuest(bool ignoreGen);

  /// Brings Facebook up and signs in on a routine of `main`: `connected` says whether the service came up,
  /// `Authorized` whether the log-in worked, and `UserIcon` receives the profile picture.
  static void ConnectFb(engine::Action<bool> connected, engine::Action<bool> Authorized,
                        engine::Action<std::shared_ptr<engine::Image>> UserIcon, engine::Component& main);
  /// The Facebook sign-in routine: waits for the service, then signs in or asks for the id of the signed-in user.
  static engine::Routine FBroutine(engine::Action<bool> Authorized);
  /// Hands the profile picture, cut to 128 by 128 pixels, to `UserIconAction`; dropped when there is none.
  static void ProfilePhotoCallback(std::shared_ptr<engine::Image> picture);
  /// The same for Google Play Games.
  static void ConnectGPC(engine::Action<bool> connected, engine::Action<bool> authoprized, engine::Component& main);
  /// Settles the current account from the signed-in id's link; `wantResolve`(true) reports that the id is linked
  /// to another account than the current one.
  /// Waits until Play Games reports the player authenticated, takes the player id and reports it.
  static engine::Routine GPCroutine(engine::Action<bool> authoprized);
  static void CheckCurrentFBIDLink(engine::Action<bool> wantResolve);
  static void CheckCurrentGPCLink(engine::Action<bool> wantResolve);
  /// The account linked to the signed-in id becomes current.
  static void SetFBAsCurrent(engine::Action<> ready);
  static void SetGPCAsCurrent(engine::Action<> ready);
  /// The signed-in id is linked to the current account.
  static void FBOverWriteFromGuest(engine::Action<> ready);
  static void GPCOverWriteFromGuest(engine::Action<> ready);
  /// Stops the sign-in routines running on `main`.
  static void FBDropConnect(engine::Component& main);
  static void GPCDropConnect(engine::Component& main);
  static void FacebookLogout();
  static void GPCLogout();
};
