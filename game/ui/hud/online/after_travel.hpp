#pragma once
#include <string>

/// What the travel windows leave for the arrival, and the check they make of the player first.
namespace after_travel {

/// After the next arrival, once the quest system works, the use of the object `guid` counts for the quest log.
void CountUse(const std::string& guid);

/// What the state of the main character allows a travel window to do.
enum class MainState {
  /// Nothing happens: the character is dead or falling (or there is none).
  Ignore,
  /// The menu closes and nothing else happens: the character is busy or invulnerable.
  Close,
  Go,
};
MainState CheckMain();

/// The localised text of a key.
std::string Text(const std::string& key);

/// Shows the warning pop-up with the localised text of `key`.
void Warn(const std::string& key);

}  // namespace after_travel
