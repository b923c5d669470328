/*
 * Runs the altar that trades items for a teleport, and the badge check that opens a passage.
 * Pressing the altar's prompt may grant the key item and opens the price list, whose take action
 * is Pay. Pay lets an earned passage through, turns away a character who lacks the price, or takes
 * the items; Teleport then queues the quest work for the arrival and leaves. The conditions are
 * read from PlayerEntityOperator at each use and not stored here.
 */
#include "game/world/interactive/interactive_cfc_bonfire.hpp"

#include <algorithm>

#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/game_judge.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/windows/pop_up_loot_preview.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

namespace {
using Op = PlayerEntityOperator;

bool Holds(const std::vector<std::int32_t>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void MiniWarning(const std::string& key) {
  if (auto* warning = UISingleton::Current()->ShowPopUp<MiniWarningPopUp>()) warning->Show(world_prompt::Text(key));
}

/// The arrival at the altar's destination, with values copied: the altar's scene is gone by then.
void Arrived(int quest, int questCompleted, std::string guid) {
  auto* quests = QuestSystem::Current();
  if (!quests) return;
  // With the defaults 34 and 33: if quest 34 is running, the arrival counts as a use of the altar
  // for its log; if it is not running but 33 is completed, 34 is added; otherwise nothing happens.
  for (const auto& order : quests->executionList) {
    if (order && order->IndexQuest == quest) {
      quests->CheckAndFillQuestLogByUseInteractive(guid);
      return;
    }
  }
  if (Holds(Op::CompletedQuests(), questCompleted)) quests->AddNewQuest(quest, 1);
}
}  // namespace

void InteractiveCFCBonfire::Fields(engine::FieldVisitor& v) {
  v("ids", ids);
  v("counts", counts);
  v("Guid", Guid);
  v("nameIcon", nameIcon);
  v("atlas", atlas);
  v("offset", offset);
  v("tpId", tpId);
  v("qvInd", qvInd);
  v("qvIndCompleted", qvIndCompleted);
  v("lockabletpind", lockabletpind);
  v("itemIdGiveaway", itemIdGiveaway);
  v("bossRequired", bossRequired);
}

void InteractiveCFCBonfire::OnCreate() {
  loot.clear();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto item = std::make_shared<ItemContainer>(static_cast<std::uint32_t>(ids[i]));
    // A missing count means 1, here as in CanPay and Pay: ids {5, 8} with counts {4} ask for four
    // of 5 and one of 8.
    item->Count = i < counts.size() ? counts[i] : 1;
    loot.push_back(std::move(item));
  }
  onInteractiveActived = engine::Action<>(this, &InteractiveCFCBonfire::BeginExecuteInteractive);
}

void InteractiveCFCBonfire::OnTriggerEnter(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  world_prompt::Show(GetObject().Position() + offset, Guid, atlas, nameIcon, kPromptText, onInteractiveActived);
  showed = true;
}

void InteractiveCFCBonfire::OnTriggerExit(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  world_prompt::Hide(Guid);
  showed = false;
}

// Holding the item or knowing the checkpoint ends the offer, so using the altar again does not
// hand out a second one.
bool InteractiveCFCBonfire::KeyItemDue() const {
  return Holds(Op::weKnowBossProgress, bossRequired) && !Op::GetItem(static_cast<std::uint32_t>(itemIdGiveaway)) &&
         !Holds(Op::weKnowCP, lockabletpind);
}

bool InteractiveCFCBonfire::FreePassage() const {
  return Holds(Op::weKnowCP, lockabletpind) && Holds(Op::CompletedQuests(), qvIndCompleted);
}

bool InteractiveCFCBonfire::CanPay() const {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto id = static_cast<std::uint32_t>(ids[i]);
    int count = i < counts.size() ? counts[i] : 1;
    // A price of one is met by having the entry at all; other counts compare the held amount.
    bool held = count == 1 ? Op::GetItem(id) != nullptr : Op::CheckConsume(id) >= count;
    if (!held) return false;
  }
  return true;
}

void InteractiveCFCBonfire::BeginExecuteInteractive() {
  world_prompt::Hide(Guid);
  // Granted before the price list opens, so the player keeps it even after closing the list
  // without paying.
  if (KeyItemDue()) Op::AddItemInInventory(static_cast<std::uint32_t>(itemIdGiveaway), 0, 1, true);
  auto* window = UISingleton::Current()->ShowPopUp<PopUpLootPreview>();
  if (!window) return;
  window->SetItems(loot, world_prompt::Text("cfcds"), world_prompt::Text("cfctitle"));
  window->PickUp(engine::Action<>(this, &InteractiveCFCBonfire::Pay));
}

void InteractiveCFCBonfire::Pay() {
  // Tested before the price, so a character who earned the passage needs none of the items.
  if (FreePassage()) {
    Teleport();
    return;
  }
  // The whole list is checked before the first item is taken, so a refusal leaves the inventory as
  // it was.
  if (!CanPay()) {
    MiniWarning("cfccancel");
    return;
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto id = static_cast<std::uint32_t>(ids[i]);
    int count = i < counts.size() ? counts[i] : 1;
    if (count > 1)
      Op::PayConsumeItem(id, count, 1);
    else
      Op::RemoveFromInventory(Op::GetItem(id), nullptr);
  }
  Teleport();
}

void InteractiveCFCBonfire::Teleport() {
  AppHelper::Current()->SendEvent("CharacterProgression/Sacriface/" + std::to_string(Op::MainLvL()));
  int quest = qvInd, questCompleted = qvIndCompleted;
  std::string guid = Guid;
  // Attached before the teleport is requested, so it is in place when the arrival runs it.
  GameJudge::AfterTPAction += engine::Action<>([quest, questCompleted, guid] {
    QuestSystem::WaitForWorking(
        engine::Action<>([quest, questCompleted, guid] { Arrived(quest, questCompleted, guid); }));
  });
  GameJudge::CurrentTeleport(tpId, true);
}

void InteractiveChecker::Fields(engine::FieldVisitor& v) {
  v("ids", ids);
  v("gate", gate);
}

void InteractiveChecker::OnCreate() { loot = std::make_shared<ItemContainer>(static_cast<std::uint32_t>(ids)); }

void InteractiveChecker::OnTriggerEnter(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  auto badge = static_cast<std::uint32_t>(ids);
  if (Holds(Op::weKnowBossProgress, kBadgeBoss) && !Op::GetItem(badge)) Op::AddItemInInventory(badge, 0, 1, true);
  // Asked again after the grant, so a badge handed out just now opens the gate on the same entry.
  if (Op::GetItem(badge)) {
    if (auto* blocker = gate.Get()) blocker->SetActive(false);
  } else {
    MiniWarning("bridgebadge");
  }
}

TARNMAIN_COMPONENT(InteractiveCFCBonfire);
TARNMAIN_COMPONENT(InteractiveChecker);
