#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "game/app/singleton.hpp"
#include "game/data/items/item_container.hpp"

class CharacterEntity;
class CharacterWrapperData;
class SkinComponent;
class SkinWearObject;

/// The registry of live character entities by GUID: creation, removal, look-up, the frame and physics-step passes,
/// and one verb per thing that can happen to an entity known only by its GUID. A verb with a GUID that is not
/// registered does nothing (and returns none).
class EntityManager : public Singleton<EntityManager> {
 public:
  /// The side of the local player: 0, or 2 while invading.
  static inline int PlayerTeam = 0;

  /// Get-or-create of an entity of kind T under the GUID, then the look of the record.
  template <class T>
  T* CreateControlledEntities(const std::string& guid, std::shared_ptr<CharacterWrapperData> look, bool flag) {
    return dynamic_cast<T*>(CreateControlledEntity(guid, std::move(look), flag));
  }
  /// An NPC of kind T from its template; none when the made entity is not a T.
  template <class T>
  T* CreateNPC(const std::string& key, int team, bool wantBrain, bool rewarded, engine::Vec3 position,
               engine::Vec3 euler, bool canbemulty, bool reqSync) {
    return dynamic_cast<T*>(CreateNPCEntity(key, team, wantBrain, rewarded, position, euler, canbemulty, reqSync));
  }
  /// Removes and destroys the entity.
  void RemoveControlledEntity(const std::string& guid);
  CharacterEntity* GetCharacterEntity(const std::string& guid);
  bool ENTITY_EXIST(const std::string& guid);
  SkinComponent* GetSkinComponent(const std::string& guid);
  /// (0, 0, 0) when the GUID is not registered.
  engine::Vec3 GetCharacterEntityPosition(const std::string& guid);

  void SetWeapon(const std::string& guid, std::uint32_t id, int state, bool ignoreAnimator);
  void SetWeaponState(const std::string& guid, std::uint32_t id, int state);
  void SetCheckMetaId(const std::string& guid, std::uint32_t id);
  /// Puts a wear piece on and returns it; a shield also becomes the entity's shield record.
  SkinWearObject* SetWear(const std::string& guid, std::uint32_t id, int state, bool setbonus);
  void SetWearState(const std::string& guid, int slot, int state);
  void UnEquipWeapon(const std::string& guid);
  void UnEquipWear(const std::string& guid, int slotIndex);
  /// An owned synchronised entity publishes its defence.
  void SendDefence(const std::string& guid);
  /// The entity casts the consumable's spell and reports through `callback` whether the use succeeded.
  void UsedConsume(const std::string& guid, engine::Action<bool> callback, ItemRef item, int lvl);
  void ExecuteSpell(const std::string& guid, int id, float cspeed, int lvl);

 private:
  CharacterEntity* CreateControlledEntity(const std::string& guid, std::shared_ptr<CharacterWrapperData> look,
                                          bool flag);
  CharacterEntity* CreateNPCEntity(const std::string& key, int team, bool wantBrain, bool rewarded,
                                   engine::Vec3 position, engine::Vec3 euler, bool canbemulty, bool reqSync);
};
