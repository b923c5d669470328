/*
 * Fills a scrollable panel with one text row per level of the passive spell an item triggers.
 * SetDataByMetaItemAndTriggerSpells builds parallel title and text lists and passes them to
 * SetData, which parks the old rows and draws the new ones through GetCDP. A row sits in existCDP
 * while it is shown and in pool while it is parked. Enable starts the delayed layout; SetData does
 * not start it.
 */
#include "game/ui/windows/custom_item_info_modul.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/texts/item_des.hpp"

TARNMAIN_COMPONENT(CustomDescriptionPoint);
TARNMAIN_COMPONENT(CustomItemInfoModul);

void CustomDescriptionPoint::Fields(engine::FieldVisitor& v) {
  v("scrldrag", scrldrag);
  v("tittle", tittle);
  v("infox", infox);
}

void CustomDescriptionPoint::SetTxt(const std::string& title, const std::string& info) {
  if (tittle) tittle->SetText(title);
  if (infox) infox->SetText(info);
}

void CustomItemInfoModul::Fields(engine::FieldVisitor& v) {
  v("rowTemplate", rowTemplate);
  v("uIGrid", uIGrid);
  v("uIScrollView", uIScrollView);
  v("ttitlecolumn", ttitlecolumn);
}

void CustomItemInfoModul::Enable(bool enable) {
  GetObject().SetActive(enable);
  if (enable) layout_ = StartRoutine(GridRoutine());
}

bool CustomItemInfoModul::Enabled() const { return GetObject().ActiveInHierarchy(); }

engine::Routine CustomItemInfoModul::GridRoutine() {
  co_await engine::NextFrame();
  co_await engine::NextPhysicsStep();
  // The grid places the rows before the scroll view resets against them.
  if (uIGrid) uIGrid->Reposition();
  if (uIScrollView) uIScrollView->ResetPosition();
}

namespace {

// Segments are joined with no separator. A level without segments gives an empty text, which
// SetData then skips.
std::string SegmentsText(const MetaSpellLevel& level) {
  std::string text;
  for (const auto& segment : level.SpellDefine)
    text += SH::ItemDes::ExtractDescrSpell(segment.tNumeric, segment.iNumeric);
  return text;
}

}  // namespace

void CustomItemInfoModul::SetDataByMetaItemAndTriggerSpells(const MetaItemObject& item) {
  auto spell = EntityObjectsSystem::Current()->GetMetaSpell(item.trigger_passive_ID);
  if (!spell) return;
  auto levels = spell->metaSpellLevel.size();
  // Both lists start as empty strings, so an entry left unfilled below makes no row.
  std::vector<std::string> titles(levels), texts(levels);
  if (item.trigger_passive_type_level == 1) {
    if (ttitlecolumn) ttitlecolumn->SetText(engine::Widgets::Text("bb_b_alt") + "\n");
    for (std::size_t i = 0; i < levels; ++i) {
      // Levels count from 0: three levels give titles ending in 0:, 1: and 2:.
      titles[i] = engine::Widgets::Text("effectench") + " " + std::to_string(i) + ":";
      texts[i] = SegmentsText(spell->metaSpellLevel[i]);
    }
  } else if (item.trigger_passive_type_level == 0) {
    if (ttitlecolumn) ttitlecolumn->SetText(engine::Widgets::Text("bb_button") + "\n");
    if (levels > 0) {
      titles[0] = engine::Widgets::Text("effectstatench") + ":";
      texts[0] = SegmentsText(spell->metaSpellLevel[0]);
    }
  } else {
    return;  // no other layout exists: the panel keeps what it showed
  }
  SetData(titles, texts);
}

void CustomItemInfoModul::SetData(const std::vector<std::string>& titles, const std::vector<std::string>& datax) {
  MoveIntoPool();
  for (std::size_t i = 0; i < datax.size(); ++i) {
    // Titles stay paired by index across skipped texts: with texts {a, empty, c}, two rows appear,
    // carrying titles 0 and 2.
    if (datax[i].empty()) continue;
    if (auto* row = GetCDP()) row->SetTxt(i < titles.size() ? titles[i] : std::string(), datax[i]);
  }
}

void CustomItemInfoModul::MoveIntoPool() {
  for (auto& row : existCDP) {
    if (!row) continue;
    row->GetObject().SetParent(&GetObject(), false);
    row->GetObject().SetActive(false);
    pool.push_back(row);
  }
  existCDP.clear();
}

CustomDescriptionPoint* CustomItemInfoModul::GetCDP() {
  engine::Object* grid = uIGrid ? &uIGrid->GetObject() : &GetObject();
  CustomDescriptionPoint* row = nullptr;
  // Takes the row parked longest; references whose row is gone are dropped until a live one turns
  // up or the pool is empty.
  while (!row && !pool.empty()) {
    row = pool.front().Get();
    pool.erase(pool.begin());
  }
  if (row) {
    row->GetObject().SetActive(true);
    row->GetObject().SetParent(grid, false);
  } else if (auto* made = engine::Templates::Instantiate(rowTemplate, grid)) {
    row = made->GetComponent<CustomDescriptionPoint>();
    // A new row's drag handle has to be pointed at this panel's scroll view; a pooled row keeps
    // the link from when it was made.
    if (row && row->GetDragScrollView() && uIScrollView) row->GetDragScrollView()->scrollView = uIScrollView;
  }
  if (row) existCDP.emplace_back(row);
  return row;
}
