#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
class ScrollView;
class Sprite;
}  // namespace engine
class SimpleTextButton;

/// The instance travel (window 40): instance points, each open to a band of levels and reached by paying one
/// ticket; during one stage of one quest a single free destination instead.
///
/// Authored fields: "compareKeysTP", "compareMinLevels", "compareMaxLevels" (by list position), "reqTicketID",
/// "QuestIndexForPass", "reqQuestProgress" ([2, 3], exclusive), "requireIndexTpQuest", "guidTP", "pointTemplate",
/// "uIGrid", "scrollView", "previewLocation", "previewLocationText", "requirmentLvl", "currentTicketCount".
class ShowInstTravel : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  /// Waits for the quest system when it is not working yet; `OpenReady` opens.
  UIWindow* Open() override;
  UIWindow* Close() override;
  void OpenReady();
  void SClose();

  std::vector<TeleportPointData> teleportPointDatasInstances();
  void SetData(std::vector<TeleportPointData> list);
  void DrawSelection(int indexx);
  void TravelToSelected();
  void BeginTPInstance(bool accepted);

  std::vector<std::int32_t> compareKeysTP;
  std::vector<std::int32_t> compareMinLevels;
  std::vector<std::int32_t> compareMaxLevels;
  int reqTicketID = -1;
  int QuestIndexForPass = -1;
  std::array<std::int32_t, 2> reqQuestProgress{2, 3};
  int requireIndexTpQuest = 0;
  std::string guidTP;
  std::string pointTemplate;
  engine::Ref<engine::Grid> uIGrid;
  engine::Ref<engine::ScrollView> scrollView;
  std::vector<engine::Ref<SimpleTextButton>> currentButtons;
  std::vector<engine::Ref<SimpleTextButton>> poolButtons;
  engine::Ref<engine::Sprite> previewLocation;
  engine::Ref<engine::Label> previewLocationText;
  engine::Ref<engine::Label> requirmentLvl;
  engine::Ref<engine::Label> currentTicketCount;

  std::vector<TeleportPointData> _tpd;
  int lastIndex = 0;
  bool freeTp = false;
};
