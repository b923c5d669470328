#include "game/cloud/user_authorization.hpp"

#include "engine/core/log.hpp"

void UserAuthorization::SetGuidAsGuest(bool) { engine::Unbuilt("UserAuthorization::SetGuidAsGuest"); }
void UserAuthorization::ConnectFb(engine::Action<bool>, engine::Action<bool>,
                                  engine::Action<std::shared_ptr<engine::Image>>, engine::Component&) {
  engine::Unbuilt("UserAuthorization::ConnectFb");
}
void UserAuthorization::ConnectGPC(engine::Action<bool>, engine::Action<bool>, engine::Component&) {
  engine::Unbuilt("UserAuthorization::ConnectGPC");
}
void UserAuthorization::CheckCurrentFBIDLink(engine::Action<bool>) {
  engine::Unbuilt("UserAuthorization::CheckCurrentFBIDLink");
}
void UserAuthorization::CheckCurrentGPCLink(engine::Action<bool>) {
  engine::Unbuilt("UserAuthorization::CheckCurrentGPCLink");
}
void UserAuthorization::SetFBAsCurrent(engine::Action<>) { engine::Unbuilt("UserAuthorization::SetFBAsCurrent"); }
void UserAuthorization::SetGPCAsCurrent(engine::Action<>) { engine::Unbuilt("UserAuthorization::SetGPCAsCurrent"); }
void UserAuthorization::FBOverWriteFromGuest(engine::Action<>) {
  engine::Unbuilt("UserAuthorization::FBOverWriteFromGuest");
}
void UserAuthorization::GPCOverWriteFromGuest(engine::Action<>) {
  engine::Unbuilt("UserAuthorization::GPCOverWriteFromGuest");
}
void UserAuthorization::FBDropConnect(engine::Component&) { engine::Unbuilt("UserAuthorization::FBDropConnect"); }
void UserAuthorization::GPCDropConnect(engine::Component&) { engine::Unbuilt("UserAuthorization::GPCDropConnect"); }
void UserAuthorization::FacebookLogout() { engine::Unbuilt("UserAuthorization::FacebookLogout"); }
void UserAuthorization::GPCLogout() { engine::Unbuilt("UserAuthorization::GPCLogout"); }
