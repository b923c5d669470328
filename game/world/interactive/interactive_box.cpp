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

void InteractiveBox::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("Guid", Guid);
  v("nameIcon", nameIcon);
  v("text", text);
  v("atlas", atlas);
  v("offset", offset);
  v("lootAnchor", lootAnchor);
  v("animationplayer", animationplayer);
}

void InteractiveBox::OnCreate() {
  onInteractiveActived = engine::Action<>(this, &InteractiveBox::BeginExecuteInteractive);
}

void InteractiveBox::OnTriggerEnter(engine::Collider& other) {
  if (showed || Used || !world_prompt::IsMainCharacter(other)) return;
  world_prompt::Show(GetObject().Position() + offset, Guid, atlas, nameIcon, text, onInteractiveActived);
  showed = true;
}

void InteractiveBox::OnTriggerExit(engine::Collider& other) {
  if (Used || !world_prompt::IsMainCharacter(other)) return;
  world_prompt::Hide(Guid);
  showed = false;
}

void InteractiveBox::Disable() {
  showed = false;
  SubjectEntity::Disable();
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

void InteractiveBox::pOpen() {
  Used = true;
  PlayOpen();
}

void InteractiveBox::BeginExecuteInteractive() {
  if (Used) return;
  Used = true;
  world_prompt::Hide(Guid);
  showed = false;
  PlayOpen();
  Drop();
  BoxPlacer::Current()->Used(Guid);
  AppHelper::Current()->SendEvent("CharacterProgression/ChestOpen/" + Guid);
}

void InteractiveBox::Drop() {
  auto rolled =
      GameJudge::GetLootFromInfo(container.LootChances, container.LootGroups, container.LootIds, container.LootCount);
  if (!rolled) return;
  auto view = AppHelper::CharacterViewData();
  if (!view) return;
  auto* pile = dynamic_cast<InteractiveLoot*>(EntityObjectsSystem::Current()->Pop(view->templateLootPreview));
  if (!pile) return;
  pile->SetItemContainers(Guid + "loot", std::move(*rolled));
  engine::Object* anchor = lootAnchor.Get();
  pile->SceneObject().SetPosition(anchor ? anchor->Position() : GetObject().Position());
  pile->Enable();
}

TARNMAIN_COMPONENT(InteractiveBox);
