#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class Label;
}

/// A row of labels filled from a list of texts: label k shows text k, or "-" past the list's end.
///
/// Authored field: "labels".
class InfoModul : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void SetsInfo(const std::vector<std::string>& info);

  std::vector<engine::Ref<engine::Label>> labels;
};
