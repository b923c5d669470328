#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/app/singleton.hpp"

class InteractiveBox;
class InteractiveBoxContainer;
class InteractiveLoot;
class WorldOfBox;

/// Streams chests and loot pickups of a world's box layout around a transform: a place comes out of the pool once
/// the transform is within `enableDistance` of it and goes back beyond `disableDistance`; between the two nothing
/// changes. Chest places remember, with the character, that they were opened.
class BoxPlacer : public Singleton<BoxPlacer> {
 public:
  /// Squared distances, about 17000 and 18494 units.
  static constexpr float kEnableDistance = 289011104.0f;
  static constexpr float kDisableDistance = 342011104.0f;

  const WorldOfBox* worldOfBox = nullptr;
  /// Pool ids of the chest and pickup templates.
  int prefabB = -1;
  int prefabL = -1;
  engine::Ref<engine::Object> trackingTransform;
  /// Per place: its position, whether it is handled, the chest or pickup out for it, and whether it is a chest.
  std::vector<engine::Vec3> pos;
  std::vector<bool> spawned;
  std::vector<engine::Ref<InteractiveBox>> ibs;
  std::vector<engine::Ref<InteractiveLoot>> ils;
  std::vector<bool> isBox;
  /// Placement is running.
  bool sysEnable = false;
  float enableDistance = kEnableDistance;
  float disableDistance = kDisableDistance;

  /// Stores the layout (none for an empty one) and the chest and pickup pool ids; builds its tables.
  BoxPlacer* Init(const WorldOfBox* layout, int chestTemplate, int lootTemplate);
  /// Starts streaming around that transform.
  void SetTransform(engine::Object* tracked);
  /// Stops streaming; nothing is taken back.
  void ShutDown();
  /// Saves the chest place of that key as opened.
  void Used(const std::string& id);
  bool CheckUseById(const std::string& id) const;
  /// Takes every chest and pickup of the tables back to the pool and forgets the tables.
  void MoveAllInPool();

  void FixedUpdate() override;

 private:
  const InteractiveBoxContainer& Place(int index) const;
  int PlaceCount() const { return static_cast<int>(pos.size()); }
  void AddPlace(int index);
  void RemovePlace(int index);
};
