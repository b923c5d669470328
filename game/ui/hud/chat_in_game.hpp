#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class Grid;
class InputField;
class Label;
class ScrollView;
class Widget;
}  // namespace engine

/// The HUD's chat: a list of recent lines made from a fixed pool of labels (at most `capLabels` + 1 shown, the
/// oldest recycled), a toast that shows the newest line for a few seconds, a text field and a window of ready-made
/// phrases. It is shown only while chat is enabled, which the room service does when another player is present.
///
/// Authored fields: "chatWidget", "shortWidgetText", "shortTextLabel", "chatWindow", "writeText", "makrosWindow",
/// "maxtimer" (5), "capLabels" (15), "chatPanelT", "chatPanelPool", "chatGrid", "scrollview", "poolLabels".
class ChatInGame : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;

  /// Chat block shown exactly while chat is enabled; when enabled, the expanded and macro windows are hidden.
  void Draw();
  /// A line, and the toast when the chat block is shown.
  void ShowShort(const std::string& text);
  void AddLabelText(const std::string& text);
  /// After each frame: the toast runs down and fades in its last second.
  void Execute(float deltaTime);
  void ClearWriteLabel();
  void HideShort();
  void ShowChatWindow();
  void HideChatWindow();
  void ToggleMakros();
  void Clear();

  engine::Ref<engine::Object> chatWidget;
  engine::Ref<engine::Widget> shortWidgetText;
  engine::Ref<engine::Label> shortTextLabel;
  engine::Ref<engine::Object> chatWindow;
  engine::Ref<engine::InputField> writeText;
  engine::Ref<engine::Object> makrosWindow;
  float timing = 0;
  float maxtimer = 5;
  bool chatEnabled = false;
  int capLabels = 15;
  engine::Ref<engine::Object> chatPanelT;
  engine::Ref<engine::Object> chatPanelPool;
  engine::Ref<engine::Grid> chatGrid;
  engine::Ref<engine::ScrollView> scrollview;
  std::vector<engine::Ref<engine::Label>> poolLabels;
  std::vector<engine::Ref<engine::Label>> activeLabels;
};
