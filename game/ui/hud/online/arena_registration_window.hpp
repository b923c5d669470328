#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
class ScrollView;
class Sprite;
}  // namespace engine
class SimpleTextButton;

/// The shrine menu (window 1): rest at this shrine, descend to the refuge, take the shrine's blessing, or travel to
/// another known shrine. A second action while one runs is ignored.
///
/// Authored fields: "Actions" (rest, descent, blessing, travel), "buffShrine" (41, 42, 43, 44).
class ArenaRegistrationWindow : public UIWindow {
 public:
  /// The teleport key of the refuge.
  static constexpr int kRefuge = -1;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  void SClose();

  void Rest(int value);
  void InvadeInToAbyss(int value);
  void GetShrineBless(int value);
  void GlobalTravel(int value);
  void BeginInvadeAbyss(bool accepted);
  void TP();

  std::string guidTP;
  int currentKEY = 0;
  std::vector<engine::Ref<SimpleTextButton>> Actions;
  std::vector<std::int32_t> buffShrine{41, 42, 43, 44};
  bool teleported = false;
};

/// The shrine travel map (window 30): the world groups on the left, their points on the right; a discovered point
/// can be travelled to, an undiscovered one shows a notice.
///
/// Authored fields: "groupTemplate", "c_uIGrid", "c_scrollView", "pointTemplate", "uIGrid", "scrollView",
/// "previewLocation", "previewLocationText", "message", "teleport".
class ShowGlobalTravel : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void SClose();

  void PrepareContexts();
  void DrawContext(int c);
  void DrawSelection(int key);
  void TravelToSelected(int value);

  std::string groupTemplate;
  engine::Ref<engine::Grid> c_uIGrid;
  engine::Ref<engine::ScrollView> c_scrollView;
  std::vector<engine::Ref<SimpleTextButton>> c_currentButtons;
  std::string pointTemplate;
  engine::Ref<engine::Grid> uIGrid;
  engine::Ref<engine::ScrollView> scrollView;
  std::vector<engine::Ref<SimpleTextButton>> currentButtons;
  std::vector<engine::Ref<SimpleTextButton>> poolButtons;
  engine::Ref<engine::Sprite> previewLocation;
  engine::Ref<engine::Label> previewLocationText;
  engine::Ref<engine::Object> message;
  engine::Ref<SimpleTextButton> teleport;
  int lastIndex = 0;
  std::string guidTP;
  bool teleported = false;

 private:
  void ReturnButtonsToPool();
  void SetFromPoolOrCreate(int count);
};
