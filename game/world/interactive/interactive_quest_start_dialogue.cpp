/*
 * Two trigger markers put up a use prompt when the main character walks in. The quest marker waits
 * for SetActionUse to place and arm it, shows and hides its prompt as the character enters and
 * leaves, and goes off once its action has run. The tutorial marker fires on the first entry only,
 * and is switched off by the tutorial's Completed event rather than by a press.
 */
#include "game/world/interactive/interactive_quest_start_dialogue.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/windows/tutorial_pop_up.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

namespace {
/// The range of the two numbers of a marker's prompt key.
constexpr int kKeyLow = -1231, kKeyHigh = 124144;
}  // namespace

void InteractiveQuestStartDialogue::Fields(engine::FieldVisitor& v) {
  v("text", text);
  v("Guidx", Guidx);
  v("nameIcon", nameIcon);
  v("atlas", atlas);
  v("offset", offset);
}

void InteractiveQuestStartDialogue::OnTriggerEnter(engine::Collider& other) {
  if (showed || !world_prompt::IsMainCharacter(other)) return;
  world_prompt::Show(GetObject().Position() + offset, Guidx, atlas, nameIcon, text,
                     engine::Action<>(this, &InteractiveQuestStartDialogue::OnInteractiveActived));
  showed = true;
}

void InteractiveQuestStartDialogue::OnTriggerExit(engine::Collider& other) {
  // Hiding only what was shown keeps Show and Hide paired; showed is the one record of that, so a
  // path that shows or hides the prompt must update it.
  if (!showed || !world_prompt::IsMainCharacter(other)) return;
  world_prompt::Hide(Guidx);
  showed = false;
}

void InteractiveQuestStartDialogue::SetActionUse(float x, float y, float z, engine::Action<> act) {
  int a = engine::Random::Range(kKeyLow, kKeyHigh);
  int b = engine::Random::Range(kKeyLow, kKeyHigh);
  // Draws of 5 and 77 give "5dialog77". Key and position are both set before the activation below,
  // because OnTriggerEnter reads them.
  Guidx = std::to_string(a) + "dialog" + std::to_string(b);
  GetObject().SetPosition(engine::Vec3(x, y, z));
  action = std::move(act);
  GetObject().SetActive(true);
}

void InteractiveQuestStartDialogue::OnInteractiveActived() {
  // The action moves to a local first, so the field is already empty while it runs, and the
  // running callable survives even if it assigns a new one.
  auto once = std::move(action);
  action = nullptr;
  once();
  Disable();
}

void InteractiveQuestStartDialogue::Disable() {
  GetObject().SetActive(false);
  if (!showed) return;
  world_prompt::Hide(Guidx);
  showed = false;
}

void InteractiveTutorCompleted::Fields(engine::FieldVisitor& v) {
  v("Guid", Guid);
  v("nameIcon", nameIcon);
  v("text", text);
  v("atlas", atlas);
  v("offset", offset);
}

void InteractiveTutorCompleted::OnTriggerEnter(engine::Collider& other) {
  if (used) return;
  etotGameObject.Reset(&GetObject());
  if (!world_prompt::IsMainCharacter(other)) return;
  used = true;
  world_prompt::Show(GetObject().Position() + offset, Guid, atlas, nameIcon, text,
                     engine::Action<>(this, &InteractiveTutorCompleted::SomeAction));
  auto* tutorial = UISingleton::Current()->ShowPopUp<TutorialPopUp>();
  if (!tutorial) return;
  tutorial->LookPoint.Reset(&GetObject());
  tutorial->Continue();
  tutorial->Completed += engine::Action<>(this, &InteractiveTutorCompleted::CloseAndDisable);
}

void InteractiveTutorCompleted::SomeAction() { engine::Log::Debug("The tutorial marker was pressed"); }

void InteractiveTutorCompleted::CloseAndDisable() {
  if (auto* marker = etotGameObject.Get()) marker->SetActive(false);
}

TARNMAIN_COMPONENT(InteractiveQuestStartDialogue);
TARNMAIN_COMPONENT(InteractiveTutorCompleted);
