#pragma once
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/hud/ui_binded_button.hpp"

class SimpleSpriteButton;
class SimpleTextButton;

/// The quick-use bar on the HUD (window 31): four slot buttons showing the items bound to the quick-use panel, on
/// two pages (panel slots 0 to 3 and 4 to 7), and a page switch. It reports the pressed panel slot to its handler;
/// the HUD uses the item. A bound item no longer carried shows as an empty, greyed slot.
///
/// Authored fields: "consumeUsedMultiSlots" (four slot buttons), "switcher", "bbs".
class BindedConsumePopUP : public UIWindow {
 public:
  /// The consumable group of items that are never used up; their slot shows "∞".
  static constexpr int kInfinityConsume = 6;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;

  /// Adds the handler of the pressed panel slot; opening the bar forgets it.
  void Subcribe(engine::Action<int> someDo);
  /// The device's page switch.
  void ChangeRow();
  /// The switch button.
  void ChangePanel(int value);
  /// Slot button `obj` (or the device's use event): the handler gets `obj` plus the page offset.
  void RealiseClick(int obj);
  void RedrawPosition();
  void RedrawBind();

  std::vector<engine::Ref<SimpleSpriteButton>> consumeUsedMultiSlots;
  engine::Ref<SimpleTextButton> switcher;
  int currentPanel = 0;
  engine::Event<int> whatWeDo;
  std::vector<UIBindedButton> bbs;
};
