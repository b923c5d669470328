// The stay in a world: its world and position, the main character's build and placement, the world around it,
// teleports and the return to the last checkpoint.
#include "game/app/game_judge.hpp"

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/data/world/ibox_provider.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/construction_entity.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/preview_location_pop_up.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/arena_result_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/boss/global_fog_master.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"
#include "game/world/interactive/box_placer.hpp"
#include "game/world/interactive/interactive_construction.hpp"
#include "game/world/interactive/map_grid_placer.hpp"

namespace {
/// Seconds after a world entry before the saved health and mana are put back.
constexpr float kVitalsDelay = 0.5f;
constexpr const char* kHostileToMain = "main";

/// One field of a position text: the whole part, then the hundredths, which take the sign of the field.
std::optional<float> PositionField(const std::string& field) {
  auto parts = engine::text::Split(field, '_');
  if (parts.size() != 2) return std::nullopt;
  auto whole = engine::text::ToInt(parts[0]);
  auto hundredths = engine::text::ToInt(parts[1]);
  if (!whole || !hundredths) return std::nullopt;
  float fraction = static_cast<float>(*hundredths) / 100.0f;
  // The sign is read from the text because ToInt turns "-0" into plain 0. "-0_41" gives whole 0
  // and fraction 0.41, and only the leading minus makes it -0.41. The digits are hundredths, so
  // "1_5" is 1.05, not 1.5.
  bool negative = engine::text::StartsWith(engine::text::Trim(field), "-");
  return static_cast<float>(*whole) + (negative ? -fraction : fraction);
}

/// A sky named by itself is the material of that name in materials/.
std::string SkyMaterialPath(const std::string& sky) {
  return sky.find('/') == std::string::npos ? "materials/" + sky + ".json" : sky;
}

// An empty path means the world has no such object and gives null, so callers test the result
// before they ask it for a component.
engine::Object* Instantiated(const std::string& templatePath) {
  return templatePath.empty() ? nullptr : engine::Templates::Instantiate(templatePath);
}
}  // namespace

// Null both when nothing is registered under the GUID and when the entity is of another kind,
// since dynamic_cast passes null through. Routines call it again after a wait instead of keeping
// the pointer, as the entity may be gone by then.
MainCharacterEntity* GameJudge::MainCharacter() {
  return dynamic_cast<MainCharacterEntity*>(
      EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()));
}

void GameJudge::SelectWorld(int indexWorld) {
  auto worlds = AppHelper::WorldsData();
  const WorldBuild* world = worlds ? worlds->GetWorld(indexWorld) : nullptr;
  // A missing catalog takes the same path as an unknown index: the stay becomes world 0, and
  // `worldBuild` becomes a default record if world 0 cannot be found either.
  if (!world) {
    engine::Log::Warning("There is no world {}; the stay goes to world 0", indexWorld);
    indexWorld = 0;
    world = worlds ? worlds->GetWorld(0) : nullptr;
  }
  // The index and the record change together. `worldBuild` is a copy, so what the stay reads later
  // does not depend on the catalog pointer.
  currentWorld = indexWorld;
  worldBuild = world ? *world : WorldBuild();
}

void GameJudge::InsertPosition(const std::string& pos) {
  auto fields = engine::text::Split(pos, '?');
  if (fields.size() != 3) {
    engine::Log::Warning("The position text \"{}\" is not three fields", pos);
    return;
  }
  // The axes are collected here and stored only once all three have parsed, so a text that fails
  // on its last field cannot leave a half-changed `resPosition`.
  engine::Vec3 parsed;
  for (int axis = 0; axis < 3; ++axis) {
    auto value = PositionField(fields[axis]);
    if (!value) {
      engine::Log::Warning("The position text \"{}\" is not three numbers", pos);
      return;
    }
    parsed[axis] = *value;
  }
  resPosition = parsed;
}

void GameJudge::Prepare() { CameraProccesor::Current()->Disable(); }

// The build can finish later than this call: a world with `getStatusDeath` first waits for the
// player's death status, the others go straight on as alive. `ready` is called from FinalPass,
// before PlaceIntObj runs.
void GameJudge::BuildMainEntity(engine::Action<> ready) {
  _ready = std::move(ready);
  Prepare();
  // Must be set before StepTwo can run, because the checkpoint reset there chooses its way by this
  // copy.
  InOpenWorld = worldBuild.needSaveMapProgress;
  if (worldBuild.getStatusDeath) {
    // The number is captured by value and compared when the answer comes. DisableGameGlobal raises
    // the counter, so an answer asked for in stay 4 is dropped once stay 5 has begun and cannot
    // build a character into it.
    int stay = stayNumber_;
    PlayerEntityOperator::GetStatusDead([stay](int status) {
      if (stay != stayNumber_) return;  // the stay ended before its death status arrived
      if (StepTwo(status)) PlaceIntObj();
    });
    return;
  }
  _deadStatus = -1;
  FinalPass();
  PlaceIntObj();
}

bool GameJudge::StepTwo(int deadStatus) {
  _deadStatus = deadStatus;
  // The check comes before anything is created: a position under the floor restarts the state
  // instead. On false the caller must skip PlaceIntObj, since this build has been given up.
  if (resPosition.y < CharacterStaticInfo::MinimalGlobalY) {
    ResetMainCheckPointAfterDead();
    return false;
  }
  FinalPass();
  return true;
}

void GameJudge::FinalPass() {
  EntityManager::PlayerTeam = 0;
  auto* registry = EntityManager::Current();
  auto* main = registry->CreateControlledEntities<MainCharacterEntity>(
      PlayerEntity::MainCharacterGUID(), PlayerEntityOperator::GetCurrentCharacterWrapper(), false);
  // Without a main character the build ends here: no camera, no boxes, and `ready` is not called.
  if (!main) {
    engine::Log::Error("The character {} is registered as another kind of entity", PlayerEntity::MainCharacterGUID());
    return;
  }
  main->MovementComponent->ForceSetPosition(resPosition);
  main->MovementComponent->ForceSetEulerAngles(rotation);
  // The skin's transform is the one object that entity tracking, the camera and the boxes all
  // follow, so it is fetched once the character has its position and angles.
  engine::Object* tracked = main->SkinComponent->GetTransformWrapper();
  if (worldBuild.trackEntities) registry->SetEntitiesTracking(worldBuild.sceneBuildEntities, tracked);
  auto* camera = CameraProccesor::Current();
  // The rig is put at the character before following starts and the camera is enabled, so the view
  // begins at the new place and not at that of the last stay.
  if (auto* rig = camera->CameraTransform.Get()) {
    rig->SetPosition(resPosition);
    rig->SetEulerAngles(camEuler);
  }
  camera->SetTargetForFollow(tracked, true);
  camera->Enable();
  auto* boxes = BoxPlacer::Current();
  if (worldBuild.trackBoxes) {
    auto provider = AppHelper::IBoxProvider();
    // A missing provider gives a null layout and -1 for both prefabs; Init is still called with
    // them.
    const WorldOfBox* layout = provider ? provider->GetWorldOfBoxes(worldBuild.sceneBuildBoxes) : nullptr;
    boxes->Init(layout, provider ? provider->boxPrefab : -1, provider ? provider->lootPrefab : -1);
    boxes->SetTransform(tracked);
  } else {
    boxes->ShutDown();
  }
  ConfigSceneSettings();
  // The action is called through a copy because it may lead to another BuildMainEntity, which
  // assigns `_ready` while the call is still running.
  auto ready = _ready;
  ready();
}

// Brings the optional objects in line with the current world. One that is switched off loses its
// reference, one that is switched on is made only if the reference is empty, so repeated calls do
// not create duplicates.
void GameJudge::PlaceIntObj() {
  if (!worldBuild.mpgEnabled) {
    mpg = nullptr;
  } else if (!mpg) {
    auto* made = Instantiated(worldBuild.MapGridPlacer);
    // A template without the expected component leaves the reference empty, and the next call
    // tries again.
    mpg.Reset(made ? made->GetComponent<::MapGridPlacer>() : nullptr);
  }
  if (!worldBuild.ambientSoundEnabled) {
    sfxA = nullptr;
  } else if (!sfxA) {
    sfxA.Reset(Instantiated(worldBuild.SfxA));
  }
  if (!worldBuild.checkPointsEnabled) {
    authCheckPoints = nullptr;
  } else if (!authCheckPoints) {
    authCheckPoints.Reset(Instantiated(worldBuild.authorCheckPoint));
  }
  if (worldBuild.fogEnabled) {
    if (!gfm) {
      auto* made = Instantiated(worldBuild.GlobalFogMaster);
      gfm.Reset(made ? made->GetComponent<::GlobalFogMaster>() : nullptr);
    }
    // Runs on each pass through a foggy world, also when the fog master was kept from before.
    GlobalFogMasterInstance::PrepareFogs();
  } else {
    gfm = nullptr;
  }
  // Comes last because it needs the outcome for `mpg`; in a world without a grid it passes null.
  CameraProccesor::Current()->PlaceStreamTrigger(mpg.Get());
}

void GameJudge::PrepareMainForGame() {
  PlayerEntityOperator::REBUILDCharacter();
  auto* ui = UISingleton::Current();
  ui->HideWindow<ArenaResultWindow>();
  ui->HideWindow<LoadingFade>();
  // The place name is shown after a teleport, and on each preparation in a world that does not
  // save progress. Before the first teleport there is no name, so no banner appears.
  if (MainAfterTelerort || !worldBuild.needSaveMapProgress) {
    if (ShowNameLoc)
      if (auto* banner = ui->ShowPopUp<PreviewLocationPopUp>()) banner->Show(*ShowNameLoc);
    MainAfterTelerort = false;
  }
  PlayerEntityOperator::AutoFixNonStackableItems();
  if (worldBuild.tutorialStructGOEnabled) PlaceTutor();
  PrepareMainEntity();
  if (!worldBuild.soundKeyGlobal.empty()) AudioManager::Current()->PlayB(worldBuild.soundKeyGlobal);
  CreateEntry();
  if (auto* photon = PhotonManager::Current()) photon->Activate(worldBuild.supportMultyPlayer);
  if (!AfterTPAction.Empty()) {
    // Copied and cleared before raising, so an action that registers a new one leaves it for the
    // next preparation instead of having it wiped. PlaceTutor adds its action earlier in this same
    // call, so that one still runs now.
    auto actions = AfterTPAction;
    AfterTPAction.Clear();
    actions.Raise();
  }
}

void GameJudge::PlaceTutor() {
  // A negative answer means the player lacks the item that marks the tutorial as passed. With the
  // item, a tutorial object left from before is only hidden.
  if (PlayerEntityOperator::CheckConsumeChargable(checkIDItemForTutor) < 0) {
    if (!activedPassTutorialSpaggetti && worldBuild.tutorialStructGOEnabled) {
      if (auto* made = Instantiated(worldBuild.tutorPass)) {
        // Made inactive, then switched on by the action below once the world is prepared. The
        // reference is read again at that time, so an object that has gone is skipped.
        made->SetActive(false);
        activedPassTutorialSpaggetti.Reset(made);
      }
    }
    AfterTPAction += [] {
      auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
      if (hud) hud->EnableFightPad(false);
      if (auto* tutorial = activedPassTutorialSpaggetti.Get()) tutorial->SetActive(true);
      if (hud) hud->EnableTopContainer(false);
    };
  } else if (auto* tutorial = activedPassTutorialSpaggetti.Get()) {
    tutorial->SetActive(false);
  }
}

engine::Routine GameJudge::RestoreVitals() {
  co_await engine::Seconds(kVitalsDelay);
  auto* main = MainCharacter();
  if (!main) co_return;
  auto& elements = main->StatComponent->BaseTickElements;
  elements[StatComponent::kHealth]->SetCurrentPercent(PlayerEntityOperator::CurrentHealthPercent);
  elements[StatComponent::kMana]->SetCurrentPercent(PlayerEntityOperator::CurrentManaPercent);
}

void GameJudge::PrepareMainEntity() {
  auto* main = MainCharacter();
  if (!main) return;
  if (_deadStatus == -1) {
    main->ExecuteRessurection(true);
  } else {
    main->DeadBy(_deadStatus);  // a player who left the game while dead comes back dead
  }
  // Stopping the earlier restore keeps a single one pending, so an old one cannot write the vitals
  // a second time.
  routineRestore.Stop();
  routineRestore = AppHelper::Current()->StartRoutine(RestoreVitals());
  const auto& learned = PlayerEntity::CurrentCharacter->CharacterSpells;
  // The search keeps the spell from being added again at each world entry.
  if (std::find(learned.begin(), learned.end(), returnSpellID) == learned.end())
    PlayerEntityOperator::AddSpell(returnSpellID, 0, 0);
  QuestSystem::Current()->Init(main);
}

void GameJudge::CreateEntry() {
  // The count starts afresh with each stay and is raised below for every required mob actually
  // created. Final counts it down, so an entry that yields no mob does not hold up the return.
  countofkills = 0;
  auto* registry = EntityManager::Current();
  for (const EntityEntry& entry : worldBuild.entityEntry) {
    if (entry.Spawner) {
      auto* gate = registry->AddConstructionEntity<ConstructionEntity>(entry.guid, false);
      if (!gate) continue;
      if (auto* construction = gate->construction.Get())
        construction->GetObject().SetPositionAndRotation(entry.position, engine::Euler(entry.rotationEuler));
      gate->SetSide(entry.team);
      continue;
    }
    auto* npc = registry->CreateNPC<AIEntity>(entry.guid, entry.team, entry.brainOn, entry.rewarded, entry.position,
                                              entry.rotationEuler, false, false);
    // A body without a brain is no mob: it can neither be a required kill nor be made hostile.
    if (!npc) continue;
    if (entry.RequiredKill) {
      npc->Defeated += [] { Final(); };
      ++countofkills;
    }
    // The word "main" stands for the player's GUID, which the world data cannot know. Any other
    // text of two or more characters is taken as a GUID itself; shorter ones cause no hate.
    if (entry.forceAgrOn == kHostileToMain) {
      npc->AddHateVal(PlayerEntity::MainCharacterGUID(), 1);
    } else if (entry.forceAgrOn.size() >= 2) {
      npc->AddHateVal(entry.forceAgrOn, 1);
    }
  }
}

void GameJudge::CurrentTeleport(int i, bool saveCheckPoint) {
  // A running boss fight is cancelled before the stay moves, and its reference cleared so that it
  // is not cancelled again later.
  if (auto* fight = LastBFFog.Get()) fight->CancelBF();
  LastBFFog = nullptr;
  auto worlds = AppHelper::WorldsData();
  const TeleportPointData* found = worlds ? worlds->GetTeleportPoint(i) : nullptr;
  if (!found) {
    engine::Log::Error("The world catalog has no teleport points");
    return;
  }
  TeleportPointData point = *found;
  resPosition = point.position;
  camEuler = point.cameraRotation;
  currentWorld = point.world;
  if (saveCheckPoint) {
    PlayerEntityOperator::SendPosition(point.position, point.world);
    PlayerEntityOperator::SendHealth(100);
    PlayerEntityOperator::SendMP(100);
    PlayerEntityOperator::SetLstChkPoint(point.key);
    PlayerEntityOperator::CheckSendKcps(point.key);
  }
  // The name is built from the key of the point found, not from `i`, because the lookup may have
  // settled on another point. Key 12 gives "tp12", which is also what is shown when no
  // localization is available.
  std::string nameKey = "tp" + engine::text::FromInt(point.key);
  auto texts = AppHelper::Localization();
  ShowNameLoc = texts ? texts->Text(nameKey) : nameKey;
  // Must precede the restart, so that the state starts over with the record of the target world.
  SelectWorld(currentWorld);
  AppHelper::Current()->RestartCurrentState();
  PlayerEntityOperator::RestoreChargeConsumes();
  MainAfterTelerort = true;
}

void GameJudge::ResetMainCheckPointAfterDead() {
  // Uses the flag copied at the last build. In an open world the return is a teleport that also
  // saves the checkpoint; elsewhere the stay moves to the fallback world.
  if (InOpenWorld) {
    CurrentTeleport(PlayerEntityOperator::lstCheckPoint, true);
    return;
  }
  SelectWorld(kFallbackWorld);
  AppHelper::Current()->RestartCurrentState();
}

void GameJudge::ConfigSceneSettings() {
  const auto& levels = worldBuild.sceneConfigRenderSettings;
  if (levels.empty()) return;
  int level = PlayerEntity::LocalConfig ? PlayerEntity::LocalConfig->CameraRender : 0;
  // A level outside the list falls back to the first entry: with two entries, levels 0 and 1 are
  // used as they are, while 2 or -1 becomes 0.
  if (level < 0 || level >= static_cast<int>(levels.size())) level = 0;
  const SceneConfigRenderSettings& settings = levels[level];
  if (!settings.skybox.empty()) {
    // Skies stay loaded for the life of the process, one for each name. A failed load leaves a
    // null entry, so the next call tries again, and the sky shown until then stays.
    static std::map<std::string, std::shared_ptr<engine::Material>> skies;
    auto& sky = skies[settings.skybox];
    if (!sky) {
      std::string error;
      sky = engine::Material::LoadResource(SkyMaterialPath(settings.skybox), error);
      if (!sky) engine::Log::Error("The sky \"{}\" could not be loaded: {}", settings.skybox, error);
    }
    if (sky) engine::RenderSettings::SetSkybox(sky);
  }
  engine::RenderSettings::SetFogEnabled(settings.fog_Density > 0);
  engine::RenderSettings::SetFogColor(settings.fog_Color);
  engine::RenderSettings::SetFogDensity(settings.fog_Density);
}

void GameJudge::StopStayRoutines() {
  routineMolodec.Stop();
  routineRestore.Stop();
  routineInvade.Stop();
  // A stopped AfterTarget never reaches the line that lifts the block, so it is lifted here. The
  // test must come before Stop, while the routine still counts as running.
  if (routineAfterTarget.IsRunning()) NetFindBlocked = false;
  routineAfterTarget.Stop();
}

void GameJudge::DisableGameGlobal() {
  // Raised first, so that a death status still on its way already belongs to an earlier stay.
  ++stayNumber_;
  StopStayRoutines();
  auto* camera = CameraProccesor::Current();
  camera->Disable();
  camera->PlaceStreamTrigger(nullptr);
  EntityObjectsSystem::Current()->ClearPool();
  BoxPlacer::Current()->ShutDown();
  AudioManager::Current()->ResetCashe();
  auto* ui = UISingleton::Current();
  if (auto* banner = ui->GetWindow<EventPopUp>()) banner->Close();
  if (auto* hud = ui->GetWindow<GamePlayWindow>()) {
    hud->ClearLabels();
    hud->Close();
  }
}
