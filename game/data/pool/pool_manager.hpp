#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/life.hpp"

class SubjectEntity;
class SubjectEntityStorage;

/// A first-in first-out queue of idle objects in memory it keeps: objects are taken from the front and returned to
/// the back over and over, which a double-ended queue pays for with a block of memory every few dozen turns.
class IdleQueue {
 public:
  bool empty() const { return head_ == items_.size(); }
  std::size_t size() const { return items_.size() - head_; }
  const engine::Ref<SubjectEntity>& front() const { return items_[head_]; }
  void push_back(engine::Ref<SubjectEntity> item) { items_.push_back(std::move(item)); }
  void pop_front() {
    items_[head_++] = engine::Ref<SubjectEntity>();
    // The taken front is given back to the room once it is half of it, so a queue that never empties keeps its size.
    if (head_ == items_.size()) {
      items_.clear();
      head_ = 0;
    } else if (head_ * 2 >= items_.size()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }
  auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  auto end() const { return items_.end(); }

 private:
  std::vector<engine::Ref<SubjectEntity>> items_;
  std::size_t head_ = 0;
};

/// The idle pooled objects, one first-in first-out queue per pool id.
class PoolManager {
 public:
  explicit PoolManager(std::shared_ptr<SubjectEntityStorage> storage) : assetPoolObjectsStorage(std::move(storage)) {}

  std::shared_ptr<SubjectEntityStorage> assetPoolObjectsStorage;
  /// Idle objects per pool id; a queue exists from the first return of its id.
  std::map<int, IdleQueue> poolObjects;

  /// The oldest idle object of the id, or a new copy of its template; none when the template cannot be made.
  SubjectEntity* GetSubjectEntity(int id);
  /// Queues an idle object under its id; false when it is already idle.
  bool ReturnPool(SubjectEntity& subject);
  /// Destroys every idle object and forgets every queue.
  void ClearPool();
};
