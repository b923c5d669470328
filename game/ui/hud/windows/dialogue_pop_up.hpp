#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
}

/// What NPCs and bosses say (window 8): a speaker and a line, both localisation keys. A one-shot line stays for
/// 8 x the text speed + 2 seconds, fading during its last second, and closes the window; a conversation waits on
/// the next button (or the device's skip event) after each line and runs its callback after the last one. While it
/// is open the HUD's prompts are dimmed. "***" in a line is the character's name.
///
/// Authored fields: "talker", "textField", "buttonNext".
class DialoguePopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void Update() override;

  /// One line; also each line of a conversation.
  void SetTextOneShot(const std::string& talkr, const std::string& txt);
  /// A conversation; `listened` runs when it ends with its last line.
  void SetTextPull(const std::vector<std::string>& authors, const std::vector<std::string>& texts,
                   engine::Action<> listened);
  void ShowPressNext();
  /// The next button and the device's skip event.
  void PressNext();
  /// Drops the pending completion.
  void Block();

  engine::Ref<engine::Label> talker;
  engine::Ref<engine::Label> textField;
  engine::Ref<engine::Object> buttonNext;
  float currentTimer = 0;
  bool play = false;
  std::vector<std::string> authors;
  std::vector<std::string> texts;
  bool multyTexsts = false;
  int currentIndex = 0;
  engine::Action<> listened;
  bool waitForPress = false;
  bool block = false;

 private:
  void ClearLabels();
};
