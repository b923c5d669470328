/*
 * Offers a pile of items through a prompt and a loot window, then recycles the pile. A creator
 * fills it with SetItemContainers; using it opens the window, and the window's take action runs
 * Picked, which adds the items, runs the creator's PickedAct and gives the pile back to the pool.
 * `windShowed` ties the window to this pile, so walking out closes it.
 */
#include "game/world/interactive/interactive_loot.hpp"

#include "engine/physics/collider.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/windows/pop_up_loot_preview.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

InteractiveLoot::InteractiveLoot() : PooledPrompt("item_coins", "pickupit", engine::Vec3(0, 0.8f, 0)) {}

void InteractiveLoot::Fields(engine::FieldVisitor& v) {
  PooledPrompt::Fields(v);
  v("SendEventAfterPickUp", SendEventAfterPickUp);
  v("prEvent", prEvent);
  v("periodEvent", periodEvent);
}

void InteractiveLoot::OnTriggerEnter(engine::Collider& other) {
  if (showed || !world_prompt::IsMainCharacter(other)) return;
  ShowPrompt();
}

void InteractiveLoot::OnTriggerExit(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  HidePrompt();
  if (windShowed) {
    UISingleton::Current()->HideWindow<PopUpLootPreview>();
    windShowed = false;
  }
}

void InteractiveLoot::Enable() {
  PickedAct = nullptr;
  SubjectEntity::Enable();
}

void InteractiveLoot::SetItemContainers(const std::string& guid, std::vector<ItemRef> newloot) {
  // Pooled piles are reused, so the event flag and action of the last use are dropped here.
  SendEventAfterPickUp = false;
  PickedAct = nullptr;
  EntityObjectsSystem::Current()->AddSObj(this);
  loot = std::move(newloot);
  Guid = guid;
}

void InteractiveLoot::BeginExecuteInteractive() {
  world_prompt::Hide(Guid);
  windShowed = true;
  auto* window = UISingleton::Current()->ShowPopUp<PopUpLootPreview>();
  if (!window) return;
  window->SetItems(loot, world_prompt::Text("pickupit"), world_prompt::Text("itut2"));
  window->PickUp(engine::Action<>(this, &InteractiveLoot::Picked));
}

void InteractiveLoot::Picked() {
  std::vector<std::uint32_t> ids;
  std::vector<std::int32_t> states, counts;
  for (const auto& item : loot) {
    // A null entry is skipped in all three lists together, so one index keeps meaning the same
    // item.
    if (!item) continue;
    ids.push_back(item->MetaID());
    states.push_back(item->State);
    counts.push_back(item->Count);
  }
  PlayerEntityOperator::AddItemsInInventory(ids, states, counts, false);
  // With periodEvent "day" and prEvent "chest" this sends "day/chest/picked".
  if (SendEventAfterPickUp) AppHelper::Current()->SendEvent(periodEvent + "/" + prEvent + "/picked");
  if (auto* hud = world_prompt::Hud(); hud && hud->opened) hud->InvetoryChanged();
  // Cleared before the pile goes back, so a later exit does not close another pile's window.
  windShowed = false;
  // A copy: the action may be the pool's own bookkeeping, and the return below resets this pile.
  auto after = PickedAct;
  after();
  EntityObjectsSystem::Current()->ReturnToPool(this);
}

TARNMAIN_COMPONENT(InteractiveLoot);
