#pragma once
#include <string>
#include <vector>

#include "game/world/interactive/interactive_in_game_object.hpp"
#include "game/world/interactive/npc_conversation.hpp"

/// A trader: a menu of five shop lists, selling, and a chain of quest pools.
///
/// Authored fields: those of the protocol, "talker", "questPools", the five "itemsForTrade..." lists and
/// "traderName".
class InteractiveTrader : public InteractiveInGameObject {
 public:
  NpcConversation talk;
  std::vector<std::int32_t> itemsForTradeWeapon;
  std::vector<std::int32_t> itemsForTradeArmor;
  std::vector<std::int32_t> itemsForTradeJewel;
  std::vector<std::int32_t> itemsForTradeConsume;
  /// The bracers.
  std::vector<std::int32_t> itemsForTradeBelt;
  /// Localisation key of the menu title.
  std::string traderName;

  InteractiveTrader() { talk.talker = "npcmerch"; }
  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
  void Out() override;
  /// Opens the conversation: the menu, with the quest option while the quests run.
  virtual void BeginExecInteract();

  void BuyWeapons();
  void BuyArmor();
  void BuyJewel();
  void BuyConsume();
  void BuyBracers();
  void Sell();
  /// The first pool of the chain that is fresh and whose predecessor has a completed quest.
  void QuestPool();
  /// The index of the pool that chain offers now; -1 for none.
  static int ChoosePool(const std::vector<::QuestPool>& pools, const std::vector<int>& completed,
                        const std::vector<int>& active);
};

/// A spell trainer: learning the spells of the master classes it supports, attunement, an attribute reset for gold
/// and its first quest pool.
///
/// Authored fields: those of the protocol, "nameWindow", "talker", "questPools", "endmessage", "supportClasses".
class InteractiveTrainer : public InteractiveInGameObject {
 public:
  NpcConversation talk;
  /// Localisation key of the learn option's label.
  std::string nameWindow = "Learn ???? Spells";
  /// Localisation key of the goodbye line.
  std::string endmessage;
  std::vector<std::int32_t> supportClasses;

  InteractiveTrainer() { talk.talker = "npcblack"; }
  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
  void Out() override;

  void LearnSpells();
  void AttuneSpells();
  void ResetStats();
  void QuestPool();
  /// True when the master class has a branch spell not yet learned or below its highest level.
  static bool HasSpellsToTeach(int masterClass);
};

/// A blacksmith: enchanting of equipment and of consumables, levelling and sale of spheres, and its first quest
/// pool. Its prompt stays while the menu is open.
///
/// Authored fields: those of the protocol, "nameWindow", "talker", "questPools", "sphereIds".
class InteractiveBlackSmith : public InteractiveInGameObject {
 public:
  static constexpr const char* kSpeaker = "npcblack";

  NpcConversation talk;
  /// Localisation key of the menu title.
  std::string nameWindow = "Blacksmith";
  std::vector<std::int32_t> sphereIds;

  InteractiveBlackSmith() { talk.talker = kSpeaker; }
  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
  void Out() override;

  void EnchantEquipment() { Enchant("optalkwbs0", 0); }
  void EnchantConsumables() { Enchant("optalkwbs1", 1); }
  void LevelSpheres() { Enchant("optalkwbs2", 3); }
  void BuySpheres();
  void QuestPool();

 private:
  /// A one-page introduction, then the enchant window in that mode.
  void Enchant(const std::string& line, int mode);
};
