// The coin shop's random craft: the line, its help, the refresh, the countdown, the payment and the result.
#include <algorithm>

#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/coin_window.hpp"
#include "game/ui/windows/custom_item_info_modul.hpp"

// Draws the five-item craft line and, once the player confirms, charges marks either to redraw it
// or to craft from it. Both actions ask through an accept pop-up, check the balance again after
// the answer and go on from the payment's callback. A craft first runs a countdown routine that
// can still be cancelled, and it charges only when that ends. The countdown cycles through
// craftLine_, the copy taken at the last draw. From the moment a craft's payment starts,
// PlayerEntityOperator::craftInProcces set to 1 turns away refresh, start and cancel.
TARNMAIN_UI_OPERATION(CoinWindow, RefreshLine);
TARNMAIN_UI_OPERATION(CoinWindow, CraftRandomBegan);
TARNMAIN_UI_OPERATION(CoinWindow, CraftRandomCancel);
TARNMAIN_UI_OPERATION(CoinWindow, ShowHelp_Craft);
TARNMAIN_UI_OPERATION(CoinWindow, CloseHelpPanel);

namespace {

std::string Text(const std::string& key) { return engine::Widgets::Text(key); }

// Asks for the count on each call instead of keeping it, since the checks repeated before a charge
// need the current balance.
int Marks() { return PlayerEntityOperator::CheckConsume(CoinWindow::kMarks); }

void ClearSlot(MetaItemSlot& slot) {
  slot.ItemContainer = nullptr;
  slot.CantPress(true);
  slot.SetSprite("", "");
  slot.SetState(0);
  slot.SetCount(0);
}

}  // namespace

// An index outside the authored colours gives white, so a short or empty craft_hlcolors is
// harmless.
engine::Color CoinWindow::HighlightColor(int index) const {
  if (index >= 0 && index < static_cast<int>(craft_hlcolors.size())) return craft_hlcolors[index];
  return engine::Color::White();
}

void CoinWindow::DrawRandomCraftLine() {
  craftLine_ = PlayerEntityOperator::GetCraftLine();
  auto colours = PlayerEntityOperator::GetCraftColors();
  // Only a line of exactly five items counts: with four, every slot is cleared instead of showing
  // a partial line.
  bool present = static_cast<int>(craftLine_.size()) == kLine;
  for (int i = 0; i < static_cast<int>(craftViewItems.size()); ++i) {
    auto* slot = craftViewItems[i].Get();
    auto* frame = i < static_cast<int>(craft_hlItems.size()) ? craft_hlItems[i].Get() : nullptr;
    if (!slot) continue;
    if (!present || i >= kLine || !craftLine_[i]) {
      ClearSlot(*slot);
      // Slots are reused between draws, so an emptied one also needs its frame put back to the
      // first colour.
      if (frame) frame->SetColor(HighlightColor(0));
      continue;
    }
    auto& item = craftLine_[i];
    slot->UploadItemContainer(item);
    slot->SetCount(item->Count);
    int colour = i < static_cast<int>(colours.size()) ? colours[i] : 0;
    // The level overrides the line's own colour: an item of State 20 with colour 1 gets highlight
    // 3, one of State 19 keeps 1.
    if (frame) frame->SetColor(HighlightColor(item->State >= kEpicLevel ? 3 : colour));
    slot->CantPress(false);
  }
}

void CoinWindow::ShowHelp_Craft() {
  if (craft_helpPanel) craft_helpPanel->SetActive(true);
  // The prices are put into the text on each opening, so the help follows the current RefreshPrice
  // and CraftPrice.
  if (craft_helptxtF)
    craft_helptxtF->SetText(
        engine::text::Replace(Text("iap_help_craft1"), "_1",
                              std::to_string(PlayerEntityOperator::RefreshPrice) + " " + Text("coins") + " Tarn"));
  if (craft_helptxtS)
    craft_helptxtS->SetText(engine::text::Replace(Text("iap_help_craft2"), "_2",
                                                  std::to_string(PlayerEntityOperator::CraftPrice) + "  Tarn"));
}

void CoinWindow::CloseHelpPanel() {
  if (craft_helpPanel) craft_helpPanel->SetActive(false);
  if (craft_helptxtF) craft_helptxtF->SetText("");
  if (craft_helptxtS) craft_helptxtS->SetText("");
}

void CoinWindow::RefreshLine() {
  if (PlayerEntityOperator::craftInProcces == 1) return;
  int price = PlayerEntityOperator::RefreshPrice;
  if (Marks() < price) return Tell("notencoins");
  auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!accept) return;
  accept->Show(Text("iap_craft_ref_cost") + " - " + std::to_string(price) + " (" + Text(std::to_string(kMarks)) + ")?",
               engine::Action<bool>([this, price](bool yes) {
                 // The pop-up may stay open for a while, so the craft flag and the balance are
                 // both tested again on the answer. The captured price keeps the charge equal to
                 // the amount the question named.
                 if (!yes || PlayerEntityOperator::craftInProcces == 1) return;
                 if (Marks() < price) return Tell("notencoins");
                 auto redraw = engine::Action<>(this, &CoinWindow::DrawRandomCraftLine);
                 // The steps are chained by callbacks: the payment's callback defers the request
                 // for a new line, and that request's callback defers the redraw. Drawing any
                 // earlier would show the old line.
                 PlayerEntityOperator::PayConsumeItem(
                     kMarks, price, engine::Action<>([redraw] {
                       AppHelper::Current()->DeferredInvoke(engine::Action<>([redraw] {
                         PlayerEntityOperator::RefreshCraftLine(
                             engine::Action<>([redraw] { AppHelper::Current()->DeferredInvoke(redraw); }));
                       }));
                     }));
               }).TiedTo(*this),
               Text("buy"));
}

void CoinWindow::CraftRandomBegan() {
  if (PlayerEntityOperator::craftInProcces == 1) return;
  // A player without a line is told so before any price is asked.
  if (PlayerEntityOperator::GetCraftLine().empty()) return Tell("iap_craft_ne");
  int price = PlayerEntityOperator::CraftPrice;
  if (Marks() < price) return Tell("notencoins");
  auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!accept) return;
  accept->Show(Text("iap_craft_cre_cost") + " - " + std::to_string(price) + " (" + Text(std::to_string(kMarks)) + ")?",
               engine::Action<bool>([this](bool yes) {
                 if (!yes) return;
                 // The panel is reset before it is shown, so neither the bar nor the item of an
                 // earlier craft appears in it.
                 if (uISlider) uISlider->SetValueWithoutNotify(1);
                 if (craft_viewProcces_item) craft_viewProcces_item->SetSprite("", "");
                 if (craft_viewProcces) craft_viewProcces->SetActive(true);
                 BeginCraft();
               }).TiedTo(*this),
               Text("IapCraft"));
}

void CoinWindow::BeginCraft() {
  if (craft_procces) craft_procces->SetText(Text("cancel") + " (2)");
  // Starting at a full cycle makes the first CraftProcces call pick an item at once instead of
  // after 0.25 s.
  previostime = kCycleSeconds;
  previnx = engine::Random::Range(0, kLine);
  // One countdown at a time: a second start replaces the first rather than paying twice.
  craftWait.Stop();
  craftWait = StartRoutine(CraftRoutine());
}

engine::Routine CoinWindow::CraftRoutine() {
  for (float remaining = baseCounterTime; remaining > 0; remaining -= engine::Time::FixedStep()) {
    CraftProcces(remaining);
    co_await engine::NextPhysicsStep();
  }
  // Nothing has been charged during the countdown, and marks may have been spent meanwhile, so the
  // balance is checked once more.
  if (Marks() < PlayerEntityOperator::CraftPrice) {
    Tell("notencoins");
    co_return;
  }
  // Set before the payment is requested, and with no co_await since the loop ended, so a cancel
  // comes either before the charge or not at all.
  PlayerEntityOperator::craftInProcces = 1;
  auto completed = engine::Action<ItemRef>(this, &CoinWindow::CraftCompleted);
  PlayerEntityOperator::PayConsumeItem(kMarks, PlayerEntityOperator::CraftPrice, engine::Action<>([completed] {
                                         AppHelper::Current()->DeferredInvoke(engine::Action<>(
                                             [completed] { PlayerEntityOperator::RandomCraft(completed); }));
                                       }));
}

void CoinWindow::CraftProcces(float time) {
  if (previostime >= kCycleSeconds) {
    int next = previnx;
    // Draws again until the item differs from the one shown; the limit of 64 tries keeps the loop
    // finite if the same index keeps coming up.
    for (int guard = 0; guard < 64 && next == previnx; ++guard) next = engine::Random::Range(0, kLine);
    previnx = next;
    if (craft_viewProcces_item && previnx < static_cast<int>(craftLine_.size()) && craftLine_[previnx])
      craft_viewProcces_item->UploadItemContainer(craftLine_[previnx]);
    previostime = 0;
  } else {
    // The countdown moves by physics steps, so the cycle does too, whatever the frame rate.
    previostime += engine::Time::FixedStep();
  }
  // The bar is measured against kBarSeconds, not baseCounterTime: with a 5 s countdown it stays
  // full until 2.5 s remain, then shrinks, standing at half at 1.25 s.
  if (uISlider) uISlider->SetValueWithoutNotify(std::clamp(time / kBarSeconds, 0.0f, 1.0f));
  // The cast drops the fraction, so 2.5 s reads "(2)", as BeginCraft's first text does, and the
  // last second reads "(0)".
  if (craft_procces) craft_procces->SetText(Text("cancel") + " (" + std::to_string(static_cast<int>(time)) + ")");
}

void CoinWindow::CraftCompleted(ItemRef itemContainer) {
  // Without a result item the slot keeps the last one the countdown showed; the label and the line
  // are updated either way.
  if (craft_viewProcces_item && itemContainer) craft_viewProcces_item->UploadItemContainer(itemContainer);
  if (craft_procces) craft_procces->SetText(Text("iap_craft_com"));
  DrawRandomCraftLine();
}

// Stopping the routine is enough to cancel free of charge, because the payment is its last step.
// Once that step has set the flag, this does nothing and the panel stays up.
void CoinWindow::CraftRandomCancel() {
  if (PlayerEntityOperator::craftInProcces == 1) return;
  if (craft_viewProcces) craft_viewProcces->SetActive(false);
  if (craft_viewProcces_item) craft_viewProcces_item->SetSprite("", "");
  craftWait.Stop();
}

void CoinWindow::ShowSlotPrevew_Craft(int xxx) {
  // An index outside the slots becomes a null slot, and CloseSlotPreview_Craft relies on this by
  // passing -1.
  MetaItemSlot* slot = xxx >= 0 && xxx < static_cast<int>(craftViewItems.size()) ? craftViewItems[xxx].Get() : nullptr;
  ShowTooltip(true, slot, false);
}

void CoinWindow::CloseSlotPreview_Craft(int) { ShowSlotPrevew_Craft(-1); }

void CoinWindow::ShowCMDes_Craft(int) {
  if (craft_ciim) craft_ciim->Enable(!craft_ciim->Enabled());
}
