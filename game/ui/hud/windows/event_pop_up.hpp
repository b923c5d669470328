#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
}

/// The event banners (window 39): level up, quest steps, siege results. Banners queue; the showing one fades its
/// lines in one by one, then fades out together, each step lasting 1 + 4 x the player's text speed seconds. A banner
/// queued while another shows ends the running step at once. Closing runs `ClosedEvp` once and drops the queue.
///
/// Authored fields: "uILabels" (the banner's lines: title, first and second description).
class EventPopUp : public UIWindow {
 public:
  /// One queued banner.
  struct EventContainer {
    EventContainer(bool prior, std::vector<std::string> lines) : text(std::move(lines)), prior(prior) {}
    std::vector<std::string> text;
    bool prior = false;
  };

  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void LateUpdate() override;

  /// Queues a banner of three lines; `prior` changes nothing.
  void OpenView(const std::string& tittle, const std::string& descA, const std::string& descB, bool prior);

  /// Runs once when the banner window closes.
  engine::Action<> ClosedEvp;
  std::vector<engine::Ref<engine::Label>> uILabels;
  std::vector<EventContainer> eventContainers;
  float previewTime = 3;
  float currentTime = 0;
  bool open = false;
  bool final = false;
  int indexlabel = 0;
  bool forward = true;
  bool pushed = false;

 private:
  void PrepareSlide();
  void SetLineAlpha(int line, float alpha);
};
