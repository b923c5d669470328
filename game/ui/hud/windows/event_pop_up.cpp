/*
 * Plays queued banners one after another. OpenView adds to the queue and starts a slide if none is
 * running; LateUpdate then takes the front banner through its line-by-line fade-in, the shared
 * fade-out and a last step that removes it and starts the next or closes the window. `pushed`
 * tells that a slide is running, and LateUpdate does nothing without it.
 */
#include "game/ui/hud/windows/event_pop_up.hpp"

#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/widgets/label.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"

TARNMAIN_COMPONENT(EventPopUp);

void EventPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("uILabels", uILabels);
}

UIWindow* EventPopUp::Open() {
  for (int line = 0; line < static_cast<int>(uILabels.size()); ++line) SetLineAlpha(line, 0);
  return UIWindow::Open();
}

UIWindow* EventPopUp::Close() {
  // Run from a copy, then cleared, in that order: a banner the action queues is closed with this one.
  auto closed = ClosedEvp;
  closed();
  pushed = false;
  ClosedEvp = nullptr;
  open = false;
  eventContainers.clear();
  return UIWindow::Close();
}

void EventPopUp::OpenView(const std::string& tittle, const std::string& descA, const std::string& descB, bool) {
  eventContainers.emplace_back(false, std::vector<std::string>{tittle, descA, descB});
  open = true;
  // A full timer makes the running step finish at the next LateUpdate; the steps after it keep
  // their length. When nothing is showing, PrepareSlide sets the timer back to 0.
  currentTime = previewTime;
  if (!pushed) {
    PrepareSlide();
    pushed = true;
  }
}

void EventPopUp::SetLineAlpha(int line, float alpha) {
  if (line >= 0 && line < static_cast<int>(uILabels.size()) && uILabels[line]) uILabels[line]->SetAlpha(alpha);
}

void EventPopUp::PrepareSlide() {
  forward = true;
  final = false;
  currentTime = 0;
  indexlabel = 0;
  float speed = PlayerEntity::LocalConfig ? PlayerEntity::LocalConfig->TimeTextSpeed : 0.2f;
  // At a speed of 0.2 a step lasts 1 + 4 * 0.2 = 1.8 seconds, so with three labels a banner takes
  // 5.4 to appear and 1.8 to fade.
  previewTime = 1 + 4 * speed;
  if (eventContainers.empty()) return;
  const auto& lines = eventContainers.front().text;
  for (std::size_t i = 0; i < lines.size() && i < uILabels.size(); ++i)
    if (uILabels[i]) uILabels[i]->SetText(lines[i]);
}

void EventPopUp::LateUpdate() {
  if (!pushed) return;
  int lines = static_cast<int>(uILabels.size());
  if (final) {
    // The finished banner must go before PrepareSlide, which takes its text from the front of the
    // queue.
    if (!eventContainers.empty()) eventContainers.erase(eventContainers.begin());
    if (eventContainers.empty())
      Close();
    else
      PrepareSlide();
    return;
  }
  float dt = engine::Time::DeltaTime();
  if (forward) {
    SetLineAlpha(indexlabel, engine::Lerp(0.0f, 1.0f, previewTime > 0 ? currentTime / previewTime : 1.0f));
    currentTime += dt;
    if (currentTime >= previewTime) {
      if (indexlabel + 1 < lines) {
        ++indexlabel;
      } else {
        forward = false;
      }
      currentTime = 0;
    }
    return;
  }
  currentTime += dt;
  float alpha = engine::Lerp(1.0f, 0.0f, previewTime > 0 ? currentTime / previewTime : 1.0f);
  for (int line = 0; line < lines; ++line) SetLineAlpha(line, alpha);
  if (currentTime >= previewTime) {
    final = true;
    currentTime = 0;
  }
}
