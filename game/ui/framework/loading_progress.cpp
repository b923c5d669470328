/*
 * Init and Push only set the step counts; Update then eases the bar toward their ratio frame by
 * frame.
 */
#include "game/ui/framework/loading_progress.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"

void LoadingProgress::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("progressView", progressView);
  v("lastProg", lastProg);
}

void LoadingProgress::Init(int full) {
  progA = 0;
  progB = static_cast<float>(full);
}

void LoadingProgress::Push(const std::string& latProg) {
  progA += 1;
  if (lastProg) lastProg->SetText(latProg);
}

void LoadingProgress::Update() {
  auto* bar = progressView.Get();
  if (!bar || progB <= 0) return;
  float value = bar->Value();
  // At 4 of 8 steps with the bar at 0.1, a 0.05 s frame adds 0.02. The cap at 1 keeps a long frame
  // from overshooting.
  value += (progA / progB - value) * std::min(1.0f, engine::Time::DeltaTime());
  bar->SetValueWithoutNotify(value);
}

TARNMAIN_COMPONENT(LoadingProgress);
