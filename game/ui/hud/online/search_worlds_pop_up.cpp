/*
 * Lists the rooms hosted for the current world and lets the player join one. Open hooks the next
 * room-list update, which draws the first list through RefreshInner; later redraws come from the
 * refresh button, held back by a countdown that Update runs down. DrawListRooms turns room names
 * into rows with ReadRoom and fills currentCI and currentButtons together, so the index a button
 * carries finds its row in JoinTo. Joining and stopping the search both wait for an answer in an
 * AcceptWindow.
 */
#include "game/ui/hud/online/search_worlds_pop_up.hpp"
#include "game/app/app_helper.hpp"

#include <charconv>

#include "engine/core/text.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "game/app/game_judge.hpp"
#include "game/online/photon_manager.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/online/after_travel.hpp"
#include "game/ui/hud/windows/accept_window.hpp"

TARNMAIN_COMPONENT(SearchWorldsPopUP);
TARNMAIN_UI_OPERATION(SearchWorldsPopUP, Refresh);
TARNMAIN_UI_OPERATION(SearchWorldsPopUP, CloseWIndow);

namespace {

constexpr float kRefreshSeconds = 6;
constexpr float kLayoutWait = 0.5f, kScrollWait = 0.2f;

}  // namespace

void SearchWorldsPopUP::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("rowTemplate", rowTemplate);
  v("grid", grid);
  v("scrollview", scrollview);
  v("loader", loader);
  v("labelWorld", labelWorld);
  v("refreshButton", refreshButton);
  v("keysWorld", keysWorld);
}

std::optional<CharInfoNet> SearchWorldsPopUP::ReadRoom(const std::string& roomName, const std::string& worldPrefix,
                                                       const std::string& ownRoom) {
  auto fields = engine::text::Split(roomName, '_');
  // The world, the name (which may hold "_"), the level and a random number: the level is the last field but one.
  if (fields.size() < 4 || fields[0] != worldPrefix || roomName == ownRoom) return std::nullopt;
  const std::string& levelText = fields[fields.size() - 2];
  int level = 0;
  auto [end, error] = std::from_chars(levelText.data(), levelText.data() + levelText.size(), level);
  // The whole field has to be a number: "12a", an empty field and a value too large for int are
  // all refused.
  if (error != std::errc() || end != levelText.data() + levelText.size()) return std::nullopt;
  CharInfoNet row;
  // Rejoins a name that was cut at its own "_". With prefix "W1", "W1_dark_elf_12_877" gives five
  // fields; indexes 1 and 2 make "dark_elf", and index 3 is the level 12.
  for (std::size_t i = 1; i + 2 < fields.size(); ++i) row.name += (i > 1 ? "_" : "") + fields[i];
  row.lvl = level;
  row.roomadress = roomName;
  return row;
}

UIWindow* SearchWorldsPopUP::Open() {
  timeREfresh = kRefreshSeconds;
  // A zero countdown lets the refresh button work as soon as the window opens.
  c_timeREfresh = 0;
  refresh = after_travel::Text("net_refworld");
  int world = GameJudge::currentWorld;
  std::string worldKey = world >= 0 && world < static_cast<int>(keysWorld.size()) ? keysWorld[world] : "";
  if (labelWorld) labelWorld->SetText(after_travel::Text("crntarea") + " " + after_travel::Text(worldKey));
  GetObject().SetActive(true);
  StartRoutine(Layout());
  if (loader) loader->SetActive(true);
  // Marks that the first list is still awaited and that RoomUpdated belongs to this window.
  // RefreshInner and Close use it to decide whether to release the hook.
  refreshvsegda = true;
  if (auto* photon = PhotonManager::Current())
    photon->RoomUpdated = engine::Action<>(this, &SearchWorldsPopUP::RefreshInner);
  return UIWindow::Open();
}

UIWindow* SearchWorldsPopUP::Close() {
  // After the first draw the hook is already released, so a handler set since then is left in
  // place.
  if (refreshvsegda)
    if (auto* photon = PhotonManager::Current()) photon->RoomUpdated = nullptr;
  ClearRows();
  return UIWindow::Close();
}

void SearchWorldsPopUP::Update() {
  if (c_timeREfresh > 0) {
    c_timeREfresh -= engine::Time::DeltaTime();
    // The subtraction can pass below zero, hence the max. A remaining 5.4 seconds shows as "(5)",
    // and the last second as "(0)".
    if (refreshButton)
      refreshButton->SetText(refresh + " (" + std::to_string(engine::TruncToInt(std::max(c_timeREfresh, 0.0f))) + ")");
  } else if (refreshButton) {
    refreshButton->SetText(refresh);
  }
}

void SearchWorldsPopUP::Refresh() {
  // The countdown limits the button alone: the room-list update calls RefreshInner directly and
  // skips this check.
  if (c_timeREfresh > 0) return;
  RefreshInner();
}

void SearchWorldsPopUP::RefreshInner() {
  if (refreshvsegda) {
    // Released at the first draw, so later room-list updates do not rebuild the rows while the
    // player is reading them. Pressing refresh before the first update releases it too.
    if (auto* photon = PhotonManager::Current()) photon->RoomUpdated = nullptr;
    refreshvsegda = false;
  }
  if (loader) loader->SetActive(true);
  DrawListRooms();
  c_timeREfresh = timeREfresh;
}

void SearchWorldsPopUP::ClearRows() {
  // Rows and buttons are matched by index, so both lists are emptied together.
  currentCI.clear();
  for (auto& button : currentButtons)
    if (button) engine::Object::Destroy(&button->GetObject());
  currentButtons.clear();
}

void SearchWorldsPopUP::DrawListRooms() {
  ClearRows();
  auto* photon = PhotonManager::Current();
  if (!photon) return;
  // ReadRoom compares this with the whole first field, so world 1 does not also match the rooms of
  // world 10.
  std::string prefix = PhotonManager::articleWorld + std::to_string(GameJudge::currentWorld);
  // Two lists put the joinable rooms first while keeping the order of AVAILABLEROOMS inside each
  // group.
  std::vector<CharInfoNet> fitting, others;
  for (auto& room : photon->AVAILABLEROOMS) {
    auto row = ReadRoom(room.name, prefix, PhotonManager::roomname);
    if (!row) continue;
    (PhotonManager::LevelDifferenceMax(row->lvl) ? fitting : others).push_back(*row);
  }
  auto add = [this](CharInfoNet row, bool fits) {
    auto* made = engine::Templates::Instantiate(rowTemplate, grid ? &grid->GetObject() : &GetObject());
    auto* button = made ? made->GetComponent<SimpleTextButton>() : nullptr;
    if (!button) return;
    if (auto* drag = made->GetComponent<engine::DragScrollView>()) drag->scrollView = scrollview;
    // Taken before the row is appended, so it equals the row's position. A template that yields no
    // button returns earlier and leaves no gap in the numbering.
    int index = static_cast<int>(currentCI.size());
    button->callBackObject = index;
    button->Pressed += engine::Action<int>(this, &SearchWorldsPopUP::JoinTo);
    button->SetText(after_travel::Text("charname") + ": " + row.name + "\n" + after_travel::Text("lvl") +
                    (fits ? " " + std::to_string(row.lvl) : " ???"));
    button->SetLabelColor(fits);
    row.ctb.Reset(button);
    currentButtons.emplace_back(button);
    currentCI.push_back(std::move(row));
  };
  for (auto& row : fitting) add(row, true);
  for (auto& row : others) add(row, false);
  StartRoutine(Layout());
}

// The order matters: the grid places the rows after 0.5 seconds, the scroll view resets against
// the placed rows 0.2 seconds later, and then the loader goes away.
engine::Routine SearchWorldsPopUP::Layout() {
  co_await engine::Seconds(kLayoutWait);
  if (grid) grid->Reposition();
  co_await engine::Seconds(kScrollWait);
  if (scrollview) scrollview->ResetPosition();
  if (loader) loader->SetActive(false);
}

void SearchWorldsPopUP::JoinTo(int ind) {
  if (ind < 0 || ind >= static_cast<int>(currentCI.size())) return;
  // A copy: the rows are rebuilt by a refresh while the question is open.
  CharInfoNet row = currentCI[ind];
  // Rows outside the level band have working buttons as well; this is where they are turned down.
  if (!PhotonManager::LevelDifferenceMax(row.lvl)) {
    after_travel::Warn("connectlvlerror");
    return;
  }
  // The answer may arrive after the window is gone; the reference then yields null and nothing is
  // joined.
  engine::Ref<SearchWorldsPopUP> self(this);
  if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>())
    accept->Show(
        engine::text::Replace(after_travel::Text("connecttohost"), "***", row.name),
        [self, row](bool accepted) {
          if (auto* window = self.Get()) window->Join(row, accepted);
        },
        after_travel::Text("continue"));
}

void SearchWorldsPopUP::Join(CharInfoNet row, bool accepted) {
  if (!accepted) return;
  if (auto* photon = PhotonManager::Current()) photon->JoinToRoom(row.roomadress);
  Close();
}

// Stopping the search also drops the connection, unlike a join, which keeps it for entering the
// room. A refusal leaves the window and the search as they are.
void SearchWorldsPopUP::CloseWIndow() {
  engine::Ref<SearchWorldsPopUP> self(this);
  if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>())
    accept->Show(
        after_travel::Text("sysnetstopfind"),
        [self](bool accepted) {
          auto* window = self.Get();
          if (!accepted || !window) return;
          AppHelper::Current()->SendEventGameStage("SearchWorlds:StopSearch");
          if (auto* photon = PhotonManager::Current()) photon->Disconnect(nullptr);
          window->Close();
        },
        after_travel::Text("sysnetstop"));
}
