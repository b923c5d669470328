/*
 * Gives the travel windows their shared helpers: a quest count queued for the arrival, a verdict
 * on the main character's state, and localised texts and warnings.
 */
#include "game/ui/hud/online/after_travel.hpp"

#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"

namespace after_travel {

void CountUse(const std::string& guid) {
  // Both lambdas hold their own copy of `guid`, since they can run long after the caller's string
  // is gone.
  GameJudge::AfterTPAction += [guid] {
    QuestSystem::WaitForWorking([guid] { QuestSystem::Current()->CheckAndFillQuestLogByUseInteractive(guid); });
  };
}

MainState CheckMain() {
  auto* main = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  // Ignore is tested first, so a character who is both dead and locked yields Ignore and the menu
  // stays open.
  if (!main || main->dead || (main->MovementComponent && main->MovementComponent->CheckExtremalVelocity()))
    return MainState::Ignore;
  if (main->ChangePositionAndEventsLocked() || (main->InfoComponent && main->InfoComponent->Invulnerable))
    return MainState::Close;
  return MainState::Go;
}

std::string Text(const std::string& key) {
  auto table = AppHelper::Localization();
  // Without a localisation table the key itself is shown.
  return table ? table->Text(key) : key;
}

void Warn(const std::string& key) {
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(Text(key));
}

}  // namespace after_travel
