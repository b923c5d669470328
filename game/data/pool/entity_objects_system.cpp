/*
 * Answers catalog look-ups and runs the pool of scene objects on top of PoolManager. Init binds
 * the catalogs; while one is unbound, its look-ups give none, an empty list or a zero count. An
 * object leaves through Pop and comes back through ReturnToPool, or through ClearPool when AddSObj
 * has registered it. The idle mark on the object, shared with PoolManager, keeps it from being
 * queued twice.
 */
#include "game/data/pool/entity_objects_system.hpp"

#include "engine/assets/resources.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/appearance/hair_storage.hpp"
#include "game/data/appearance/special_storage.hpp"
#include "game/data/items/meta_item_storage.hpp"
#include "game/data/pool/subject_entity.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/spells/spells_storage.hpp"

void EntityObjectsSystem::Init() {
  hairstorage = AppHelper::HairStorage();
  itemObjectsStorage = AppHelper::SubjectEntityStorage();
  metaItemStorage = AppHelper::MetaItemStorage();
  specialStorage = AppHelper::SpecialStorage();
  spellStorage = AppHelper::SpellsStorage();
  // Must follow the binding of the template table, because the manager keeps its own pointer to
  // it.
  PoolManager = std::make_unique<::PoolManager>(itemObjectsStorage);
}

std::shared_ptr<MetaItemObject> EntityObjectsSystem::GetMetaItem(std::uint32_t id) const {
  if (!metaItemStorage) return nullptr;
  // Item ids are matched by value, so this walks the list, while spells, hairs and special objects
  // use their id as the index.
  for (auto& item : metaItemStorage->Items)
    if (item && item->MetaID == id) return item;
  return nullptr;
}

std::shared_ptr<MetaSpell> EntityObjectsSystem::GetMetaSpell(int id) const {
  if (id < 0 || !spellStorage || id >= static_cast<int>(spellStorage->Spells.size())) return nullptr;
  return spellStorage->Spells[id];
}

std::shared_ptr<MetaHair> EntityObjectsSystem::GetMetaHair(int id) const {
  if (id < 0 || !hairstorage || id >= static_cast<int>(hairstorage->Hairs.size())) return nullptr;
  return hairstorage->Hairs[id];
}

// A position in the returned list is not an id for GetMetaHair, because hairs of another gender
// are left out.
std::vector<std::shared_ptr<MetaHair>> EntityObjectsSystem::GetGenderMetaHairs(int gender) const {
  std::vector<std::shared_ptr<MetaHair>> found;
  if (hairstorage)
    for (auto& hair : hairstorage->Hairs)
      if (hair && hair->Gender == gender) found.push_back(hair);
  return found;
}

std::shared_ptr<MetaSpecialObject> EntityObjectsSystem::GetMetaSpecialObject(int id) const {
  if (id < 0 || !specialStorage || id >= static_cast<int>(specialStorage->SpecialObjects.size())) return nullptr;
  return specialStorage->SpecialObjects[id];
}

std::vector<std::shared_ptr<MetaSpecialObject>> EntityObjectsSystem::GetGenderMetaSpecialObjects(int specialSlot,
                                                                                                 int gender) const {
  std::vector<std::shared_ptr<MetaSpecialObject>> found;
  if (specialStorage)
    for (auto& special : specialStorage->SpecialObjects)
      if (special && special->Gender == gender && special->Slot == specialSlot) found.push_back(special);
  return found;
}

int EntityObjectsSystem::HairCount() const { return hairstorage ? static_cast<int>(hairstorage->Hairs.size()) : 0; }

int EntityObjectsSystem::SpecialCount() const {
  return specialStorage ? static_cast<int>(specialStorage->SpecialObjects.size()) : 0;
}

SubjectEntity* EntityObjectsSystem::Pop(int id) {
  // Made on demand with the template table bound at that moment. Without a table, only idle
  // objects can be handed out.
  if (!PoolManager) PoolManager = std::make_unique<::PoolManager>(itemObjectsStorage);
  SubjectEntity* subject = PoolManager->GetSubjectEntity(id);
  if (subject) subject->GetObject().SetParent(nullptr);
  return subject;
}

void EntityObjectsSystem::ReturnToPool(SubjectEntity* subject) {
  if (!subject || subject->GetObject().IsDestroyed()) return;
  if (!PoolManager) PoolManager = std::make_unique<::PoolManager>(itemObjectsStorage);
  // Tested before Disable, so a second return does not run a subclass's reset again.
  if (subject->idle_) return;
  subject->Disable();
  PoolManager->ReturnPool(*subject);
  subject->GetObject().SetParent(&GetObject());
}

void EntityObjectsSystem::AddSObj(SubjectEntity* subject) {
  // Registering twice is harmless, since ClearPool skips an object that is already idle.
  if (subject) returnOnClear.emplace_back(subject);
}

void EntityObjectsSystem::ClearPool() {
  if (!PoolManager) PoolManager = std::make_unique<::PoolManager>(itemObjectsStorage);
  for (auto& handle : returnOnClear) {
    SubjectEntity* subject = handle.Get();
    // Registered twice, already idle, or gone with its scene: each object is queued once at most.
    if (!subject || subject->GetObject().IsDestroyed() || subject->idle_) continue;
    // Unlike in ReturnToPool, the object is not moved under the pool's object, because the queues
    // are emptied and their objects destroyed just below.
    subject->Disable();
    PoolManager->ReturnPool(*subject);
  }
  returnOnClear.clear();
  // Has to run after the loop, so that the registered objects are destroyed along with the idle
  // ones. Objects still handed out and never registered are left alone.
  PoolManager->ClearPool();
  engine::Resources::UnloadUnused();
}

TARNMAIN_COMPONENT(EntityObjectsSystem);
