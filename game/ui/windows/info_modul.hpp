#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class Label;
class Widget;
}  // namespace engine

/// A block of labels filled from a list of texts: label k shows text k, or "-" past the list's end.
///
/// Authored fields: "optionalLabel", "thisWidget" (the block's widget; the widget on the block's own object when
/// left out).
class InfoModul : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void SetsInfo(const std::vector<std::string>& info);
  /// Shows (1) or hides (0) the whole block.
  void SetAlphaWidget(float alpha);

  std::vector<engine::Ref<engine::Label>> optionalLabel;
  engine::Ref<engine::Widget> thisWidget;
};
