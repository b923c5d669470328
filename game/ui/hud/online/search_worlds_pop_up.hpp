#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
class ScrollView;
}  // namespace engine
class SimpleTextButton;

/// One listed world: its host's name and level and the room to join.
class CharInfoNet {
 public:
  std::string name;
  int lvl = 0;
  std::string roomadress;
  engine::Ref<SimpleTextButton> ctb;
};

/// The world search (window 44): the shared worlds of the player's world that can be entered as an ally or an
/// invader. Worlds in the player's level band are listed first and can be joined; the others show "???" for the
/// level and are refused. The list is drawn at the first room-list update and then on the refresh button, at most
/// every 6 seconds. Closing ends the search.
///
/// Authored fields: "rowTemplate", "grid", "scrollview", "loader", "labelWorld", "refreshButton", "keysWorld".
class SearchWorldsPopUP : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void Update() override;

  void Refresh();
  void RefreshInner();
  void DrawListRooms();
  void JoinTo(int ind);
  void CloseWIndow();

  /// The host's name and level of a room name, "prefix+world_name_level_random"; none for another world, for the
  /// player's own room or for a name that does not read (a character name may itself hold "_").
  static std::optional<CharInfoNet> ReadRoom(const std::string& roomName, const std::string& worldPrefix,
                                             const std::string& ownRoom);

  std::string rowTemplate;
  engine::Ref<engine::Grid> grid;
  engine::Ref<engine::ScrollView> scrollview;
  engine::Ref<engine::Object> loader;
  engine::Ref<engine::Label> labelWorld;
  engine::Ref<engine::Label> refreshButton;
  std::vector<std::string> keysWorld{"c_tp_opwarea", "c_tp_castle", "c_tp_castle", "c_tp_opwarea"};
  std::vector<engine::Ref<SimpleTextButton>> currentButtons;
  std::vector<CharInfoNet> currentCI;
  float timeREfresh = 6;
  float c_timeREfresh = 0;
  std::string refresh;
  bool refreshvsegda = false;

 private:
  engine::Routine Layout();
  void ClearRows();
  void Join(CharInfoNet row, bool accepted);
};
