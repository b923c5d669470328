/*
 * Hands the settings of a world to a field visitor and looks up worlds by number and teleport
 * points by key. Both lookups return pointers into the vectors of WorldsData, which stop being
 * valid once those vectors grow or are reloaded.
 */
#include "game/data/world/worlds_data.hpp"

void WorldBuild::Fields(engine::FieldVisitor& v) {
  v("MasterScene", MasterScene);
  v("needSaveMapProgress", needSaveMapProgress);
  v("trackEntities", trackEntities);
  v("sceneBuildEntities", sceneBuildEntities);
  v("trackBoxes", trackBoxes);
  v("sceneBuildBoxes", sceneBuildBoxes);
  v("soundKeyGlobal", soundKeyGlobal);
  v("getStatusDeath", getStatusDeath);
  v("mpgEnabled", mpgEnabled);
  v("MapGridPlacer", MapGridPlacer);
  v("fogEnabled", fogEnabled);
  v("GlobalFogMaster", GlobalFogMaster);
  v("checkPointsEnabled", checkPointsEnabled);
  v("authorCheckPoint", authorCheckPoint);
  v("ambientSoundEnabled", ambientSoundEnabled);
  v("SfxA", SfxA);
  v("tutorialStructGOEnabled", tutorialStructGOEnabled);
  v("tutorPass", tutorPass);
  v("entityEntry", entityEntry);
  v("supportMultyPlayer", supportMultyPlayer);
  v("pointsForPlayerJoin", pointsForPlayerJoin);
  v("sceneConfigRenderSettings", sceneConfigRenderSettings);
}

const WorldBuild* WorldsData::GetWorld(int world) const {
  if (world < 0 || world >= static_cast<int>(worldBuilds.size())) return nullptr;
  return &worldBuilds[world];
}

// An unknown key still gives a place to go: with points 4, 7 and 9, key 5 yields point 4. Callers
// that must know whether the key exists have to compare it with the key of the result.
const ::TeleportPointData* WorldsData::GetTeleportPoint(int key) const {
  for (auto& point : TeleportPointData)
    if (point.key == key) return &point;
  return TeleportPointData.empty() ? nullptr : &TeleportPointData.front();
}
