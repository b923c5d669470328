#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

/// The lines of one quest option of an NPC.
class DialStore {
 public:
  DialStore() = default;
  explicit DialStore(std::vector<std::string> lines) : texts(std::move(lines)) {}
  /// Localisation keys of the option's lines.
  std::vector<std::string> texts;
  void Fields(engine::FieldVisitor& v) { v("texts", texts); }
};

/// One set of quests an NPC service offers, and what it says about them.
class QuestPool {
 public:
  /// Keys of the lines said before the offer.
  std::vector<std::string> beginMessages;
  /// The quest ids offered, one per option.
  std::vector<std::int32_t> availquests = {4, 5, 6};
  /// The key of each option's label, in `availquests` order.
  std::vector<std::string> namess = {"qOpt0", "qOpt1", "qOpt2"};
  /// The lines of each option, in `availquests` order.
  std::vector<DialStore> dialStores;
  /// Not read.
  std::vector<std::int32_t> questActiveCompletedConflicts;

  void Fields(engine::FieldVisitor& v) {
    v("beginMessages", beginMessages);
    v("availquests", availquests);
    v("namess", namess);
    v("dialStores", dialStores);
    v("questActiveCompletedConflicts", questActiveCompletedConflicts);
  }
};
