// Room names as the lobby lists them: any name a server or another player gave a room is read for its world and
// level, and a name the game makes reads back as what it was made from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/game_setup.hpp"
#include "game/online/photon_manager.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::BootGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::int32_t world = 0, level = 0;
  std::memcpy(&world, data, 4);
  std::memcpy(&level, data + 4, 4);
  std::string text(reinterpret_cast<const char*>(data) + 8, size - 8);
  PhotonManager::RoomLevel(text, world);
  PhotonManager::RoomLevel(text, world % 8);
  auto made = PhotonManager::RoomName(world, text, level, static_cast<int>(data[8]) - 128);
  auto read = PhotonManager::RoomLevel(made, world);
  if (!read || *read != level) {
    std::fprintf(stderr, "the name %s does not read back as level %d\n", made.c_str(), level);
    std::abort();
  }
  return 0;
}
