/*
 * Prepares process-wide game state for the fuzz targets and splits their raw input into usable
 * parts. BootGame fills singletons and statics that stay in place between inputs, so whatever one
 * input changes there can still be seen by the next. Its order matters: the error listener comes
 * first, then the folders and settings, then the catalog, and last the account and character.
 * RunFrame advances the scene by one fixed step, while the two input readers touch no game state.
 */
#include "fuzz/game_setup.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/assets/content.hpp"
#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/template.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/items/meta_item_storage.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_save_handler.hpp"

namespace fuzzing {
namespace {

void Define(AppHelper& app, std::uint32_t id, MetaItemArchType family, ItemSlotType slot, bool stacks) {
  auto item = std::make_shared<MetaItemObject>(id);
  item->MetaItemArchType = family;
  item->ItemSlotType = slot;
  item->StackableInInventory = stacks;
  app.metaItemStorage->Items.push_back(item);
}

}  // namespace

std::string DataFolder() {
  // The process id keeps fuzzers running side by side out of each other's saves. BootGame builds
  // the same parent path by hand, so the two must change together.
  return (std::filesystem::temp_directory_path() / ("tarnmain-fuzz-" + std::to_string(::getpid())) / "data").string();
}

void RunFrame() { engine::SceneLoop::RunFrame(engine::Time::kFixedStep); }

void BootGame(bool errorsEnd) {
  engine::Log::SetListener([errorsEnd](engine::LogLevel level, std::string_view line) {
    if (level != engine::LogLevel::Error || !errorsEnd) return;
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    std::fprintf(stderr, "logged error: %.*s\n", static_cast<int>(line.size()), line.data());
    std::abort();
  });
  auto folder = std::filesystem::temp_directory_path() / ("tarnmain-fuzz-" + std::to_string(::getpid()));
  // Process ids are reused, so a folder left by a process that was killed could otherwise bring
  // its old settings into this run.
  std::filesystem::remove_all(folder);
  engine::Content::SetFolders((folder / "content").string(), (folder / "generated").string());
  engine::Templates::ClearCache();
  std::string error;
  if (!engine::Settings::Open(DataFolder(), &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  // The writer thread ends before the settings' own static goes, and the scratch folder goes with the process.
  std::atexit([] {
    engine::Settings::Close();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(DataFolder()).parent_path(), ignored);
  });
  // A fixed seed makes the engine's random draws start the same way in every process, which helps
  // a saved input to replay alike.
  engine::Random::Seed(11);
  auto* app = AppHelper::Current();
  engine::SceneLoop::RunFrame(engine::Time::kFixedStep);
  app->metaItemStorage = std::make_shared<MetaItemStorage>();
  app->localization = std::make_shared<LocalizationStorage>();
  app->characterBalance = std::make_shared<CharacterBalanceStorage>();
  app->characterBalance->ExpLvlUp.resize(85, 1422222);
  Define(*app, 1, MetaItemArchType::Weapon, ItemSlotType::Weapon, false);
  Define(*app, 2, MetaItemArchType::Armor, ItemSlotType::Armor, false);
  Define(*app, 3, MetaItemArchType::Jewerly, ItemSlotType::Ring, false);
  Define(*app, 4, MetaItemArchType::Etc, ItemSlotType::NoItemSlot, true);
  EntityObjectsSystem::Current()->Init();
  CharacterStaticInfo::Init();
  // Set ahead of the two loads below, so that they already run with the flag on.
  PlayerSaveHandler::OFFLINE = true;
  PlayerEntity::LoadPlayerLocalConfigs();
  PlayerEntity::LoadPlayerLocalData();
  auto character = std::make_shared<CharInfo>();
  character->GUID = "c0ffee00-0000-4000-8000-000000000001";
  PlayerEntity::CurrentCharacter = character;
  std::vector<std::int32_t> attributes = {5, 5, 5, 5, 5, 4, 3, 3};
  auto calculator = std::make_shared<CharacterCalculator>();
  calculator->SetCharacteristics(std::make_shared<CharCharacteristics>(1, attributes, attributes));
  PlayerEntity::CharacterCalcr = calculator;
}

std::optional<ChoiceAndText> ReadChoiceAndText(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::nullopt;
  // A single byte gives a choice with an empty text; the size check above keeps `size - 1` from
  // wrapping.
  return ChoiceAndText{data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

std::vector<std::string> Pieces(const std::uint8_t* data, std::size_t size, char separator, std::size_t limit) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    // Once `limit` pieces exist, further separators are kept as plain bytes of the last one:
    // "a,b,c" cut at ',' with a limit of 2 gives "a" and "b,c". Empty input still gives one empty
    // piece, and so does the end of a text that closes with a separator, if the limit allows.
    if (static_cast<char>(data[i]) == separator && pieces.size() < limit) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  return pieces;
}

}  // namespace fuzzing
