/*
 * Keeps idle objects in one queue per pool id and turns to the template table when a queue has
 * none to give. The idle mark is set on entry and cleared on exit, so an object waits in one queue
 * at most.
 */
#include "game/data/pool/pool_manager.hpp"

#include "game/data/pool/subject_entity.hpp"
#include "game/data/pool/subject_entity_storage.hpp"

SubjectEntity* PoolManager::GetSubjectEntity(int id) {
  auto found = poolObjects.find(id);
  if (found != poolObjects.end()) {
    auto& queue = found->second;
    while (!queue.empty()) {
      SubjectEntity* subject = queue.front().Get();
      queue.pop_front();
      // An idle object may have been destroyed meanwhile (by a scene that owned it); the next one serves.
      if (subject && !subject->GetObject().IsDestroyed()) {
        subject->idle_ = false;
        return subject;
      }
    }
  }
  return assetPoolObjectsStorage ? assetPoolObjectsStorage->GetItem(id) : nullptr;
}

bool PoolManager::ReturnPool(SubjectEntity& subject) {
  if (subject.idle_) return false;
  subject.idle_ = true;
  // The object's own ID picks the queue, so changing it while the object is out would make it
  // serve requests for another template.
  poolObjects[subject.ID].push_back(engine::Ref<SubjectEntity>(&subject));
  return true;
}

void PoolManager::ClearPool() {
  for (auto& [id, queue] : poolObjects) {
    for (auto& handle : queue) {
      if (SubjectEntity* subject = handle.Get(); subject && !subject->GetObject().IsDestroyed()) {
        engine::Object::Destroy(&subject->GetObject());
      }
    }
  }
  poolObjects.clear();
}
