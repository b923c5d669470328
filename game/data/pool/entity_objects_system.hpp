#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/life.hpp"
#include "game/app/singleton.hpp"
#include "game/data/pool/pool_manager.hpp"

class HairStorage;
class MetaHair;
class MetaItemObject;
class MetaItemStorage;
class MetaSpecialObject;
class MetaSpell;
class SpecialStorage;
class SpellsStorage;
class SubjectEntity;
class SubjectEntityStorage;

/// The object pool of scene objects that come and go during play, and the catalog look-ups the game needs. Idle
/// objects wait, inactive, under this singleton's object.
class EntityObjectsSystem : public Singleton<EntityObjectsSystem> {
 public:
  std::shared_ptr<::HairStorage> hairstorage;
  std::shared_ptr<::SubjectEntityStorage> itemObjectsStorage;
  std::shared_ptr<::MetaItemStorage> metaItemStorage;
  std::unique_ptr<::PoolManager> PoolManager;
  std::shared_ptr<::SpecialStorage> specialStorage;
  std::shared_ptr<::SpellsStorage> spellStorage;
  /// Objects handed out that go back to the pool when it is cleared (loot piles and chests register themselves).
  std::vector<engine::Ref<SubjectEntity>> returnOnClear;

  /// Binds the catalogs of the loaded content and makes the pool over the template table.
  void Init();

  /// The first definition in catalog order with that id; none when there is none.
  std::shared_ptr<MetaItemObject> GetMetaItem(std::uint32_t id) const;
  /// The spell of that id (its index); none for an id outside the catalog.
  std::shared_ptr<MetaSpell> GetMetaSpell(int id) const;
  /// The hair of that index; none outside the catalog.
  std::shared_ptr<MetaHair> GetMetaHair(int id) const;
  std::vector<std::shared_ptr<MetaHair>> GetGenderMetaHairs(int gender) const;
  std::shared_ptr<MetaSpecialObject> GetMetaSpecialObject(int id) const;
  std::vector<std::shared_ptr<MetaSpecialObject>> GetGenderMetaSpecialObjects(int specialSlot, int gender) const;
  int HairCount() const;
  int SpecialCount() const;

  /// An object of that pool id: the oldest idle one, else a new copy of the template. It comes detached and in the
  /// active state it was left in; the caller places, parents and enables it. None when the template cannot be made.
  SubjectEntity* Pop(int id);
  /// Gives an object back: `Disable`, then into the queue of its id, under the pool's object. A second return of an
  /// idle object does nothing.
  void ReturnToPool(SubjectEntity* subject);
  /// Remembers a handed-out object that must come back when the pool is cleared.
  void AddSObj(SubjectEntity* subject);
  /// Takes the registered objects back, destroys every idle object and forgets every queue.
  void ClearPool();
};
