#pragma once
#include <cstdint>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {
class Object;
class Widget;
}  // namespace engine
class SimpleSpriteButton;

/// Shows an object while the finger holds the button down.
///
/// Authored field: "showedObject".
class ShowInfoButton : public engine::Component, public engine::PointerHandler {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnPress(bool pressed) override;
  void Draw(bool dw);

  engine::Ref<engine::Object> showedObject;
};

/// The plus and minus buttons of one attribute: `Changed` reports (stat index, +1 or -1) for each point added or
/// taken back; the minus button shows only while points added here can be taken back.
///
/// Authored fields: "minusButton", "plusButton", "widget".
class PlusMinusButtons : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;

  void Initialize();
  /// Ready for stat `index`: plus shown, minus hidden, no points added.
  void Prepare(int index);
  void Disable();
  void Add(int value);
  void Remove(int value);
  /// Plus shown, and minus when points were added.
  void CanFull();
  void ClearMinus();
  void CantPlus();

  engine::Action<int, int> Changed;
  std::int32_t countOfPluses = 0;
  std::int32_t indexStat = 0;
  engine::Ref<SimpleSpriteButton> minusButton;
  engine::Ref<SimpleSpriteButton> plusButton;
  engine::Ref<engine::Widget> widget;
  std::int32_t plus = 1;
  std::int32_t minus = -1;
};
