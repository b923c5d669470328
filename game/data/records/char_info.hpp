#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/items/item_container.hpp"

class CharacterWrapperData;

/// The in-memory record of one character: identity, look, equipment and inventory, money and points, spells and
/// quest progress. It saves nothing itself; the character operations store each change.
class CharInfo {
 public:
  CharInfo();

  /// Spell ids in the six attunement slots, -1 = empty.
  std::vector<std::int32_t> AttunedSpells;
  std::vector<std::int32_t> CharacterSpells;
  /// Level of each learned spell (0 = first level), parallel to `CharacterSpells`.
  std::vector<std::int32_t> CharacterSpellsLevels;
  std::shared_ptr<::CharacterWrapperData> CharacterWrapperData;
  /// Equipment slot of the weapon in hand: 10, 11 or 12.
  std::int32_t CWSlot = 10;
  EquipmentSlots Equiped{};
  std::string GUID = "default";
  std::vector<ItemRef> Inventory;
  std::string Name;
  bool Uploaded = false;
  std::uint32_t CurrentExp = 0;
  std::uint32_t CurrentSP = 0;
  std::int32_t CurrentEnergy = 0;
  std::int32_t CurrentPvp = 0;
  std::int32_t FreePoints = 0;
  std::uint32_t GetGold = 0;
  std::vector<std::int32_t> activeQuests;
  std::vector<std::int32_t> questProgress;
  std::vector<std::int32_t> questsCounter;
  std::vector<std::int32_t> CompletedQuests;

  void SetGold(std::uint32_t newMoney) { GetGold = newMoney; }
  /// Adds gold; the sum wraps past 4294967295.
  void AddGold(std::uint32_t inComeGold) { GetGold += inComeGold; }
  TradeCall CanPay(std::int32_t cost, bool ignore = false) const;
  bool Pay(std::uint32_t cost);
  bool CanLearn(std::int32_t cost) const;

  /// True when at least two weapon slots are filled, or slot 10 is empty, or the slot in hand is empty.
  bool HasWeaponsForSwap() const;

  /// Reads the learned-spells text ("3:0,17:2"); an empty text changes nothing.
  void SetSpells(const std::string& spells);
  /// Reads the attuned-spells text ("5,-1,-1,12,-1,-1"); an empty text changes nothing.
  void SetAttunedSpells(const std::string& spells);
  /// The learned-spells text.
  std::string GetSpellsText() const;
  /// The attuned-spells text.
  std::string GetAttunedText() const;

  void ProgressQuest(int indq, int progress, int count);
  void RemoveQuest(int indq);
  void SetCompletedQuest(int qv) { CompletedQuests.push_back(qv); }
  /// "_3_7_"; "_" when none.
  std::string GetCompletedQuests() const;
  void SetCompletedQuests(const std::string& quests);
  /// "_12:3_15:0:2_"; "_" when none.
  std::string GetActiveQuests() const;
  void SetActiveQuests(const std::string& quests);
};
