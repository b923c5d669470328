/*
 * Drives a trainer's menu: learning spells, attuning them, resetting characteristics, and quests
 * while those run. Learning is checked against the player's class and known spells before the
 * vendor window opens, and the reset asks for confirmation with its price. As with the merchant,
 * talk carries the conversation's state from opening to leaving.
 */
#include <algorithm>

#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/attune_spells_window.hpp"
#include "game/ui/windows/spell_vendor_window.hpp"
#include "game/world/interactive/npc_services.hpp"

namespace {
/// The placeholder of the reset price in the confirmation text.
constexpr std::string_view kPricePlaceholder = "***";

void WarnNoSpells() {
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(world_prompt::Text("spells_na"));
}
}  // namespace

void InteractiveTrainer::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("nameWindow", nameWindow);
  talk.Fields(v);
  v("endmessage", endmessage);
  v("supportClasses", supportClasses);
}

void InteractiveTrainer::BeginExecuteInteractive() {
  talk.Open();
  // Labels and actions pair up by position, including the quest entry added to both below.
  std::vector<std::string> options = {nameWindow, "atspells", "resstats"};
  std::vector<engine::Action<>> actions = {{this, &InteractiveTrainer::LearnSpells},
                                           {this, &InteractiveTrainer::AttuneSpells},
                                           {this, &InteractiveTrainer::ResetStats}};
  if (NpcConversation::QuestsWork()) {
    // The lines are built on the first opening that needs them and reused while the list stays
    // filled.
    if (talk.pooldials.empty()) talk.BuildDials(talk.FirstPool());
    options.emplace_back(NpcConversation::kQuestOption);
    actions.emplace_back(this, &InteractiveTrainer::QuestPool);
  }
  NpcConversation::ShowMenu(world_prompt::Text(talk.talker), options, actions);
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveTrainer::Out() { talk.Leave(talk.talker, endmessage); }

// True as soon as one spell of the branch is unknown to the character or below its top level. A
// spell known at level 2 with a maximum of 3 counts; with each one known and at its maximum, the
// answer is false. Without spell data or a current character it is false too, so the player sees
// the warning.
bool InteractiveTrainer::HasSpellsToTeach(int masterClass) {
  auto spells = AppHelper::SpellsStorage();
  auto character = PlayerEntity::CurrentCharacter;
  if (!spells || !character) return false;
  std::vector<std::int32_t> ids, maxLevels;
  spells->GetBranchSpells(masterClass, ids, maxLevels);
  const auto& learned = character->CharacterSpells;
  const auto& levels = character->CharacterSpellsLevels;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto at = std::find(learned.begin(), learned.end(), ids[i]);
    if (at == learned.end()) return true;
    // A spell's level sits at the same position in the levels list as its id in the learned list.
    // If that list is shorter, the level is taken as 0.
    auto index = static_cast<std::size_t>(at - learned.begin());
    int level = index < levels.size() ? levels[index] : 0;
    // A spell without a maximum entry is not counted as improvable once it is learned.
    if (i < maxLevels.size() && level < maxLevels[i]) return true;
  }
  return false;
}

void InteractiveTrainer::LearnSpells() {
  int master = PlayerEntityOperator::MasterClass;
  bool supported = std::find(supportClasses.begin(), supportClasses.end(), master) != supportClasses.end();
  // A class this trainer does not support and a branch with nothing left to learn end in the same
  // warning; the second test runs only for a supported class.
  if (!supported || !HasSpellsToTeach(master)) {
    WarnNoSpells();
    return;
  }
  if (auto* vendor = UISingleton::Current()->ShowPopUp<SpellVendorWindow>()) vendor->RedrawFull();
}

void InteractiveTrainer::AttuneSpells() { UISingleton::Current()->ShowPopUp(UIWindowEnum::AttuneSpellsWindow); }

void InteractiveTrainer::ResetStats() {
  auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!accept) return;
  // With a sum of 500, the placeholder in the text becomes "500". The figure serves the text only;
  // the reset itself is not given it.
  std::string textShown = engine::text::Replace(world_prompt::Text("resstatsinf"), kPricePlaceholder,
                                                std::to_string(PlayerEntityOperator::GetSumPayResetStats()));
  // The lambda captures nothing, so the answer can arrive without relying on this trainer still
  // existing.
  accept->Show(textShown, engine::Action<bool>([](bool apply) {
                 if (apply) PlayerEntityOperator::ResetCharacteristics();
               }),
               world_prompt::Text("reset"));
}

void InteractiveTrainer::QuestPool() {
  if (talk.called) return;
  talk.called = true;
  // Unlike the merchant, the trainer does not search its pools: it offers the first one.
  talk.ShowFirstPool(true);
}

TARNMAIN_COMPONENT(InteractiveTrainer);
