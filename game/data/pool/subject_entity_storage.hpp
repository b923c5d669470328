#pragma once
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

class SubjectEntity;

/// The table of pooled object templates: entry i is the template path of pool id i.
class SubjectEntityStorage {
 public:
  std::vector<std::string> ObjectPathes;

  /// A new copy of the template of that pool id, detached; none (logged) when the id or the template is bad.
  SubjectEntity* GetItem(int id) const;

  void Fields(engine::FieldVisitor& v) { v("ObjectPathes", ObjectPathes); }
};
