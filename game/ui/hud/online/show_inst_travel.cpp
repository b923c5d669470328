/*
 * Offers instance points and teleports to the chosen one after level, ticket and confirmation
 * checks. Once the quest system is working, OpenReady gathers the points, and freeTp records
 * whether they come from the quest passage, which skips the level and ticket checks. Buttons, _tpd
 * and the level arrays are matched by position. lastIndex carries the choice from DrawSelection
 * through TravelToSelected to BeginTPInstance, and each of them checks it against _tpd again.
 */
#include "game/ui/hud/online/show_inst_travel.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/game_judge.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/online/after_travel.hpp"

TARNMAIN_COMPONENT(ShowInstTravel);
TARNMAIN_UI_OPERATION(ShowInstTravel, SClose);
TARNMAIN_UI_OPERATION(ShowInstTravel, TravelToSelected);

void ShowInstTravel::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("compareKeysTP", compareKeysTP);
  v("compareMinLevels", compareMinLevels);
  v("compareMaxLevels", compareMaxLevels);
  v("reqTicketID", reqTicketID);
  v("QuestIndexForPass", QuestIndexForPass);
  v("reqQuestProgress", reqQuestProgress);
  v("requireIndexTpQuest", requireIndexTpQuest);
  v("guidTP", guidTP);
  v("pointTemplate", pointTemplate);
  v("uIGrid", uIGrid);
  v("scrollView", scrollView);
  v("previewLocation", previewLocation);
  v("previewLocationText", previewLocationText);
  v("requirmentLvl", requirmentLvl);
  v("currentTicketCount", currentTicketCount);
}

UIWindow* ShowInstTravel::Open() {
  if (QuestSystem::Current()->working) {
    OpenReady();
    return this;
  }
  // The object stays hidden until the quest system calls OpenReady, because the list depends on
  // the active quests.
  GetObject().SetActive(false);
  QuestSystem::WaitForWorking(engine::Action<>(this, &ShowInstTravel::OpenReady));
  return this;
}

void ShowInstTravel::OpenReady() {
  UISingleton::PlaySound("popup");
  UISingleton::Current()->HideWindow<GamePlayWindow>();
  SetData(teleportPointDatasInstances());
  DrawSelection(0);
  UIWindow::Open();
}

void ShowInstTravel::SClose() {
  // Brings back the HUD that OpenReady hid; the Close override below has no such step.
  UISingleton::Current()->ShowWindow<GamePlayWindow>();
  Close();
}

UIWindow* ShowInstTravel::Close() {
  // With the list empty the index checks fail, so a confirmation answered after closing neither
  // takes a ticket nor teleports. The buttons stay in currentButtons for the next SetData.
  _tpd.clear();
  return UIWindow::Close();
}

std::vector<TeleportPointData> ShowInstTravel::teleportPointDatasInstances() {
  std::vector<TeleportPointData> list;
  auto worlds = AppHelper::WorldsData();
  if (!worlds) return list;
  auto& active = PlayerEntityOperator::GetActiveQuests();
  auto& progress = PlayerEntityOperator::GetActiveQuestsProgress();
  for (std::size_t i = 0; i < active.size(); ++i) {
    // Quests and progress are parallel lists; a quest without a progress entry is passed over.
    if (active[i] != QuestIndexForPass || i >= progress.size()) continue;
    int task = progress[i];
    if (reqQuestProgress[0] < task && task < reqQuestProgress[1]) {
      for (auto& point : worlds->TeleportPointData)
        if (point.key == requireIndexTpQuest) list.push_back(point);
      // Set together with the list, since the drawing and the travel checks rely on the flag
      // describing these points.
      freeTp = true;
      return list;
    }
  }
  // Points keep the order of the world data, not that of compareKeysTP, and their place in this
  // list is the index used for the level arrays. A key listed twice adds its point twice.
  for (auto& point : worlds->TeleportPointData)
    for (int key : compareKeysTP)
      if (point.key == key) list.push_back(point);
  freeTp = false;
  return list;
}

// Fits the number of buttons to the list, reusing what exists: with three buttons left from before
// and one point now, the last two go to the pool and the first is relabelled.
void ShowInstTravel::SetData(std::vector<TeleportPointData> list) {
  _tpd = std::move(list);
  engine::Object* grid = uIGrid ? &uIGrid->GetObject() : &GetObject();
  while (currentButtons.size() < _tpd.size()) {
    SimpleTextButton* button = TakePooledButton(poolButtons, pointTemplate, grid);
    // Fewer buttons than points is allowed: the binding loop runs over the buttons, so its index
    // stays inside _tpd.
    if (!button) break;
    currentButtons.emplace_back(button);
  }
  while (currentButtons.size() > _tpd.size()) {
    // Copied before pop_back, which destroys the element in the vector.
    auto button = currentButtons.back();
    currentButtons.pop_back();
    if (button) PoolButton(poolButtons, *button, &GetObject());
  }
  for (int i = 0; i < static_cast<int>(currentButtons.size()); ++i) {
    auto* button = currentButtons[i].Get();
    if (!button) continue;
    // A button kept from an earlier call still holds its handler; without clearing, one press
    // would run DrawSelection several times.
    button->Pressed.Clear();
    button->SetText(after_travel::Text("tp" + std::to_string(_tpd[i].key)));
    button->callBackObject = i;
    button->Pressed += engine::Action<int>(this, &ShowInstTravel::DrawSelection);
    button->CantPress(false);
    if (auto* drag = button->GetObject().GetComponent<engine::DragScrollView>()) drag->scrollView = scrollView;
  }
  if (uIGrid) uIGrid->Reposition();
  DrawSelection(0);
}

void ShowInstTravel::DrawSelection(int indexx) {
  // Stored even when out of range. For an empty list it stays 0 with nothing drawn, and
  // TravelToSelected refuses it.
  lastIndex = indexx;
  if (indexx < 0 || indexx >= static_cast<int>(_tpd.size())) return;
  const auto& point = _tpd[indexx];
  if (previewLocation) {
    previewLocation->SetAtlas(point.atlas);
    previewLocation->SetSpriteName(point.spriteName);
  }
  if (previewLocationText) previewLocationText->SetText(after_travel::Text("tp" + std::to_string(point.key)));
  if (requirmentLvl && indexx < static_cast<int>(compareMinLevels.size()) &&
      indexx < static_cast<int>(compareMaxLevels.size()))
    requirmentLvl->SetText(std::to_string(compareMinLevels[indexx]) + " - " + std::to_string(compareMaxLevels[indexx]));
  if (currentTicketCount) {
    // A negative id means that no ticket is set and counts as none held; cast to unsigned, -1
    // would become the id 4294967295.
    int held = reqTicketID >= 0 ? PlayerEntityOperator::CheckConsume(static_cast<std::uint32_t>(reqTicketID)) : 0;
    currentTicketCount->SetText(freeTp ? ""
                                       : after_travel::Text("ticketrequir") + " (" + after_travel::Text("haveit") +
                                             " " + std::to_string(held) + ")");
  }
}

void ShowInstTravel::TravelToSelected() {
  if (lastIndex < 0 || lastIndex >= static_cast<int>(_tpd.size())) return;
  if (!freeTp) {
    int level = PlayerEntityOperator::MainLvL();
    // Both limits are exclusive: 10 and 20 admit levels 11 to 19, though the label reads "10 -
    // 20". A point without an entry in both arrays counts as out of band.
    bool inBand = lastIndex < static_cast<int>(compareMinLevels.size()) &&
                  lastIndex < static_cast<int>(compareMaxLevels.size()) && compareMinLevels[lastIndex] < level &&
                  level < compareMaxLevels[lastIndex];
    if (!inBand) {
      after_travel::Warn("inclvl");
      return;
    }
    int held = reqTicketID >= 0 ? PlayerEntityOperator::CheckConsume(static_cast<std::uint32_t>(reqTicketID)) : 0;
    // With no ticket id set, held is 0, so a passage that is not free is refused here.
    if (held < 1) {
      after_travel::Warn("incitem");
      return;
    }
  }
  if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>())
    accept->Show(after_travel::Text("tpInst"), engine::Action<bool>(this, &ShowInstTravel::BeginTPInstance),
                 after_travel::Text("rdy"));
}

// Nothing is paid until this answer arrives. The index is checked again because the window may
// have closed, and emptied the list, while the question was open.
void ShowInstTravel::BeginTPInstance(bool accepted) {
  if (!accepted || lastIndex < 0 || lastIndex >= static_cast<int>(_tpd.size())) return;
  // The ticket is paid on the free passage too, when the player holds one.
  if (reqTicketID >= 0) PlayerEntityOperator::PayConsumeItem(static_cast<std::uint32_t>(reqTicketID), 1);
  after_travel::CountUse(guidTP);
  GameJudge::CurrentTeleport(_tpd[lastIndex].key, false);
}
