#include "game/world/interactive/simple_triggers.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/entities/character_entity.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_singleton.hpp"

namespace {
/// The range of a summon mark's drawn prompt key.
constexpr int kMarkKeyLow = -999999, kMarkKeyHigh = 999999;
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

void InteractiveAudioChanger::OnTriggerEnter(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  if (auto* audio = AudioManager::Current()) audio->PlayA(soundKey, true);
}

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

void MarkSummonInteractive::Start() { Guid = std::to_string(engine::Random::Range(kMarkKeyLow, kMarkKeyHigh)); }

void MarkSummonInteractive::Place(const engine::Vec3& pos) { GetObject().SetPosition(pos); }

void MarkSummonInteractive::Enable() { GetObject().SetActive(true); }

void MarkSummonInteractive::Disabled() {
  HidePrompt();
  GetObject().SetActive(false);
}

void MarkSummonInteractive::ClearCurrent(GamePlayWindow* window) {
  InteractiveInGameObject::ClearCurrent(window);
  showed = false;
  engine::Object::Destroy(&GetObject());
}

void InteractiveHider::Fields(engine::FieldVisitor& v) {
  v("enableGameObjects", enableGameObjects);
  v("disableGameObjects", disableGameObjects);
}

void InteractiveHider::OnTriggerEnter(engine::Collider& other) {
  if (!world_prompt::IsMainCharacter(other)) return;
  for (auto& target : enableGameObjects) {
    auto* object = target.Get();
    if (!object) continue;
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

TARNMAIN_COMPONENT(InteractiveShowUI);
TARNMAIN_COMPONENT(InteractiveAudioChanger);
TARNMAIN_COMPONENT(InteractiveDeathBox);
TARNMAIN_COMPONENT(MarkSummonInteractive);
TARNMAIN_COMPONENT(InteractiveHider);
