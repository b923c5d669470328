#pragma once
#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
}
class SimpleTextButton;

/// The count pop-up (window 6): picks a number from 1 to a limit with an up and a down button that repeat faster
/// the longer they are held. The chosen number starts at 0, so confirming at once chooses nothing. The result
/// reaches the caller once per `Show`: the number on confirm, 0 on cancel or when the pop-up is closed otherwise.
///
/// Authored fields: "currentValue", "nextValue", "prevValue", "upBUTT", "dwBUTT", "scrollvalue", "sOneArg",
/// "sSecondArg", "sTwoArg", "ticknessTime" (0.276 s, the first repeat interval).
class CountSelectionPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Close() override;
  void Update() override;

  /// Starts a selection up to `limit`; the caller opens the pop-up first.
  void Show(int limit, engine::Action<int> ready);
  void AddValue();
  void RemoveValue();
  /// The step of one press.
  void ScrollValue(int scrollVal);
  /// Confirms the chosen number.
  void Buy();
  /// Cancels.
  void SClose();
  /// 1 below 1, the limit above it; 0 when nothing at all may be chosen.
  int Clamp(int value) const;
  /// The interval factor after `steps` steps of one hold, or `current` for the first three.
  static float Factor(int steps, float current);

  int _count = 0;
  int _limit = 0;
  engine::Action<int> _ready;
  engine::Ref<engine::Label> currentValue;
  engine::Ref<engine::Label> nextValue;
  engine::Ref<engine::Label> prevValue;
  engine::Ref<SimpleTextButton> upBUTT;
  engine::Ref<SimpleTextButton> dwBUTT;
  int scrollvalue = 1;
  int sOneArg = 1;
  int sSecondArg = 5;
  int sTwoArg = 3;
  float ticknessUp = 0;
  float ticknessTime = 0.276f;
  float stateUp = 1;
  float stateDown = 1;
  int counterU = 0;
  int counterD = 0;

 private:
  void Step(int direction, int& counter, float& factor);
  void Redraw();
  void Answer(int value);
};
