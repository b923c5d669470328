#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

/// One special head piece (a beard, a scar, horns...).
class MetaSpecialObject {
 public:
  MetaSpecialObject() = default;
  MetaSpecialObject(std::int32_t id, std::int32_t gender) : Gender(gender), ID(id) {}

  std::string Atlas;
  std::int32_t Gender = 0;
  std::string IconName;
  /// Equal to the record's index in the catalog.
  std::int32_t ID = 0;
  /// Pool id of the piece.
  std::int32_t TemplateID = 0;
  /// Which of the two special places it fits.
  std::int32_t Slot = 0;

  void Fields(engine::FieldVisitor& v) {
    v("Atlas", Atlas);
    v("Gender", Gender);
    v("IconName", IconName);
    v("ID", ID);
    v("TemplateID", TemplateID);
    v("Slot", Slot);
  }
};

/// The special-object catalog.
class SpecialStorage {
 public:
  std::vector<std::shared_ptr<MetaSpecialObject>> SpecialObjects;
  void Fields(engine::FieldVisitor& v) { v("SpecialObjects", SpecialObjects); }
};
