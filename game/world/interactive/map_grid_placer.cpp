/*
 * Places the props of map zones and recycles them through pools. Enable takes a prop per listed
 * template from the pool, or instantiates one, and records it as active for the zone; Disable
 * switches those props off and returns them. Pools are keyed by template, not zone, so one zone's
 * props can serve another.
 */
#include "game/world/interactive/map_grid_placer.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"

void MapGridPlacer::ZoneContainer::Fields(engine::FieldVisitor& v) {
  v("PrefabIndex", PrefabIndex);
  v("P", P);
  v("R", R);
  v("S", S);
}

void MapGridPlacer::Fields(engine::FieldVisitor& v) {
  v("prefabList", prefabList);
  v("containers", containers);
  v("newParent", newParent);
}

void MapGridPlacer::Enable(int zone) {
  if (zone < 0 || zone >= static_cast<int>(containers.size())) return;
  const auto& lists = containers[zone];
  for (std::size_t i = 0; i < lists.PrefabIndex.size(); ++i) {
    auto placed = GetObject(lists.PrefabIndex[i], zone);
    auto* object = placed.link.Get();
    if (!object) continue;
    // PrefabIndex leads; a shorter transform list leaves the remaining props' values untouched, so
    // a reused prop keeps its earlier ones.
    if (i < lists.P.size()) object->SetPosition(lists.P[i]);
    if (i < lists.R.size()) object->SetRotation(lists.R[i]);
    if (i < lists.S.size()) object->SetLocalScale(lists.S[i]);
  }
}

void MapGridPlacer::Disable(int zone) {
  auto found = activePair.find(zone);
  if (found == activePair.end()) return;
  while (!found->second.empty()) {
    // Copied before the pop, which destroys the queue's own entry.
    SceneObj so = found->second.front();
    found->second.pop_front();
    ReturnObject(so);
  }
}

MapGridPlacer::SceneObj MapGridPlacer::GetObject(int key, int zoneKey) {
  SceneObj so;
  so.index = key;
  auto& pool = poolPair[key];
  // Pooled entries whose object is gone are dropped until a live one turns up or the pool is
  // empty.
  while (!pool.empty() && !so.link) {
    so = pool.front();
    pool.pop_front();
  }
  if (auto* reused = so.link.Get()) {
    reused->SetActive(true);
  } else if (key >= 0 && key < static_cast<int>(prefabList.size())) {
    so.link.Reset(engine::Templates::Instantiate(prefabList[key], newParent.Get()));
  } else {
    engine::Log::Error("The zone {} of {} names the prop template {}, which the list lacks", zoneKey,
                       GetObject().Path(), key);
  }
  activePair[zoneKey].push_back(so);
  return so;
}

void MapGridPlacer::ReturnObject(SceneObj so) {
  poolPair[so.index].push_back(so);
  if (auto* object = so.link.Get()) object->SetActive(false);
}

TARNMAIN_COMPONENT(MapGridPlacer);
