/*
 * Connects a pooled object to its use prompt on the HUD. OnCreate binds the callback that
 * ShowPrompt later hands over, so it must run first. Guid is the key for both showing and hiding,
 * and must not change while the prompt is up.
 */
#include "game/world/interactive/pooled_prompt.hpp"

#include <utility>

#include "game/world/interactive/interactive_in_game_object.hpp"

PooledPrompt::PooledPrompt(std::string icon, std::string textKey, engine::Vec3 promptOffset)
    : nameIcon(std::move(icon)), text(std::move(textKey)), offset(promptOffset) {}

void PooledPrompt::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("Guid", Guid);
  v("nameIcon", nameIcon);
  v("text", text);
  v("atlas", atlas);
  v("offset", offset);
}

// Bound to the virtual method, so the derived class's override runs.
void PooledPrompt::OnCreate() { onInteractiveActived = engine::Action<>(this, &PooledPrompt::BeginExecuteInteractive); }

void PooledPrompt::Disable() {
  showed = false;
  SubjectEntity::Disable();
}

void PooledPrompt::ShowPrompt() {
  world_prompt::Show(GetObject().Position() + offset, Guid, atlas, nameIcon, text, onInteractiveActived);
  showed = true;
}

void PooledPrompt::HidePrompt() {
  world_prompt::Hide(Guid);
  showed = false;
}
