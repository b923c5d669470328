#pragma once
#include <string>

#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
class ProgressBar;
}  // namespace engine

/// The start-up's loading bar (window 37): steps done of steps expected, and the text of the last step. The bar
/// glides toward its value each frame.
///
/// Authored fields: "progressView", "lastProg".
class LoadingProgress : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Update() override;
  /// Starts again at 0 of `full` steps.
  void Init(int full);
  /// One step more, with its text.
  void Push(const std::string& latProg);

  float progA = 0;
  float progB = 1;
  engine::Ref<engine::ProgressBar> progressView;
  engine::Ref<engine::Label> lastProg;
};
