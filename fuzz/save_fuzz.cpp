// The save: the settings file as it lies in the data folder, or the two records it holds (the local settings and
// the Base64 account record) as their JSON texts. Whatever it holds, the game opens it, reads both records, lists
// the characters and loads each of them, and what it then writes reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/assets/settings.hpp"
#include "fuzz/game_setup.hpp"
#include "game/app/sh.hpp"
#include "game/data/records/base64.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void Reopen(const std::string& file) {
  engine::Settings::Close();
  std::string folder = fuzzing::DataFolder();
  std::ofstream(folder + "/settings.json", std::ios::binary | std::ios::trunc) << file;
  std::string error;
  Require(engine::Settings::Open(folder, &error), "the data folder opens");
}

void LoadEveryCharacter() {
  PlayerEntity::AccData = nullptr;
  PlayerEntity::LoadPlayerLocalConfigs();
  PlayerEntity::LoadPlayerLocalData();
  Require(PlayerEntity::AccData != nullptr, "an account record, read or new");
  PlayerEntity::UploadCharList();
  std::vector<std::string> keys;
  for (auto& slot : PlayerEntity::AccData->CharacterSlots) keys.push_back(TextOf(slot.key));
  for (std::size_t i = 0; i < keys.size() && i < 4; ++i) {
    PlayerEntity::CurrentCharacter = std::make_shared<CharInfo>();
    PlayerEntity::CurrentCharacter->GUID = keys[i];
    bool loaded = false;
    PlayerEntityOperator::UploadFull(engine::Action<>([&loaded] { loaded = true; }));
    fuzzing::RunUntil([&loaded] { return loaded; }, 30);
  }
  // What the game writes back is read again in full.
  PlayerEntity::SavePlayerLocalData();
  PlayerEntity::SavePlayerLocalConfigs();
  auto written = engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD);
  PlayerEntity::AccData = nullptr;
  PlayerEntity::LoadPlayerLocalData();
  PlayerEntity::SavePlayerLocalData();
  Require(engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD) == written, "the written save reads back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A save that cannot be read is reported as an error and kept aside; that is the sound answer, not a finding.
  fuzzing::BootGame(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzzing::ReadChoiceAndText(data, size);
  if (!input) return 0;
  const std::string& text = input->text;
  switch (input->choice % 3) {
    case 0: Reopen(text); break;
    case 1:
      engine::Settings::DeleteAll();
      engine::Settings::SetString(SH::ApplicationString::PrefsKeyPD, Base64::Encode(text));
      break;
    default:
      engine::Settings::DeleteAll();
      engine::Settings::SetString(SH::ApplicationString::PrefsKey, text);
      break;
  }
  LoadEveryCharacter();
  return 0;
}
