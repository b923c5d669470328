#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/fields.hpp"
#include "game/app/components/quest_pool.hpp"
#include "game/data/items/item_container.hpp"

/// The talk that traders, trainers and blacksmiths share: a menu of services (with a quest option while the quest
/// system runs), a goodbye line owed when the player leaves without asking for quests, and the menu closing when
/// the player walks away. Each service keeps its own copy of these fields.
class NpcConversation {
 public:
  /// The label of the menu's quest option.
  static constexpr const char* kQuestOption = "npcQv";

  /// Localisation key of the NPC's name as the speaker of its lines.
  std::string talker;
  std::vector<QuestPool> questPools;
  /// The dialogue keys of the pool in use, one list per quest.
  std::vector<std::vector<std::string>> pooldials;
  /// The quest pool was opened in this conversation.
  bool called = false;
  /// A conversation was opened and its goodbye line is still owed.
  bool govorilka = false;
  /// The menu of this NPC is open.
  bool showed = false;

  /// Lists the shared fields among the owner's own.
  void Fields(engine::FieldVisitor& v);
  /// A conversation begins: the menu is about to show and the goodbye line is owed.
  void Open();
  /// The player walked away: the menu closes (the HUD comes back) and the goodbye line is spoken once.
  void Leave(const std::string& byeTalker, const std::string& byeText);
  /// True while the quests of the current world run.
  static bool QuestsWork();
  /// `pooldials` from the pool's dialogue stores.
  void BuildDials(const QuestPool& pool);
  /// The first pool, or an empty one when none is authored.
  const QuestPool& FirstPool() const;
  /// Opens the menu with localised labels: the title, then one button per option key.
  static void ShowMenu(const std::string& title, const std::vector<std::string>& optionKeys,
                       const std::vector<engine::Action<>>& actions);
  /// Offers the first pool (`showaltafter`: the pool comes back after a quest's dialogue); an NPC without pools
  /// answers "noqv" and the HUD comes back.
  void ShowFirstPool(bool showaltafter);
  /// Closes the menu without bringing the HUD back.
  static void CloseMenu();
  /// Fresh goods, one per catalog id, in order: state 0, count 1.
  static std::vector<ItemRef> Goods(const std::vector<std::int32_t>& ids);
  /// Opens the buy window over the menu with those goods.
  static void ShowShop(const std::vector<std::int32_t>& ids, const std::string& titleKey, bool priceSort);
};
