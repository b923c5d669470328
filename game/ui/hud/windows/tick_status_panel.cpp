/*
 * Keeps a set of icon views in step with the status list of the main character. `Init` subscribes
 * to two events of the status component: one runs `Shift`, which recounts, pools and sorts the
 * views, and the other runs `Redraw`, which just moves the fills. `Shift` marks the views in `tsV`
 * as unneeded, lets the current statuses claim theirs through `GetByM_TD`, and sends the rest to
 * `poolTsV` for reuse. `Drop` undoes `Init` and needs `cw` to still name the character that was
 * subscribed to.
 */
#include "game/ui/hud/windows/tick_status_panel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/status/tick_status.hpp"
#include "game/progression/player_entity.hpp"

TARNMAIN_COMPONENT(TickStatusView);
TARNMAIN_COMPONENT(TickStatusPanel);

void TickStatusView::Fields(engine::FieldVisitor& v) {
  v("icon", icon);
  v("filling", filling);
  v("stackL", stackL);
  v("debuffColor", debuffColor);
}

void TickStatusView::ChangeParent(engine::Object* pool) {
  if (icon) icon->GetObject().SetParent(pool, false);
}

// A merged view stands for several statuses with different progress, so a fill is ignored once
// `stack` is above 1.
void TickStatusView::SetFill(float fill) {
  if (stack <= 1 && filling) filling->SetFillAmount(fill);
}

void TickStatusView::SetView(const std::string& atlas, const std::string& spriteName) {
  if (!icon) return;
  icon->SetAtlas(atlas);
  icon->SetSpriteName(spriteName);
}

// A count of 1 shows the fill without a number; other counts hide the fill and print the number.
// The 0 set during `Shift` is short-lived: the view is then either counted up or pooled.
void TickStatusView::DrawStack(int count) {
  stack = count;
  if (filling) filling->SetEnabled(count == 1);
  if (stackL) stackL->SetText(count == 1 ? "" : std::to_string(count));
}

void TickStatusView::SetBuff(bool isBuff) {
  if (icon) icon->SetColor(isBuff ? engine::Color::White() : debuffColor);
}

void TickStatusPanel::Fields(engine::FieldVisitor& v) {
  v("Pool", Pool);
  v("buffStack", buffStack);
  v("debuffStack", debuffStack);
  v("viewTemplate", viewTemplate);
}

namespace {
StatusComponent* StatusesOf(CharacterEntity* character) {
  return character ? character->StatusComponent.get() : nullptr;
}
}  // namespace

void TickStatusPanel::Init() {
  auto* main = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  cw.Reset(main);
  if (auto* statuses = StatusesOf(main)) {
    statuses->TickStatusRedraw.Add(
        engine::Action<const std::vector<std::shared_ptr<TickStatus>>&>(this, &TickStatusPanel::Redraw));
    statuses->TickStatusShift.Add(engine::Action<>(this, &TickStatusPanel::Shift));
  }
  // Draws the statuses that already exist, as the events report later changes.
  Shift();
}

void TickStatusPanel::Drop() {
  if (auto* statuses = StatusesOf(cw.Get())) {
    statuses->TickStatusRedraw.Remove(
        engine::Action<const std::vector<std::shared_ptr<TickStatus>>&>(this, &TickStatusPanel::Redraw));
    statuses->TickStatusShift.Remove(engine::Action<>(this, &TickStatusPanel::Shift));
  }
  // Cleared after the unsubscribing above, which finds the status component through `cw`.
  cw = nullptr;
  Clear();
}

void TickStatusPanel::Shift() {
  // Mark step: each view counts as unused with a stack of 0 until a status below claims it.
  for (auto& view : tsV) {
    if (!view) continue;
    view->DrawStack(0);
    view->queueInactive = true;
  }
  if (auto* statuses = StatusesOf(cw.Get())) {
    // A copy: making a view must not disturb the walk.
    auto list = statuses->tickStatus;
    for (auto& status : list) {
      if (!status || !status->CanShowed) continue;
      auto* view = GetByM_TD(status->M_Id, status->pasitive, status->priorityDraw);
      if (!view) continue;
      view->queueInactive = false;
      // Counts the statuses merged into the view: three with the same id and sign take it from 0
      // to 3, so it prints "3" and hides its fill.
      view->DrawStack(view->stack + 1);
    }
  }
  // Collected first and pooled afterwards, because `InPoolTsv` erases from `tsV` and would break
  // this loop.
  for (auto& view : tsV)
    if (view && view->queueInactive) tsClV.push_back(view);
  for (auto& view : tsClV) InPoolTsv(view.Get());
  tsClV.clear();
  // Sorting changes the child order, so it comes before the grids are laid out. `PlaceDebuffs`
  // counts children, so it needs the pooled views gone.
  SortByPriority();
  if (buffStack) buffStack->Reposition();
  if (debuffStack) debuffStack->Reposition();
  PlaceDebuffs();
}

void TickStatusPanel::Redraw(const std::vector<std::shared_ptr<TickStatus>>& ts) {
  for (auto& status : ts) {
    if (!status) continue;
    for (auto& view : tsV)
      if (view && view->M_TD == status->M_Id && view->thisisbuff == status->pasitive)
        view->SetFill(status->GetPercent());
  }
}

void TickStatusPanel::Clear() {
  // Pooling removes from `tsV`: walk a copy.
  auto views = tsV;
  for (auto& view : views)
    if (view) InPoolTsv(view.Get());
  tsV.clear();
}

// Finds the view for an id and sign, or sets one up. The priority is stored at setup, so a later
// status merged into the same view does not change it.
TickStatusView* TickStatusPanel::GetByM_TD(int mtd, bool isBuff, int priority) {
  for (auto& view : tsV)
    if (view && view->M_TD == mtd && view->thisisbuff == isBuff) return view.Get();
  auto* grid = isBuff ? buffStack.Get() : debuffStack.Get();
  auto* view = AddTSV(grid ? &grid->GetObject() : &GetObject());
  if (!view) return nullptr;
  view->M_TD = mtd;
  view->priorityDraw = priority;
  view->SetBuff(isBuff);
  view->thisisbuff = isBuff;
  // The view has a stack of 0 here, so this fill passes the check in `SetFill`.
  view->SetFill(1);
  view->DrawStack(0);
  if (auto spell = EntityObjectsSystem::Current()->GetMetaSpell(mtd)) view->SetView(spell->IconAtlas, spell->IconName);
  tsV.emplace_back(view);
  return view;
}

// Takes the oldest pooled view, or makes one from the template if the pool is empty or its first
// entry is an empty reference.
TickStatusView* TickStatusPanel::AddTSV(engine::Object* parent) {
  if (!poolTsV.empty()) {
    auto view = poolTsV.front();
    poolTsV.erase(poolTsV.begin());
    if (view) {
      view->GetObject().SetActive(true);
      view->GetObject().SetParent(parent, false);
      return view.Get();
    }
  }
  auto* made = engine::Templates::Instantiate(viewTemplate, parent);
  return made ? made->GetComponent<TickStatusView>() : nullptr;
}

void TickStatusPanel::InPoolTsv(TickStatusView* view) {
  if (!view) return;
  view->GetObject().SetParent(Pool.Get(), false);
  view->SetFill(1);
  view->SetView("", "");
  view->DrawStack(0);
  view->GetObject().SetActive(false);
  view->queueInactive = false;
  std::erase_if(tsV, [view](const engine::Ref<TickStatusView>& held) { return held.Get() == view; });
  poolTsV.emplace_back(view);
}

void TickStatusPanel::SortByPriority() {
  // Lower priorities come first, and equal ones keep their order, so icons do not swap places
  // between rebuilds.
  std::stable_sort(tsV.begin(), tsV.end(),
                   [](const auto& a, const auto& b) { return (a ? a->priorityDraw : 0) < (b ? b->priorityDraw : 0); });
  // Re-parenting appends a child last, so moving each view out and back in the sorted order sorts the grids.
  for (auto& view : tsV) {
    if (!view) continue;
    auto* grid = view->thisisbuff ? buffStack.Get() : debuffStack.Get();
    view->GetObject().SetParent(Pool.Get(), false);
    view->GetObject().SetParent(grid ? &grid->GetObject() : &GetObject(), false);
  }
}

void TickStatusPanel::PlaceDebuffs() {
  if (!buffStack || !debuffStack) return;
  auto anchor = buffStack->GetObject().LocalPosition();
  engine::Vec3 place{anchor.x, anchor.y - 5, 0};
  int count = buffStack->GetObject().ChildCount();
  // The cast keeps the fraction for `ceil`: 10 buffs over 9 per row give 2 rows, so the debuffs
  // sit 5 + 2 * 50 = 105 below the anchor.
  if (count > 0) place -= engine::Vec3(0, kRowHeight, 0) * std::ceil(static_cast<float>(count) / kBuffsPerRow);
  debuffStack->GetObject().SetLocalPosition(place);
}
