/*
 * Drives an NPC's talk through three flags and the windows that UISingleton hands out. Open arms
 * showed and govorilka and clears called; Leave reads all three to decide whether to close the
 * menu and whether to speak the goodbye line. For quests, BuildDials copies the dialogue keys of a
 * pool into pooldials, and ShowFirstPool passes that copy on beside the first pool's own lists, so
 * BuildDials has to run first and on that same pool.
 */
#include "game/world/interactive/npc_conversation.hpp"

#include "game/progression/quest_system.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/windows/buy_item_window.hpp"
#include "game/ui/windows/sell_items_window.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

void NpcConversation::Fields(engine::FieldVisitor& v) {
  v("talker", talker);
  v("questPools", questPools);
}

void NpcConversation::Open() {
  showed = true;
  govorilka = true;
  called = false;
}

// The menu and the goodbye line are settled separately, and showed and govorilka are cleared as
// they are used, so a second Leave without a new Open does nothing more. With called set, the line
// is skipped.
void NpcConversation::Leave(const std::string& byeTalker, const std::string& byeText) {
  if (showed) {
    showed = false;
    if (auto* menu = UISingleton::Current()->GetWindow<ShowBySelectedWindow>()) menu->SClose();
  }
  if (govorilka && !called) {
    if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>())
      dialogue->SetTextOneShot(byeTalker, byeText);
    // Cleared even when the pop-up could not be shown, so the line is not tried again later.
    govorilka = false;
  }
}

bool NpcConversation::QuestsWork() {
  auto* quests = QuestSystem::Current();
  return quests && quests->working;
}

void NpcConversation::BuildDials(const QuestPool& pool) {
  pooldials.clear();
  for (const auto& store : pool.dialStores) pooldials.push_back(store.texts);
}

// The result is a reference, either to a static that lives as long as the program or into
// questPools, so that vector must not change while a caller holds it.
const QuestPool& NpcConversation::FirstPool() const {
  static const QuestPool kEmpty = [] {
    QuestPool pool;
    pool.availquests.clear();
    pool.namess.clear();
    return pool;
  }();
  return questPools.empty() ? kEmpty : questPools.front();
}

// Labels are built in key order and matched to actions by position, so both lists need the same
// order. The title is handed on as received, while the option keys go through world_prompt::Text.
void NpcConversation::ShowMenu(const std::string& title, const std::vector<std::string>& optionKeys,
                               const std::vector<engine::Action<>>& actions) {
  auto* menu = UISingleton::Current()->ShowWindow<ShowBySelectedWindow>();
  if (!menu) return;
  std::vector<std::string> labels;
  for (const auto& key : optionKeys) labels.push_back(world_prompt::Text(key));
  menu->SetButtons(title, labels, actions);
}

void NpcConversation::ShowFirstPool(bool showaltafter) {
  CloseMenu();
  if (questPools.empty()) {
    UISingleton::Current()->ShowWindow<GamePlayWindow>();
    if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>()) dialogue->SetTextOneShot(talker, "noqv");
    return;
  }
  const auto& pool = questPools.front();
  if (auto* quests = QuestSystem::Current())
    quests->ShowQuestPool(talker, pool.namess, pooldials, pool.availquests, pool.beginMessages, showaltafter);
}

void NpcConversation::CloseMenu() {
  if (auto* menu = UISingleton::Current()->GetWindow<ShowBySelectedWindow>()) menu->Close();
}

std::vector<ItemRef> NpcConversation::Goods(const std::vector<std::int32_t>& ids) {
  std::vector<ItemRef> goods;
  for (auto id : ids) goods.push_back(std::make_shared<ItemContainer>(static_cast<std::uint32_t>(id)));
  return goods;
}

void NpcConversation::ShowShop(const std::vector<std::int32_t>& ids, const std::string& titleKey, bool priceSort) {
  if (auto* shop = UISingleton::Current()->ShowPopUp<BuyItemWindow>()) {
    auto goods = Goods(ids);
    shop->SetItemContainers(goods, world_prompt::Text(titleKey), priceSort, false);
  }
}
