// The program: the host reads the command line and opens the window, the boot scene starts the game.
#include "engine/host/host.hpp"
#include "engine/host/huge_pages.hpp"
#include "engine/scene/scene.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/user_authorization.hpp"

namespace {
/// The scene the game starts from; its one object loads the rest.
constexpr const char* kBootScene = "Boot";
/// The window's title: the game's name as its texts write it (the command is "tarnmain").
constexpr const char* kGameName = "Tarnmain";
}  // namespace

int main(int argc, char** argv) {
  engine::AskForHugePages(argv);
  engine::Host host("tarnmain", TARNMAIN_VERSION, kGameName);
  host.AddOption("--server", "URL", "the online server (ws:// or wss://); without it the game runs its own",
                 &CloudLink::serverUrl);
  host.AddOption("--server-ca", "FILE", "the authority that signed a private wss:// server's certificate",
                 &CloudLink::serverCaFile);
  host.AddOption("--dev-login", "ID", "the user id of the development stand-in for the outside login services",
                 &CloudLink::standInLoginId);
  if (auto exit = host.ParseCommandLine(argc, argv)) return *exit;
  if (!host.Open()) return 1;
  // The outside login services are missing here, so every installation holds a guest account from its first start.
  UserAuthorization::SetGuidAsGuest(false);
  engine::Scenes::Load(kBootScene);
  int code = host.Run();
  CloudLink::Shutdown();
  return code;
}
