/*
 * Small scene components that mostly react to the local player's character: trigger zones filter
 * what enters through world_prompt::IsMainCharacter and then change sound, world or scene objects,
 * while the usable ones build on InteractiveInGameObject. FastTeleport instead keeps a column of
 * buttons under the UI root in step with its points from Update, and each press leads back to
 * Teleport. The macros at the end name the component classes to the engine.
 */
#include "game/world/interactive/simple_triggers.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/entities/character_entity.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_singleton.hpp"

namespace {
/// The range of a summon mark's drawn prompt key.
constexpr int kMarkKeyLow = -999999, kMarkKeyHigh = 999999;
/// The quick-move overlay: its button, where its column starts from the top left corner, the step between buttons,
/// and its depth over the windows.
constexpr const char* kFastTeleportButton = "templates/ui/debug/fast_teleport_button.json";
constexpr engine::Vec2 kFastTeleportCorner{24, -200};
constexpr float kFastTeleportStep = 58;
constexpr int kFastTeleportDepth = 95;
}  // namespace

void InteractiveShowUI::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("windowEnum", windowEnum);
}

void InteractiveShowUI::BeginExecuteInteractive() {
  UISingleton::Current()->ShowWindow(windowEnum);
  InteractiveInGameObject::BeginExecuteInteractive();
}

void InteractiveAudioChanger::Fields(engine::FieldVisitor& v) { v("soundKey", soundKey); }

// There is no matching exit handler, so walking out of the zone leaves the sound as it is.
void InteractiveAudioChanger::OnTriggerEnter(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  if (auto* audio = AudioManager::Current()) audio->PlayA(soundKey, true);
}

// The world change does not depend on the character being found: with no entity under the main
// GUID, the death is skipped and SelectWorld still runs.
void InteractiveDeathBox::OnTriggerEnter(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  if (auto* main = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()))
    main->EntityDeath("-");
  GameJudge::SelectWorld(kWorldAfterDeath);
}

void MarkSummonInteractive::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("RoomName", RoomName);
  v("Summoner", Summoner);
}

// Overwrites Guid with the decimal text of the drawn number, so a value set before Start does not
// last.
void MarkSummonInteractive::Start() { Guid = std::to_string(engine::Random::Range(kMarkKeyLow, kMarkKeyHigh)); }

void MarkSummonInteractive::Place(const engine::Vec3& pos) { GetObject().SetPosition(pos); }

void MarkSummonInteractive::Enable() { GetObject().SetActive(true); }

// The prompt comes down before the object is switched off; the mark itself survives and Enable can
// bring it back.
void MarkSummonInteractive::Disabled() {
  HidePrompt();
  GetObject().SetActive(false);
}

// Unlike Disabled, this ends the mark for good. The base class clears the window first, while the
// object still exists, and destruction comes last.
void MarkSummonInteractive::ClearCurrent(GamePlayWindow* window) {
  InteractiveInGameObject::ClearCurrent(window);
  showed = false;
  engine::Object::Destroy(&GetObject());
}

void InteractiveHider::Fields(engine::FieldVisitor& v) {
  v("enableGameObjects", enableGameObjects);
  v("disableGameObjects", disableGameObjects);
}

// The state of the targets serves as the memory of having run: after a full pass the enable
// targets are on, so the next entry stops at the first of them. Empty references are passed over
// in both lists.
void InteractiveHider::OnTriggerEnter(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  for (auto& target : enableGameObjects) {
    auto* object = target.Get();
    if (!object) continue;
    // Leaves the whole method, not just this target. With targets off, on, off, the first is
    // switched on, the second ends the call, and the third and the disable list stay untouched.
    if (object->ActiveInHierarchy()) return;
    object->SetActive(true);
  }
  for (auto& target : disableGameObjects) {
    auto* object = target.Get();
    if (!object) continue;
    if (!object->ActiveInHierarchy()) return;
    object->SetActive(false);
  }
}

void FastTeleport::Fields(engine::FieldVisitor& v) { v("teleportPoint", teleportPoint); }

std::string FastTeleport::Caption(int index) { return " 1- " + std::to_string(index) + " "; }

void FastTeleport::Update() {
  // Compares counts, not coordinates. A moved point needs no new layout, because Teleport reads
  // teleportPoint at the press and captions depend on the index alone. A column hidden by
  // OnDisable fails this test, so it is rebuilt and shown again.
  if (buttons.size() == teleportPoint.size() && column && column->ActiveSelf()) return;
  auto* root = engine::UIRoot::Main();
  if (!root) return;
  if (!column) {
    // The column hangs under the UI root rather than under this component's object, so OnDisable
    // and OnDestroy have to hide and destroy it themselves.
    column.Reset(engine::Object::Create("FastTeleport", &root->GetObject()));
    column->AddComponent<engine::Panel>()->SetDepth(kFastTeleportDepth);
  }
  column->SetActive(true);
  for (auto& button : buttons)
    if (button) engine::Object::Destroy(&button->GetObject());
  buttons.clear();
  for (std::size_t i = 0; i < teleportPoint.size(); ++i) {
    auto* made = engine::Templates::Instantiate(kFastTeleportButton, column.Get());
    auto* button = made ? made->GetComponent<engine::Button>() : nullptr;
    // Stopping here leaves fewer buttons than points, so the next Update lays them out again.
    if (!button) break;
    int index = static_cast<int>(i);
    if (auto* face = made->GetComponent<engine::Widget>()) {
      face->SetWidth(kButtonWidth);
      face->SetPivot(engine::Pivot::TopLeft);
      // Each button sits one step lower than the one before: button 0 at y -200, button 2 at -200
      // - 2 * 58 = -316.
      face->SetAnchor(engine::AnchorSide::TopLeft,
                      kFastTeleportCorner - engine::Vec2(0, kFastTeleportStep * static_cast<float>(i)));
    }
    if (auto* label = made->GetComponentInChildren<engine::Label>()) label->SetText(Caption(index));
    // The index is captured by value, since i changes as the loop goes on. The captured this stays
    // usable because OnDestroy takes the column, and the buttons in it, down with the component.
    button->clicked += engine::Action<>([this, index] { Teleport(index); });
    buttons.emplace_back(button);
  }
}

void FastTeleport::OnDisable() {
  if (column) column->SetActive(false);
}

void FastTeleport::OnDestroy() {
  if (column) engine::Object::Destroy(column.Get());
}

// An index outside the list is ignored, as is a press while the character or its movement
// component is absent.
void FastTeleport::Teleport(int index) {
  if (index < 0 || index >= static_cast<int>(teleportPoint.size())) return;
  auto* main = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  if (main && main->MovementComponent)
    main->MovementComponent->ForceSetPosition(teleportPoint[static_cast<std::size_t>(index)]);
}

TARNMAIN_COMPONENT(FastTeleport);
TARNMAIN_COMPONENT(InteractiveShowUI);
TARNMAIN_COMPONENT(InteractiveAudioChanger);
TARNMAIN_COMPONENT(InteractiveDeathBox);
TARNMAIN_COMPONENT(MarkSummonInteractive);
TARNMAIN_COMPONENT(InteractiveHider);
