#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"

/// Render settings of a world at one render level.
class SceneConfigRenderSettings {
 public:
  /// Sky material.
  std::string skybox;
  float fog_Density = 0;
  engine::Color fog_Color{0.5f, 0.5f, 0.5f, 1};
  void Fields(engine::FieldVisitor& v) {
    v("skybox", skybox);
    v("fog_Density", fog_Density);
    v("fog_Color", fog_Color);
  }
};

/// A scripted entity created at every entry into a world.
class EntityEntry {
 public:
  /// NPC template key, also the entity GUID.
  std::string guid = "npcKeyFromConstructor";
  bool brainOn = true;
  std::int32_t team = 1;
  bool rewarded = false;
  /// "main": hostile to the player from the start; a GUID: hostile to that entity.
  std::string forceAgrOn;
  engine::Vec3 position{0};
  engine::Vec3 rotationEuler{0};
  bool RequiredKill = false;
  /// A construction (siege gate) instead of an NPC.
  bool Spawner = false;

  void Fields(engine::FieldVisitor& v) {
    v("guid", guid);
    v("brainOn", brainOn);
    v("team", team);
    v("rewarded", rewarded);
    v("forceAgrOn", forceAgrOn);
    v("position", position);
    v("rotationEuler", rotationEuler);
    v("RequiredKill", RequiredKill);
    v("Spawner", Spawner);
  }
};

/// One world; its index in `WorldsData::worldBuilds` is the world number.
class WorldBuild {
 public:
  std::string MasterScene;
  /// Open world: the position is saved while playing and a death returns to the last checkpoint.
  bool needSaveMapProgress = false;
  bool trackEntities = true;
  std::int32_t sceneBuildEntities = 0;
  bool trackBoxes = true;
  std::int32_t sceneBuildBoxes = 0;
  std::string soundKeyGlobal;
  bool getStatusDeath = false;
  bool mpgEnabled = false;
  std::string MapGridPlacer;
  bool fogEnabled = false;
  std::string GlobalFogMaster;
  bool checkPointsEnabled = false;
  std::string authorCheckPoint;
  bool ambientSoundEnabled = false;
  std::string SfxA;
  bool tutorialStructGOEnabled = false;
  std::string tutorPass;
  std::vector<EntityEntry> entityEntry;
  bool supportMultyPlayer = false;
  std::vector<engine::Vec3> pointsForPlayerJoin;
  /// Per render level (the local setting `CameraRender`).
  std::vector<SceneConfigRenderSettings> sceneConfigRenderSettings = std::vector<SceneConfigRenderSettings>(2);

  void Fields(engine::FieldVisitor& v);
};

/// One teleport point: a shrine, checkpoint or instance entrance.
class TeleportPointData {
 public:
  std::int32_t world = 0;
  /// The last-checkpoint value and known-checkpoint entry; its name is the text "tp" + key. -1: never listed.
  std::int32_t key = 0;
  engine::Vec3 position{0};
  engine::Vec3 cameraRotation{0};
  std::string atlas;
  std::string spriteName;

  void Fields(engine::FieldVisitor& v) {
    v("world", world);
    v("key", key);
    v("position", position);
    v("cameraRotation", cameraRotation);
    v("atlas", atlas);
    v("spriteName", spriteName);
  }
};

/// One tab of the fast-travel window.
class WolrdContainers {
 public:
  std::string localizationName = "Cl_0";
  /// Keys of the teleport points listed, in display order.
  std::vector<std::int32_t> indexestp;
  void Fields(engine::FieldVisitor& v) {
    v("localizationName", localizationName);
    v("indexestp", indexestp);
  }
};

/// The worlds, teleport points, shared scene names and travel tabs.
class WorldsData {
 public:
  std::vector<::TeleportPointData> TeleportPointData;
  std::vector<WorldBuild> worldBuilds;
  /// 0 disconnect, 1 entry and login, 2 lobby and character creation.
  std::vector<std::string> sharedScenePool;
  std::vector<WolrdContainers> wolrdContainers;

  /// The world of that number; none outside the list.
  const WorldBuild* GetWorld(int world) const;
  /// The first point with that key; the first point of all when none has it (none for an empty list).
  const ::TeleportPointData* GetTeleportPoint(int key) const;

  void Fields(engine::FieldVisitor& v) {
    v("TeleportPointData", TeleportPointData);
    v("worldBuilds", worldBuilds);
    v("sharedScenePool", sharedScenePool);
    v("wolrdContainers", wolrdContainers);
  }
};
