/*
 * Moves chat lines through a fixed set of labels and runs the toast for the newest one.
 * AddLabelText takes labels from poolLabels into activeLabels, and Clear or the line limit sends
 * them back, so none is created or destroyed here. ShowShort adds a line and starts the timer that
 * Execute counts down to fade the toast.
 */
#include "game/ui/hud/chat_in_game.hpp"

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widget.hpp"

TARNMAIN_COMPONENT(ChatInGame);

void ChatInGame::Fields(engine::FieldVisitor& v) {
  v("chatWidget", chatWidget);
  v("shortWidgetText", shortWidgetText);
  v("shortTextLabel", shortTextLabel);
  v("chatWindow", chatWindow);
  v("writeText", writeText);
  v("makrosWindow", makrosWindow);
  v("maxtimer", maxtimer);
  v("capLabels", capLabels);
  v("chatPanelT", chatPanelT);
  v("chatPanelPool", chatPanelPool);
  v("chatGrid", chatGrid);
  v("scrollview", scrollview);
  v("poolLabels", poolLabels);
}

void ChatInGame::Draw() {
  if (chatWidget) chatWidget->SetActive(chatEnabled);
  if (!chatEnabled) return;
  if (chatWindow) chatWindow->SetActive(false);
  if (makrosWindow) makrosWindow->SetActive(false);
}

void ChatInGame::AddLabelText(const std::string& text) {
  // Tested before the new line is added: with a limit of 15, the 16th line still fits and the 17th
  // recycles the oldest. The pool therefore needs at least 16 labels for recycling to begin.
  if (static_cast<int>(activeLabels.size()) > capLabels) {
    auto oldest = activeLabels.front();
    activeLabels.erase(activeLabels.begin());
    if (oldest) oldest->GetObject().SetParent(chatPanelPool.Get(), false);
    poolLabels.push_back(oldest);
  }
  // With no free label the line is left out of the list.
  if (poolLabels.empty()) return;
  auto label = poolLabels.front();
  poolLabels.erase(poolLabels.begin());
  if (label) {
    label->GetObject().SetParent(chatPanelT.Get(), false);
    label->SetText(text);
  }
  activeLabels.push_back(label);
  // The grid is laid out first, so that the scroll view resets over the new arrangement.
  if (chatGrid) chatGrid->Reposition();
  if (scrollview) scrollview->ResetPosition();
}

void ChatInGame::ShowShort(const std::string& text) {
  AddLabelText(text);
  // The line above is stored even while the chat block is hidden; only the toast is skipped.
  if (!chatWidget || !chatWidget->ActiveInHierarchy()) return;
  if (shortWidgetText) {
    shortWidgetText->GetObject().SetActive(true);
    shortWidgetText->SetAlpha(1);
  }
  timing = maxtimer;
  if (shortTextLabel) shortTextLabel->SetText(text);
}

void ChatInGame::Execute(float deltaTime) {
  timing -= deltaTime;
  // The time left serves as the alpha: 3 s gives 1, 0.4 s gives 0.4, and anything below zero stays
  // at 0.
  if (shortWidgetText) shortWidgetText->SetAlpha(engine::Clamp(timing, 0.0f, 1.0f));
}

void ChatInGame::ClearWriteLabel() {
  if (writeText) writeText->SetValue("");
}

void ChatInGame::HideShort() {
  if (shortWidgetText) shortWidgetText->GetObject().SetActive(false);
  timing = 0;
}

void ChatInGame::ShowChatWindow() {
  if (chatWindow) chatWindow->SetActive(true);
  HideShort();
}

void ChatInGame::HideChatWindow() {
  if (chatWindow) chatWindow->SetActive(false);
}

void ChatInGame::ToggleMakros() {
  if (makrosWindow) makrosWindow->SetActive(!makrosWindow->ActiveSelf());
}

void ChatInGame::Clear() {
  for (auto& label : activeLabels) {
    if (label) label->GetObject().SetParent(chatPanelPool.Get(), false);
    poolLabels.push_back(label);
  }
  activeLabels.clear();
}
