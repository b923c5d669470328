#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A mob's hate list: attacker GUIDs and hate points, in list order. Beside each entry it keeps a short hash of its
/// GUID, so that finding a GUID reads the small array of hashes and the name of the one that matches, not the name
/// of every attacker on the list: in a crowd a list holds every enemy in range, and its names lie apart on the heap.
class HateList {
 public:
  using Entry = std::pair<std::string, int>;
  using const_iterator = std::vector<Entry>::const_iterator;

  HateList() = default;
  HateList(std::initializer_list<Entry> entries) : HateList(std::vector<Entry>(entries)) {}
  explicit HateList(std::vector<Entry> entries) : entries_(std::move(entries)) {
    keys_.reserve(entries_.size());
    for (const Entry& entry : entries_) keys_.push_back(Key(entry.first));
  }
  HateList& operator=(std::vector<Entry> entries) { return *this = HateList(std::move(entries)); }
  HateList& operator=(std::initializer_list<Entry> entries) { return *this = HateList(entries); }

  /// The place of the first entry of `guid`, or -1.
  int Find(std::string_view guid) const {
    std::uint32_t key = Key(guid);
    for (std::size_t i = 0; i < keys_.size(); ++i)
      if (keys_[i] == key && entries_[i].first == guid) return static_cast<int>(i);
    return -1;
  }
  void Add(std::string guid, int points) {
    keys_.push_back(Key(guid));
    entries_.emplace_back(std::move(guid), points);
  }
  void Erase(std::size_t index) {
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  void Clear() {
    keys_.clear();
    entries_.clear();
  }
  /// The entry at `index` taken out and put in at `at`, no later than it, the entries between moving back by one.
  void MoveUp(std::size_t index, std::size_t at) {
    auto move = [index, at](auto& list) {
      auto begin = list.begin();
      std::rotate(begin + static_cast<std::ptrdiff_t>(at), begin + static_cast<std::ptrdiff_t>(index),
                  begin + static_cast<std::ptrdiff_t>(index) + 1);
    };
    move(entries_);
    move(keys_);
  }
  /// The points of an entry, which its place on the list does not follow.
  int& Points(std::size_t index) { return entries_[index].second; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Entry& operator[](std::size_t index) const { return entries_[index]; }
  const Entry& front() const { return entries_.front(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const std::vector<Entry>& Entries() const { return entries_; }

  bool operator==(const HateList& other) const { return entries_ == other.entries_; }
  bool operator==(const std::vector<Entry>& entries) const { return entries_ == entries; }

 private:
  static std::uint32_t Key(std::string_view guid) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(guid));
  }

  std::vector<Entry> entries_;
  /// Side by side with `entries_`: each one's GUID's `Key`.
  std::vector<std::uint32_t> keys_;
};
