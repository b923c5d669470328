/*
 * Runs a pooled chest that shows a prompt to the main character and can be opened once.
 * SetItemContainers places it and stores its contents; using it then plays the opening, drops a
 * loot pile and saves the chest's key through BoxPlacer. The Used flag blocks both the prompt and
 * a second opening.
 */
#include "game/world/interactive/interactive_box.hpp"

#include "engine/animation/animation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/world/interactive/box_placer.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"
#include "game/world/interactive/interactive_loot.hpp"

InteractiveBox::InteractiveBox() : PooledPrompt("item_key", "chestopn", engine::Vec3(0, 1.2f, 0)) {}

void InteractiveBox::Fields(engine::FieldVisitor& v) {
  PooledPrompt::Fields(v);
  v("lootAnchor", lootAnchor);
  v("animationplayer", animationplayer);
}

void InteractiveBox::OnTriggerEnter(engine::Collider& other) {
  if (showed || Used || !world_prompt::IsMainCharacter(other)) return;
  ShowPrompt();
}

void InteractiveBox::OnTriggerExit(engine::Collider& other) {
  // A used chest is skipped because opening it already hid the prompt.
  if (Used || !world_prompt::IsMainCharacter(other)) return;
  HidePrompt();
}

void InteractiveBox::SetItemContainers(const std::string& guid, const InteractiveBoxContainer& place) {
  GetObject().SetPosition(place.position);
  GetObject().SetEulerAngles(place.rotation);
  EntityObjectsSystem::Current()->AddSObj(this);
  container = place;
  Guid = guid;
}

void InteractiveBox::PlayOpen() {
  if (auto* player = animationplayer.Get()) player->Play(kOpenClip);
}

// Shows the chest as already opened: no loot, no saving and no event, unlike
// BeginExecuteInteractive.
void InteractiveBox::pOpen() {
  Used = true;
  PlayOpen();
}

void InteractiveBox::BeginExecuteInteractive() {
  if (Used) return;
  // Set before anything else, so a repeated use cannot drop loot twice.
  Used = true;
  HidePrompt();
  PlayOpen();
  Drop();
  BoxPlacer::Current()->Used(Guid);
  AppHelper::Current()->SendEvent("CharacterProgression/ChestOpen/" + Guid);
}

void InteractiveBox::Drop() {
  auto rolled =
      GameJudge::GetLootFromInfo(container.LootChances, container.LootGroups, container.LootIds, container.LootCount);
  // The chest still counts as opened when the roll gives nothing, since the caller saves it either
  // way.
  if (!rolled) return;
  auto view = AppHelper::CharacterViewData();
  if (!view) return;
  auto* pile = dynamic_cast<InteractiveLoot*>(EntityObjectsSystem::Current()->Pop(view->templateLootPreview));
  if (!pile) return;
  // The suffix keeps the pile's key apart from the chest's: "a1" becomes "a1loot".
  pile->SetItemContainers(Guid + "loot", std::move(*rolled));
  engine::Object* anchor = lootAnchor.Get();
  pile->SceneObject().SetPosition(anchor ? anchor->Position() : GetObject().Position());
  pile->Enable();
}

TARNMAIN_COMPONENT(InteractiveBox);
