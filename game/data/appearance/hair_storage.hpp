#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

/// One hair style.
class MetaHair {
 public:
  MetaHair() = default;
  MetaHair(std::int32_t id, std::int32_t gender) : Gender(gender), ID(id) {}

  /// Sprite atlas of the icon.
  std::string Atlas;
  std::int32_t Gender = 0;
  std::string IconName;
  /// Equal to the record's index in the catalog.
  std::int32_t ID = 0;
  /// Pool id of the hair object.
  std::int32_t TemplateID = 0;

  void Fields(engine::FieldVisitor& v) {
    v("Atlas", Atlas);
    v("Gender", Gender);
    v("IconName", IconName);
    v("ID", ID);
    v("TemplateID", TemplateID);
  }
};

/// The hair catalog.
class HairStorage {
 public:
  std::vector<std::shared_ptr<MetaHair>> Hairs;
  void Fields(engine::FieldVisitor& v) { v("Hairs", Hairs); }
};
