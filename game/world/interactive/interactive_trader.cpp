/*
 * Drives a merchant's menu: five shops, selling, and quests while those run. Each buy option opens
 * the shared shop window on its own authored item list, and the quest option picks one pool from
 * the conversation data in talk and hands it to the quest system. The state of the visit lives in
 * talk, which is opened before the menu is built and told when the player leaves.
 */
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/windows/buy_item_window.hpp"
#include "game/ui/windows/sell_items_window.hpp"
#include "game/world/interactive/npc_services.hpp"

void InteractiveTrader::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  talk.Fields(v);
  v("itemsForTradeWeapon", itemsForTradeWeapon);
  v("itemsForTradeArmor", itemsForTradeArmor);
  v("itemsForTradeJewel", itemsForTradeJewel);
  v("itemsForTradeConsume", itemsForTradeConsume);
  v("itemsForTradeBelt", itemsForTradeBelt);
  v("traderName", traderName);
}

void InteractiveTrader::BeginExecuteInteractive() {
  BeginExecInteract();
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveTrader::BeginExecInteract() {
  talk.Open();
  // Options and actions are matched by position: "npcdbj" is third, and so is BuyJewel. A new
  // entry must go into the same place in both lists.
  std::vector<std::string> options = {"npcdbw", "npcdba", "npcdbj", "npcdbc", "npcbrac", "npcdsi"};
  std::vector<engine::Action<>> actions = {
      {this, &InteractiveTrader::BuyWeapons}, {this, &InteractiveTrader::BuyArmor},
      {this, &InteractiveTrader::BuyJewel},   {this, &InteractiveTrader::BuyConsume},
      {this, &InteractiveTrader::BuyBracers}, {this, &InteractiveTrader::Sell}};
  // The quest entry is appended to both lists under one condition, which keeps them the same
  // length.
  if (NpcConversation::QuestsWork()) {
    options.emplace_back(NpcConversation::kQuestOption);
    actions.emplace_back(this, &InteractiveTrader::QuestPool);
  }
  NpcConversation::ShowMenu(world_prompt::Text(traderName), options, actions);
}

void InteractiveTrader::Out() { talk.Leave("npcmerch", "optalkmerchB"); }

void InteractiveTrader::BuyWeapons() { NpcConversation::ShowShop(itemsForTradeWeapon, "npcdbw", true); }
void InteractiveTrader::BuyArmor() { NpcConversation::ShowShop(itemsForTradeArmor, "npcdba", false); }
void InteractiveTrader::BuyJewel() { NpcConversation::ShowShop(itemsForTradeJewel, "npcdbj", true); }
void InteractiveTrader::BuyConsume() { NpcConversation::ShowShop(itemsForTradeConsume, "npcdbc", true); }
// The bracers option sells from the belt list; no separate bracers list is authored.
void InteractiveTrader::BuyBracers() { NpcConversation::ShowShop(itemsForTradeBelt, "npcbrac", false); }

void InteractiveTrader::Sell() { UISingleton::Current()->ShowPopUp<SellItemsWindow>(); }

// Returns the index of the first pool that passes both tests, or -1 when none does. With three
// pools, if 0 is not available, 1 is available but FindEquals holds for pool 0, and 2 is available
// while FindEquals fails for pool 1, the answer is 2.
int InteractiveTrader::ChoosePool(const std::vector<::QuestPool>& pools, const std::vector<int>& completed,
                                  const std::vector<int>& active) {
  for (std::size_t i = 0; i < pools.size(); ++i) {
    if (!QuestSystem::CheckAvailQvTree(pools[i].availquests, completed, active)) continue;
    // Pool 0 has no predecessor, so availability is enough for it; testing i first also keeps i -
    // 1 in range.
    if (i == 0 || !QuestSystem::FindEquals(pools[i - 1].availquests, completed)) return static_cast<int>(i);
  }
  return -1;
}

void InteractiveTrader::QuestPool() {
  if (talk.called) return;
  talk.called = true;
  int chosen =
      ChoosePool(talk.questPools, PlayerEntityOperator::CompletedQuests(), PlayerEntityOperator::GetActiveQuests());
  NpcConversation::CloseMenu();
  // The negative result has to be handled before the index is used below. The HUD comes first,
  // since showing it closes open windows and would take the dialogue with it.
  if (chosen < 0) {
    UISingleton::Current()->ShowWindow<GamePlayWindow>();
    if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>())
      dialogue->SetTextOneShot(talk.talker, "noqv");
    return;
  }
  const auto& pool = talk.questPools[chosen];
  // The dialogue lines must be built for the chosen pool first, because the call below passes
  // talk.pooldials on.
  talk.BuildDials(pool);
  if (auto* quests = QuestSystem::Current())
    quests->ShowQuestPool(talk.talker, pool.namess, talk.pooldials, pool.availquests, pool.beginMessages, false);
}

TARNMAIN_COMPONENT(InteractiveTrader);
