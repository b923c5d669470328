#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class Grid;
class Label;
class Sprite;
}  // namespace engine
class CharacterEntity;
class TickStatus;

/// One status icon: the spell's icon, a fill that follows the status's elapsed time, and the number of statuses of
/// the same spell and sign merged into it. Debuffs are tinted.
///
/// Authored fields: "icon", "filling", "stackL", "debuffColor" ((1, 0.5, 0.5, 1)).
class TickStatusView : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;

  void ChangeParent(engine::Object* pool);
  /// The fill, only while the view shows one status.
  void SetFill(float fill);
  void SetView(const std::string& atlas, const std::string& spriteName);
  void DrawStack(int count);
  void SetBuff(bool isBuff);
  bool buff() const { return thisisbuff; }
  void set_buff(bool isBuff) {
    SetBuff(isBuff);
    thisisbuff = isBuff;
  }

  int M_TD = -1;
  engine::Ref<engine::Sprite> icon;
  engine::Ref<engine::Sprite> filling;
  engine::Ref<engine::Label> stackL;
  int priorityDraw = 0;
  int stack = 0;
  bool queueInactive = false;
  bool thisisbuff = true;
  engine::Color debuffColor{1, 0.5f, 0.5f, 1};
};

/// The HUD's status panel: the main character's timed statuses as two icon grids, buffs and, under them, debuffs.
/// Views are pooled and reused.
///
/// Authored fields: "Pool", "buffStack", "debuffStack", "viewTemplate" (template path of one view).
class TickStatusPanel : public engine::Component {
 public:
  /// Buff icons per row of the buff grid, and the height of a row.
  static constexpr int kBuffsPerRow = 9;
  static constexpr float kRowHeight = 50;

  void Fields(engine::FieldVisitor& v) override;

  /// Follows the main character's statuses.
  void Init();
  /// Stops following them and pools every view.
  void Drop();
  /// Rebuilds the views from the status list.
  void Shift();
  /// Refreshes the fills of the views from the statuses after a tick.
  void Redraw(const std::vector<std::shared_ptr<TickStatus>>& ts);
  void Clear();
  TickStatusView* GetByM_TD(int mtd, bool isBuff, int priority);
  TickStatusView* AddTSV(engine::Object* parent);
  void InPoolTsv(TickStatusView* view);
  void SortByPriority();
  /// Places the debuff grid under the buff grid's rows.
  void PlaceDebuffs();

  std::vector<engine::Ref<TickStatusView>> tsV;
  std::vector<engine::Ref<TickStatusView>> poolTsV;
  /// The character whose statuses are shown; none after `Drop`.
  engine::Ref<CharacterEntity> cw;
  engine::Ref<engine::Object> Pool;
  engine::Ref<engine::Grid> buffStack;
  engine::Ref<engine::Grid> debuffStack;
  std::string viewTemplate;
  std::vector<engine::Ref<TickStatusView>> tsClV;
};
