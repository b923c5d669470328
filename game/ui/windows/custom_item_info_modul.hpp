#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class DragScrollView;
class Grid;
class Label;
class ScrollView;
}  // namespace engine
class MetaItemObject;

/// One row of the custom-description panel: a title and its text.
///
/// Authored fields: "scrldrag" (the row's drag handle), "tittle", "infox".
class CustomDescriptionPoint : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void SetTxt(const std::string& title, const std::string& info);
  engine::DragScrollView* GetDragScrollView() const { return scrldrag.Get(); }

  engine::Ref<engine::DragScrollView> scrldrag;
  engine::Ref<engine::Label> tittle;
  engine::Ref<engine::Label> infox;
};

/// The custom-description panel of an item: what the passive spell it triggers does, one row per spell level (or
/// one row for the enchant stats). Rows are made once and kept in a pool; the panel never destroys them.
///
/// Authored fields: "rowTemplate", "uIGrid", "uIScrollView", "ttitlecolumn".
class CustomItemInfoModul : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  /// Shows or hides the panel; shown, it lays its rows out a frame and a physics step later.
  void Enable(bool enable);
  /// True while the panel shows.
  bool Enabled() const;
  /// Fills the rows from the item's triggered passive spell.
  void SetDataByMetaItemAndTriggerSpells(const MetaItemObject& item);
  /// Replaces the rows: one per non-empty text.
  void SetData(const std::vector<std::string>& titles, const std::vector<std::string>& datax);
  /// Parks every shown row in the pool.
  void MoveIntoPool();
  /// A shown row: from the pool, or made from the template.
  CustomDescriptionPoint* GetCDP();

  std::vector<engine::Ref<CustomDescriptionPoint>> pool;
  std::vector<engine::Ref<CustomDescriptionPoint>> existCDP;
  std::string rowTemplate;
  engine::Ref<engine::Grid> uIGrid;
  engine::Ref<engine::ScrollView> uIScrollView;
  engine::Ref<engine::Label> ttitlecolumn;

 private:
  engine::Routine GridRoutine();
  engine::Routine layout_;
};
