/*
 * Translates between window ids and class names through one table whose positions are the enum's
 * values. An entry must therefore stay at its id's position, even where the two names differ: id
 * 38 is QuestLog, but its class is "QuestLogWindow".
 */
#include "game/ui/framework/ui_window_enum.hpp"

#include <array>

namespace {

/// The window class of each id, where most share the id's name.
constexpr std::array<std::string_view, kWindowCount> kClassNames = {
    "AcceptWindow",
    "ArenaRegistrationWindow",
    "ArenaResultWindow",
    "AttuneSpellsWindow",
    "BuyItemWindow",
    "CharacterCreationWindow",
    "CountSelectionPopUp",
    "DeathWindow",
    "DialoguePopUp",
    "EnchantItemWindow",
    "ErorrPopUp",
    "FailedVersion",
    "GamePlayWindow",
    "InteractiovPopUp",
    "InventoryPopUp",
    "LoadingFade",
    "LobbyWindow",
    "LoginWindow",
    "MiniWarningPopUp",
    "PopUpLootPreview",
    "PreviewLocationPopUp",
    "SellItemsWindow",
    "SettingsWindow",
    "ShowBySelectedWindow",
    "SpellVendorWindow",
    "StatsPopUp",
    "StatusInvadePopUp",
    "StatusPopUp",
    "WarningPopUp",
    "WinWindow",
    "ShowGlobalTravel",
    "BindedConsumePopUP",
    "TutorialPopUp",
    "FightTutorialPopUp",
    "CharacteristicsTutorialPopUp",
    "CoinWindow",
    "LocalizationPopUp",
    "LoadingProgress",
    "QuestLogWindow",
    "EventPopUp",
    "ShowInstTravel",
    "SiegeRegistrationWindow",
    "AdsPopUp",
    "ClassMasterPopUp",
    "SearchWorldsPopUP",
    "UIButtonBindPopUp",
};

}  // namespace

// The range test guards the array access, so an id cast from a bad number, such as 46, yields an
// empty name.
std::string_view WindowClassName(UIWindowEnum window) {
  int index = static_cast<int>(window);
  return index >= 0 && index < kWindowCount ? kClassNames[index] : std::string_view();
}

// Searches class names, not enum names: "ShowInstTravel" gives 40, while "InstTravel" gives -1.
// The match is exact, including case.
int WindowOfClass(std::string_view className) {
  for (int i = 0; i < kWindowCount; ++i)
    if (kClassNames[i] == className) return i;
  return -1;
}
