#pragma once
#include <vector>

namespace engine {

/// A list for one walk that may be re-entered (what it calls may walk again), in the memory kept from the walks
/// before: it takes what `kept` holds, contents included, and when it ends it gives `kept` its memory back, emptied,
/// unless a walk reached from inside it left `kept` a larger one. So a steady walk allocates nothing.
template <class T>
class BorrowedList {
 public:
  explicit BorrowedList(std::vector<T>& kept) : kept_(kept) { list_.swap(kept); }
  ~BorrowedList() {
    list_.clear();
    if (kept_.capacity() < list_.capacity()) kept_.swap(list_);
  }
  BorrowedList(const BorrowedList&) = delete;
  BorrowedList& operator=(const BorrowedList&) = delete;

  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  std::vector<T>& kept_;
  std::vector<T> list_;
};

}  // namespace engine
