#pragma once

// The first steps of a journey that plays in a world: the game ready after its boot, and a hero made offline as the
// creator makes one.

#include <string>

#include "engine/assets/data_assets.hpp"
#include "game/app/app_helper.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"

namespace testing_support {

/// Whether the booted game has read its content and stands ready for its first window.
inline bool GameReady() {
  engine::DataAssets::WaitAll();
  return AppHelper::UICollector() != nullptr && !AppHelper::Current()->Loading();
}

/// Makes a hero of the starting class offline, as the creator does; the lobby shows it once the game has stored it.
inline void MakeOfflineHero(int startingClass, const std::string& name) {
  PlayerSaveHandler::OFFLINE = true;
  PlayerEntityOperator::ResetCharInfo();
  PlayerEntityOperator::ApplyClassIndex(startingClass, true, false, 0);
  PlayerEntityOperator::CreateCharacter(name);
}

}  // namespace testing_support
