/*
 * Moves item slots between a window's live list, its grid and its pool, so that a changing list
 * reuses slots. A caller matches the slot count to its items with Resize, binds them with Show,
 * and narrows them by family with Filter. The vectors belong to the window; the methods change
 * them through pointers, so both must be set before Resize.
 */
#include "game/ui/windows/item_slot_list.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

namespace {

engine::Object* GridObject(engine::Grid* grid, engine::Object* window) { return grid ? &grid->GetObject() : window; }

void Park(MetaItemSlot& slot, engine::Object* window) {
  slot.GetObject().SetParent(window, false);
  slot.SetEnable(false);
}

}  // namespace

void ItemSlotList::Resize(int difference) {
  auto* under = GridObject(grid, window);
  // Stops at an empty list, so too large a shrink just empties it.
  for (; difference < 0 && !live->empty(); ++difference) {
    auto slot = live->back();
    live->pop_back();
    // A slot that is gone counts towards the difference but does not enter the pool.
    if (!slot) continue;
    // A spare slot must not keep a handler from its last use.
    slot->Pressed.Clear();
    Park(*slot, window);
    pool->push_back(slot);
  }
  for (; difference > 0; --difference) {
    MetaItemSlot* slot = nullptr;
    // Takes the oldest spare slot first and discards dead references on the way.
    while (!slot && !pool->empty()) {
      slot = pool->front().Get();
      pool->erase(pool->begin());
    }
    if (slot) {
      slot->GetObject().SetParent(under, false);
    } else if (auto* made = engine::Templates::Instantiate(slotTemplate, under)) {
      slot = made->GetComponent<MetaItemSlot>();
      if (slot) slot->SetScrollView(scrollView);
    }
    // If no slot can be made, growth ends and the live list stays shorter than asked; Show then
    // stops at its end.
    if (!slot) break;
    live->emplace_back(slot);
  }
}

void ItemSlotList::Show(const std::vector<ItemRef>& items, const engine::Action<int>& pressed) {
  for (int i = 0; i < static_cast<int>(live->size()) && i < static_cast<int>(items.size()); ++i) {
    auto* slot = (*live)[i].Get();
    if (!slot) continue;
    slot->callBackObject = i;
    slot->UploadItemContainer(items[i]);
    slot->SetEnable(true);
    slot->Pressed.Clear();
    slot->Pressed += pressed;
  }
  Reposition();
}

void ItemSlotList::Filter(int type) {
  // Everything leaves the grid first, so that what comes back keeps the list's order.
  for (auto& slot : *live)
    if (slot) slot->GetObject().SetParent(window, false);
  auto* under = GridObject(grid, window);
  for (auto& slot : *live) {
    if (!slot) continue;
    bool shown = type == -1 || static_cast<int>(slot->MetaItemArchType) == type;
    slot->SetEnable(shown);
    if (shown) slot->GetObject().SetParent(under, false);
  }
  Reposition();
}

void ItemSlotList::Reposition() {
  if (grid) grid->Reposition();
}

void ItemSlotList::Rewind(engine::Panel* panel, engine::SpringPosition* spring, float startY, bool& panelOff) {
  // The flag set here must be the one later given to PanelBack, or the panel stays off.
  if (panel) panel->GetObject().SetActive(false);
  panelOff = true;
  if (spring) {
    // The target is set before the spring is switched on, so it never starts towards an old
    // position.
    spring->target = {0, startY, 0};
    spring->SetEnabled(true);
  }
  if (scrollView) scrollView->ResetPosition();
}

void ItemSlotList::PanelBack(engine::Panel* panel, bool& panelOff) {
  if (!panelOff) return;
  if (panel) panel->GetObject().SetActive(true);
  panelOff = false;
}

void ItemSlotList::MarkSortButtons(const std::vector<engine::Ref<SimpleTextButton>>& sortingButtons,
                                   SimpleTextButton* showAll, int type) {
  for (int i = 0; i < static_cast<int>(sortingButtons.size()); ++i)
    if (sortingButtons[i]) sortingButtons[i]->CantPress(i == type);
  if (showAll) showAll->CantPress(type == -1);
}
