#pragma once
#include <deque>
#include <map>
#include <memory>

#include "engine/core/life.hpp"

class SubjectEntity;
class SubjectEntityStorage;

/// The idle pooled objects, one first-in first-out queue per pool id.
class PoolManager {
 public:
  explicit PoolManager(std::shared_ptr<SubjectEntityStorage> storage) : assetPoolObjectsStorage(std::move(storage)) {}

  std::shared_ptr<SubjectEntityStorage> assetPoolObjectsStorage;
  /// Idle objects per pool id; a queue exists from the first return of its id.
  std::map<int, std::deque<engine::Ref<SubjectEntity>>> poolObjects;

  /// The oldest idle object of the id, or a new copy of its template; none when the template cannot be made.
  SubjectEntity* GetSubjectEntity(int id);
  /// Queues an idle object under its id; false when it is already idle.
  bool ReturnPool(SubjectEntity& subject);
  /// Destroys every idle object and forgets every queue.
  void ClearPool();
};
