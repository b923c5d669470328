#pragma once
#include <string_view>

/// Every window of the game; the value is the index of the window's template in the window list (`UICollector`).
enum class UIWindowEnum {
  AcceptWindow = 0,
  ArenaRegistrationWindow = 1,
  ArenaResultWindow = 2,
  AttuneSpellsWindow = 3,
  BuyItemWindow = 4,
  CharacterCreationWindow = 5,
  CountSelectionPopUp = 6,
  DeathWindow = 7,
  DialoguePopUp = 8,
  EnchantItemWindow = 9,
  ErorrPopUp = 10,
  FailedVersion = 11,
  GamePlayWindow = 12,
  InteractiovPopUp = 13,
  InventoryPopUp = 14,
  LoadingFade = 15,
  LobbyWindow = 16,
  LoginWindow = 17,
  MiniWarningPopUp = 18,
  PopUpLootPreview = 19,
  PreviewLocationPopUp = 20,
  SellItemsWindow = 21,
  SettingsWindow = 22,
  ShowBySelectedWindow = 23,
  SpellVendorWindow = 24,
  StatsPopUp = 25,
  StatusInvadePopUp = 26,
  StatusPopUp = 27,
  WarningPopUp = 28,
  WinWindow = 29,
  ShowGlobalTravel = 30,
  BindedConsumePopUP = 31,
  ConsumeTutorialPopUp = 32,
  FightTutorialPopUp = 33,
  CharacteristicsTutorialPopUp = 34,
  CoinWindow = 35,
  LocalizationPopUp = 36,
  LoadingProgress = 37,
  QuestLog = 38,
  EventPopUp = 39,
  InstTravel = 40,
  SiegeRegistationPopUp = 41,
  AdsPopUp = 42,
  ClassMasterWindow = 43,
  SearchWorlds = 44,
  UIButtonBindPopUp = 45,
};

/// The number of windows.
inline constexpr int kWindowCount = 46;

/// The class of the window with that id ("TutorialPopUp" for `ConsumeTutorialPopUp`); "" outside 0 to 45.
std::string_view WindowClassName(UIWindowEnum window);
/// The id of the window of that class, or -1 when no window has that class.
int WindowOfClass(std::string_view className);
