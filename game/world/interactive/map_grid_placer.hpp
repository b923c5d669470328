#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

/// The scene's map-grid prop streamer: zones of props taken from its pool as the camera's streaming sphere passes.
/// Instances are never destroyed; they move between the zones' active queues and the per-template pools.
///
/// Authored fields: "prefabList", "containers", "newParent".
class MapGridPlacer : public engine::Component {
 public:
  /// One zone: parallel lists of template index, position, rotation and local scale.
  class ZoneContainer {
   public:
    std::vector<std::int32_t> PrefabIndex;
    std::vector<engine::Vec3> P;
    std::vector<engine::Quat> R;
    std::vector<engine::Vec3> S;
    void Fields(engine::FieldVisitor& v);
  };
  /// One placed instance and its template index.
  struct SceneObj {
    int index = 0;
    engine::Ref<engine::Object> link;
  };

  /// Prop templates; a template index is a position here.
  std::vector<std::string> prefabList;
  /// One zone per key, the key being the position here.
  std::vector<ZoneContainer> containers;
  engine::Ref<engine::Object> newParent;
  std::map<int, std::deque<SceneObj>> activePair;
  std::map<int, std::deque<SceneObj>> poolPair;

  using engine::Component::GetObject;
  void Fields(engine::FieldVisitor& v) override;
  /// Puts out one pooled object per entry of that zone, at the zone's stored places.
  void Enable(int zone);
  /// Returns every object the zone has out to the pool.
  void Disable(int zone);
  /// One instance of template `key`, recorded for zone `zoneKey`; its link is none when the template cannot be made.
  SceneObj GetObject(int key, int zoneKey);
  void ReturnObject(SceneObj so);
};
