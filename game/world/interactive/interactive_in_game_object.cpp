/*
 * Links a trigger to the HUD's use prompt. A body that enters is recognised by its HumanoidWrapper
 * and matched by owner GUID to the local character, whose entry puts up a prompt carrying the
 * stored callback; use or exit takes it down by the same Guid. `showed` stops a second prompt
 * while one is up.
 */
#include "game/world/interactive/interactive_in_game_object.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"

namespace world_prompt {

GamePlayWindow* Hud() {
  auto* windows = UISingleton::Current();
  return windows ? windows->GetWindow<GamePlayWindow>() : nullptr;
}

HumanoidWrapper* BodyOf(engine::Collider& other) { return other.GetObject().GetComponent<HumanoidWrapper>(); }

bool IsMainCharacter(const HumanoidWrapper* body) {
  // The empty test keeps a body without an owner from matching while the main character's GUID is
  // empty too.
  return body && !body->OwnerGUID.empty() && body->OwnerGUID == PlayerEntity::MainCharacterGUID();
}

bool IsMainCharacter(engine::Collider& other) { return IsMainCharacter(BodyOf(other)); }

std::string Text(const std::string& key) {
  auto table = AppHelper::Localization();
  // Without a localisation table the key itself is shown.
  return table ? table->Text(key) : key;
}

void Show(const engine::Vec3& point, const std::string& guid, const std::string& atlas, const std::string& icon,
          const std::string& textKey, OnInteractiveActived action) {
  if (auto* hud = Hud()) hud->OnPopUsePreview(point, guid, atlas, icon, Text(textKey), std::move(action));
}

void Hide(const std::string& guid) {
  if (auto* hud = Hud()) hud->OnPopHide(guid);
}

}  // namespace world_prompt

void InteractiveInGameObject::Fields(engine::FieldVisitor& v) {
  v("GlobalIndex", GlobalIndex);
  v("ControllerIndex", ControllerIndex);
  v("Guid", Guid);
  v("nameIcon", nameIcon);
  v("text", text);
  v("atlas", atlas);
  v("Ignored", Ignored);
  v("offset", offset);
}

void InteractiveInGameObject::OnCreate() {
  onInteractiveActived = OnInteractiveActived(this, &InteractiveInGameObject::BeginExecuteInteractive);
}

void InteractiveInGameObject::OnTriggerEnter(engine::Collider& other) {
  if (CheckGlobalDisabled() || showed) return;
  auto* body = world_prompt::BodyOf(other);
  if (!body) return;
  SomeDo(body);
  // Valid is asked on entry, so a condition met while the character stands inside takes effect at
  // the next entry.
  if (!world_prompt::IsMainCharacter(body) || !Valid()) return;
  world_prompt::Show(GetObject().Position() + offset, Guid, atlas, nameIcon, text, onInteractiveActived);
  showed = true;
}

void InteractiveInGameObject::OnTriggerExit(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  // Not tied to CheckGlobalDisabled, so a prompt raised before the object was disabled still goes
  // away.
  HidePrompt();
  Out();
}

void InteractiveInGameObject::BeginExecuteInteractive() { HidePrompt(); }

void InteractiveInGameObject::ClearCurrent(GamePlayWindow* window) {
  // Leaves `showed` as it is, unlike HidePrompt.
  if (window) window->OnPopHide(Guid);
}

void InteractiveInGameObject::HidePrompt() {
  world_prompt::Hide(Guid);
  showed = false;
}
