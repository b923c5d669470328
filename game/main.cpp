// The program: the host reads the command line and opens the window, the boot scene starts the game.
#include "engine/host/host.hpp"
#include "engine/scene/scene.hpp"
#include "game/online/online_services.hpp"

namespace {
/// The scene the game starts from; its one object loads the rest.
constexpr const char* kBootScene = "Boot";
}  // namespace

int main(int argc, char** argv) {
  engine::Host host("tarnmain", TARNMAIN_VERSION);
  OnlineServices::AddOptions(host);
  if (auto exit = host.ParseCommandLine(argc, argv)) return *exit;
  if (!host.Open()) return 1;
  engine::Scenes::Load(kBootScene);
  return host.Run();
}
