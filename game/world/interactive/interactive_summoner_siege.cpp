/*
 * Runs a siege objective, an invasion quest giver and an arena keeper, all used through the same
 * interactive base. In the siege, deaths reported to ChangeCurrentCount lower two counters; the
 * attackers' one feeds the forces bar and later the boss's starting health. Enter calls up the
 * boss, whose Defeated event leads to ProgressUp, and Closing waits and then returns home. The
 * quest giver goes from menu to dialogue to confirmation, with called blocking repeated choices
 * and showed telling Out whether a menu is left to close. The arena keeper sends the player home
 * straight from its one option.
 */
#include "game/world/interactive/interactive_summoner_siege.hpp"

#include <algorithm>

#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/game_states.hpp"
#include "game/data/world/instance_reward_provider.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/interactive/npc_conversation.hpp"

namespace {
/// The share of the boss's health that killing every attacker takes away, in percent.
constexpr float kForcesShare = 75;
/// The draw of the reward's extra item: below `PercentDrop` out of this many.
constexpr int kDropRange = 1000;
/// Enchant levels of the extra item: 0 up to this, excluded.
constexpr int kEnchantRange = 10;

void MiniWarning(const std::string& key) {
  if (auto* warning = UISingleton::Current()->ShowPopUp<MiniWarningPopUp>()) warning->Show(world_prompt::Text(key));
}
}  // namespace

void InteractiveSummonerSiege::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("bossKey", bossKey);
  v("Bpos", Bpos);
  v("Brot", Brot);
  v("ps", ps);
  v("obstacle", obstacle);
  v("trigger", trigger);
  v("countEntities", countEntities);
  v("captainCount", captainCount);
  v("coinid", coinid);
}

void InteractiveSummonerSiege::Start() {
  // The count starts full, so the bar and the boss's health measure kills against the authored
  // number.
  currentCount = countEntities;
  EntityManager::Current()->SummonerSiege.Reset(this);
}

// Closing runs on AppHelper, not on this object, so without the stop its delayed return home could
// still fire after the siege is gone.
void InteractiveSummonerSiege::OnDestroy() { currentRoutine.Stop(); }

void InteractiveSummonerSiege::BeginExecuteInteractive() {
  Activate();
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveSummonerSiege::Activate() {
  // Zero or less opens the way, so a siege authored without captains can call its boss at the
  // first use; with a captain left, a use only warns.
  if (captainCount <= 0)
    Enter();
  else
    MiniWarning("nokilledcaptain");
}

float InteractiveSummonerSiege::BarValue(int current, int count) {
  // With 10 of 40 attackers left, left is 0.25, the share taken is 56.25 and the bar stands at
  // 0.4375. A count of zero is treated as nobody left, which avoids the division and gives 0.25.
  float left = count > 0 ? static_cast<float>(current) / static_cast<float>(count) : 0.0f;
  return (kForcesShare - left * kForcesShare) / -100.0f + 1.0f;
}

int InteractiveSummonerSiege::BossHealthPercent(int current, int count) {
  // This answers 25 directly and keeps a zero count out of the division below. Otherwise the lost
  // share is cut to a whole number before it is subtracted: 10 of 40 left gives 56.25, cut to 56,
  // so the boss starts at 44 percent.
  if (current == 0 || count <= 0) return 25;
  float share = kForcesShare - static_cast<float>(current) / static_cast<float>(count) * kForcesShare;
  return 100 - static_cast<int>(share);
}

void InteractiveSummonerSiege::ChangeCurrentCount(bool captain) {
  if (captain) {
    MiniWarning("killedcaptain");
    // Captains have their own counter: their deaths unlock the boss but change neither the bar's
    // value nor the boss's health.
    --captainCount;
  } else {
    --currentCount;
  }
  // The counters above are kept even before the bar may be drawn, so it opens with the kills made
  // so far already taken off.
  if (!draw) return;
  if (show) {
    countChanged(BarValue(currentCount, countEntities));
    return;
  }
  if (auto* hud = world_prompt::Hud()) hud->OnDrawHPbar(kForcesBar, this);
  show = true;
}

void InteractiveSummonerSiege::Enter() {
  if (auto* box = trigger.Get()) box->SetEnabled(false);
  // The forces bar leaves the HUD and its callback is dropped before the boss appears, so later
  // attacker deaths no longer drive it.
  if (auto* hud = world_prompt::Hud()) hud->OnCharacterDisconnected(kForcesBar);
  countChanged = nullptr;
  // The siege band's index completes the key: a stem "boss" with TempInt 2 asks for "boss2".
  // ProgressUp uses the same index to find the reward, so the two must stay in step.
  auto* boss = EntityManager::Current()->CreateMob(bossKey + std::to_string(GameJudge::TempInt), Bpos, Brot);
  if (boss) {
    boss->ExecuteRessurection(true);
    boss->Defeated += engine::Action<>(this, &InteractiveSummonerSiege::ProgressUp);
    if (currentCount != 0 && countEntities > 0)
      percenter = kForcesShare - static_cast<float>(currentCount) / static_cast<float>(countEntities) * kForcesShare;
    // Only the first tick element is set, and the emptiness test has to come before the index.
    if (boss->StatComponent && !boss->StatComponent->BaseTickElements.empty())
      boss->StatComponent->BaseTickElements[0]->SetCurrentPercent(BossHealthPercent(currentCount, countEntities));
  }
  if (auto* particles = ps.Get()) particles->StopEmitting(true);
  if (auto* blocker = obstacle.Get()) blocker->SetActive(false);
}

void InteractiveSummonerSiege::ProgressUp() {
  auto rewards = AppHelper::IRProvider();
  // A missing provider or reward entry skips the payout only; the banner and the return home still
  // follow.
  if (const auto* reward = rewards ? rewards->Get(GameJudge::TempInt) : nullptr) {
    PlayerEntityOperator::AddItemInInventory(coinid, 0, reward->coinRewardCount, true);
    // The draw runs from 0 to 999, so a PercentDrop of 250 means a 25 percent chance, 0 never
    // drops and 1000 always does. The pool must not be empty, or the pick below would have nothing
    // to index.
    if (engine::Random::Range(0, kDropRange) < reward->PercentDrop && !reward->rewardIdsPool.empty()) {
      int pick = engine::Random::Range(0, static_cast<int>(reward->rewardIdsPool.size()));
      PlayerEntityOperator::AddItemInInventory(static_cast<std::uint32_t>(reward->rewardIdsPool[pick]),
                                               engine::Random::Range(0, kEnchantRange), 1, true);
    }
  }
  // The handle is kept so that OnDestroy can stop the wait.
  currentRoutine = AppHelper::Current()->StartRoutine(Closing());
}

engine::Routine InteractiveSummonerSiege::Closing() {
  if (auto* banner = UISingleton::Current()->ShowPopUp<EventPopUp>())
    banner->OpenView(world_prompt::Text("siegeComplete1"), world_prompt::Text("siegeComplete2"),
                     world_prompt::Text("siegeComplete3"), true);
  co_await engine::Seconds(kReturnDelay);
  // The world is selected before the state is queued, so the new state cannot begin with the old
  // choice.
  GameJudge::SelectWorld(kHomeWorld);
  AppHelper::Current()->AddNextState(GameStates::GamePlayState, true);
}

// The invasion quest giver.

void InteractiveInvader::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("indexQuest", indexQuest);
  v("wantAvans", wantAvans);
  v("indItem", indItem);
  v("talkersa", talkersa);
  v("textsa", textsa);
  v("talkersb", talkersb);
  v("textsb", textsb);
  v("qvLang", qvLang);
}

void InteractiveInvader::BeginExecuteInteractive() {
  // While the quests do not run, the use ends here, before the menu and the base's own handling.
  if (!NpcConversation::QuestsWork()) return;
  if (auto* menu = UISingleton::Current()->ShowWindow<ShowBySelectedWindow>())
    menu->SetButtons(world_prompt::Text(FirstTalker()), {world_prompt::Text(qvLang)},
                     {engine::Action<>(this, &InteractiveInvader::OptionChosen)});
  showed = true;
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveInvader::Out() {
  // OptionChosen clears showed when it closes the menu, so walking away during the dialogue does
  // not close it a second time.
  if (!showed) return;
  showed = false;
  if (auto* menu = UISingleton::Current()->GetWindow<ShowBySelectedWindow>()) menu->SClose();
}

bool InteractiveInvader::CheckIndQv() const {
  const auto& active = PlayerEntityOperator::GetActiveQuests();
  return std::find(active.begin(), active.end(), indexQuest) == active.end();
}

bool InteractiveInvader::Completed() const {
  const auto& completed = PlayerEntityOperator::CompletedQuests();
  return std::find(completed.begin(), completed.end(), indexQuest) != completed.end();
}

void InteractiveInvader::ShowHud() { UISingleton::Current()->ShowWindow<GamePlayWindow>(); }

void InteractiveInvader::OptionChosen() {
  // Further presses are ignored while an offer is under way.
  if (called) return;
  showed = false;
  called = true;
  if (auto* menu = UISingleton::Current()->GetWindow<ShowBySelectedWindow>()) menu->Close();
  // CheckIndQv is true when the quest is not active, so its negation means the player already has
  // it. Either case gets the refusal line, and called is cleared again so that the option can be
  // tried later.
  if (!CheckIndQv() || Completed()) {
    // The HUD first: showing it closes every open window, the line's own too.
    ShowHud();
    if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>())
      dialogue->SetTextOneShot(FirstTalker(), "noqv");
    called = false;
    return;
  }
  auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>();
  if (!dialogue) return;
  // The confirmation is handed over as the dialogue's callback, not opened here. The lambda uses
  // this, so it is tied to the giver and must not outlive it.
  dialogue->SetTextPull(talkersa, textsa, engine::Action<>([this] {
                                            if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>())
                                              accept->Show(world_prompt::Text("npcQvAplW"),
                                                           engine::Action<bool>(this, &InteractiveInvader::Answered),
                                                           world_prompt::Text("npcQvApl"));
                                          }).TiedTo(*this));
}

void InteractiveInvader::Answered(bool accepted) {
  // The menu hid the HUD; whatever the answer, the player goes back to it. A declined offer keeps the option
  // spent for the rest of the stay.
  ShowHud();
  if (!accepted) return;
  if (auto* quests = QuestSystem::Current()) quests->AddNewQuest(indexQuest, 0);
  called = false;
  bool held = PlayerEntityOperator::GetItem(static_cast<std::uint32_t>(indItem)) != nullptr;
  // With wantAvans set, a player already holding the item gets the quest but neither the closing
  // lines nor a second copy. With it unset, holding the item makes no difference: the lines play
  // and nothing is handed out.
  if (wantAvans && held) return;
  if (auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>())
    dialogue->SetTextPull(talkersb, textsb, nullptr);
  if (wantAvans) PlayerEntityOperator::AddItemInInventory(static_cast<std::uint32_t>(indItem), 0, 1, true);
}

// The arena keeper.

void NPCSingleArena::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("nameWindow", nameWindow);
}

void NPCSingleArena::BeginExecuteInteractive() {
  // The title and the option go in as written, without the text lookup that the quest giver uses.
  if (auto* menu = UISingleton::Current()->ShowWindow<ShowBySelectedWindow>())
    menu->SetButtons(nameWindow, {"Teleport to the Hiding Place"},
                     {engine::Action<>(this, &NPCSingleArena::TeleportHome)});
  InteractiveInGameObject::BeginExecuteInteractive();
}

void NPCSingleArena::TeleportHome() {
  GameJudge::SelectWorld(kHomeWorld);
  AppHelper::Current()->AddNextState(GameStates::GamePlayState, true);
}

TARNMAIN_COMPONENT(InteractiveSummonerSiege);
TARNMAIN_COMPONENT(InteractiveInvader);
TARNMAIN_COMPONENT(NPCSingleArena);
