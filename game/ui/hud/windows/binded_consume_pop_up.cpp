/*
 * Shows one page of the quick-use bindings at a time and turns a slot press into a panel index.
 * Touch buttons and the input device's events end in the same ChangeRow and RealiseClick, with
 * currentPanel as the shared page offset. While the bar is open, changes to the bindings or the
 * inventory run RedrawBind, which matches each bound id against the carried items.
 */
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"

#include <string>

#include "game/data/items/item_container.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

TARNMAIN_COMPONENT(BindedConsumePopUP);

void BindedConsumePopUP::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("consumeUsedMultiSlots", consumeUsedMultiSlots);
  v("switcher", switcher);
  v("bbs", bbs);
}

void BindedConsumePopUP::InitWindow() {
  if (switcher) {
    switcher->callBackObject = 0;
    switcher->Pressed += engine::Action<int>(this, &BindedConsumePopUP::ChangePanel);
  }
  for (int k = 0; k < static_cast<int>(consumeUsedMultiSlots.size()); ++k) {
    if (auto* slot = consumeUsedMultiSlots[k].Get()) {
      // The button's place on the page is its callback value; the page offset is added only at the
      // press, so turning the page needs no new values here.
      slot->callBackObject = k;
      slot->Pressed += engine::Action<int>(this, &BindedConsumePopUP::RealiseClick);
    }
  }
  auto* input = InputWrapper::Current();
  input->ChangeConsume += engine::Action<>(this, &BindedConsumePopUP::ChangeRow);
  input->UseConsume += engine::Action<int>(this, &BindedConsumePopUP::RealiseClick);
  UIWindow::InitWindow();
}

UIWindow* BindedConsumePopUP::Open() {
  RedrawBind();
  RedrawPosition();
  // Opening drops the previous handler, so a caller has to call Subcribe after Open, not before
  // it.
  whatWeDo.Clear();
  // The inventory opens the bar again at every preview: the handlers are taken off first, so that they are held
  // once however often the bar opens.
  engine::Action<> redraw(this, &BindedConsumePopUP::RedrawBind);
  PlayerEntityOperator::ConsumeWindowBindChanged -= redraw;
  PlayerEntityOperator::InventoryChanged -= redraw;
  PlayerEntityOperator::ConsumeWindowBindChanged += redraw;
  PlayerEntityOperator::InventoryChanged += redraw;
  return UIWindow::Open();
}

UIWindow* BindedConsumePopUP::Close() {
  for (auto& slot : consumeUsedMultiSlots)
    if (slot) slot->SetSprite("", "");
  // With the handler gone, a use event from the device that arrives while the bar is closed stops
  // at the empty check in RealiseClick.
  whatWeDo.Clear();
  engine::Action<> redraw(this, &BindedConsumePopUP::RedrawBind);
  PlayerEntityOperator::ConsumeWindowBindChanged -= redraw;
  PlayerEntityOperator::InventoryChanged -= redraw;
  return UIWindow::Close();
}

void BindedConsumePopUP::Subcribe(engine::Action<int> someDo) { whatWeDo += std::move(someDo); }

void BindedConsumePopUP::ChangeRow() {
  // The offset is 0 or 4, the panel index of the page's first slot.
  currentPanel = currentPanel == 0 ? 4 : 0;
  RedrawBind();
}

void BindedConsumePopUP::ChangePanel(int) { ChangeRow(); }

void BindedConsumePopUP::RealiseClick(int obj) {
  if (whatWeDo.Empty()) return;
  // Button 2 on the second page reports 2 + 4 = 6. Whether that slot holds an item is not checked
  // here, so the handler can also receive the index of an empty one.
  whatWeDo(obj + currentPanel);
}

void BindedConsumePopUP::RedrawPosition() { UISingleton::Current()->RepositonBtns(bbs); }

void BindedConsumePopUP::RedrawBind() {
  auto& inventory = PlayerEntity::GetInventoryItems();
  for (int k = 0; k < static_cast<int>(consumeUsedMultiSlots.size()); ++k) {
    auto* slot = consumeUsedMultiSlots[k].Get();
    if (!slot) continue;
    int index = k + currentPanel;
    // A binding list shorter than the panel counts as unbound: with 5 entries on the second page,
    // k = 0 reads entry 4 and k = 1 gets -1.
    int id = index < static_cast<int>(PlayerEntityOperator::ConsumeBind.size())
                 ? PlayerEntityOperator::ConsumeBind[index]
                 : -1;
    ItemRef found;
    if (id >= 0)
      for (auto& item : inventory)
        if (item && item->MetaItem && item->MetaItem->MetaID == static_cast<std::uint32_t>(id)) {
          // The first matching item wins, so the number shown is the Count of that one entry, not
          // a sum over several entries with the same id.
          found = item;
          break;
        }
    if (found) {
      slot->SetSprite(found->MetaItem->IconName, found->MetaItem->IconAtlas);
      slot->SetText(found->MetaItem->ExcliseveAdditiveStatsValue == kInfinityConsume ? "\u221e"
                                                                                     : std::to_string(found->Count));
      slot->CantPressColored(false);
    } else {
      slot->SetSprite("", "");
      slot->SetText("");
      slot->CantPressColored(true);
    }
  }
}
