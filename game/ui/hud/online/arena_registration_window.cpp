/*
 * Runs the shrine menu and the travel map opened from it. The menu's buttons rest, bless, open the
 * map or, after a question, leave for the refuge. On the map a group button calls DrawContext,
 * which fills the list of points and calls DrawSelection; that stores `lastIndex`, which
 * TravelToSelected reads. Travel from both windows ends in GameJudge::CurrentTeleport, and
 * `teleported` keeps a second press from starting it again until the window is opened or closed.
 */
#include "game/ui/hud/online/arena_registration_window.hpp"

#include <algorithm>

#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/online/after_travel.hpp"

TARNMAIN_COMPONENT(ArenaRegistrationWindow);
TARNMAIN_COMPONENT(ShowGlobalTravel);
TARNMAIN_UI_OPERATION(ArenaRegistrationWindow, SClose);
TARNMAIN_UI_OPERATION(ShowGlobalTravel, SClose);

using after_travel::MainState;

// The shrine menu.

void ArenaRegistrationWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("Actions", Actions);
  v("buffShrine", buffShrine);
}

void ArenaRegistrationWindow::InitWindow() {
  using Handler = void (ArenaRegistrationWindow::*)(int);
  // Matched to `Actions` by position, so the authored order must be Rest, InvadeInToAbyss,
  // GetShrineBless, GlobalTravel. Buttons beyond the fourth get no handler, and an empty slot is
  // skipped without shifting the others.
  const Handler handlers[] = {&ArenaRegistrationWindow::Rest, &ArenaRegistrationWindow::InvadeInToAbyss,
                              &ArenaRegistrationWindow::GetShrineBless, &ArenaRegistrationWindow::GlobalTravel};
  for (std::size_t i = 0; i < Actions.size() && i < std::size(handlers); ++i) {
    auto* button = Actions[i].Get();
    if (!button) continue;
    button->Pressed += engine::Action<int>(this, handlers[i]);
    // The handlers ignore the number they are passed.
    if (i < 3) button->callBackObject = 1;
    button->CantPress(false);
  }
  UIWindow::InitWindow();
}

UIWindow* ArenaRegistrationWindow::Open() {
  teleported = false;
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

void ArenaRegistrationWindow::SClose() {
  teleported = false;
  UIWindow::Close();
}

void ArenaRegistrationWindow::Rest(int) {
  if (teleported) return;
  teleported = true;
  switch (after_travel::CheckMain()) {
    case MainState::Ignore: return;
    case MainState::Close: SClose(); return;
    case MainState::Go: break;
  }
  AppHelper::Current()->SendEventGameStage("Shrine:Rest");
  GameJudge::CurrentTeleport(currentKEY, true);
}

void ArenaRegistrationWindow::GetShrineBless(int) {
  if (teleported) return;
  // Held only while the spells are applied. It is cleared below, so a blessing does not block the
  // menu's other actions.
  teleported = true;
  auto* registry = EntityManager::Current();
  auto* main = registry->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  auto* body = main && main->SkinComponent ? main->SkinComponent->GetWrapper() : nullptr;
  // Without a main character or a skin wrapper no spell is cast, yet the window still closes and
  // the event is sent. Ids with no spell behind them are skipped.
  if (body)
    for (int id : buffShrine)
      if (auto spell = EntityObjectsSystem::Current()->GetMetaSpell(id))
        registry->ApplyDefinitionSpell(PlayerEntity::MainCharacterGUID(), EntityManager::PlayerTeam, 0, body, spell);
  teleported = false;
  UIWindow::Close();
  AppHelper::Current()->SendEventGameStage("Shrine:buffShrine");
}

void ArenaRegistrationWindow::GlobalTravel(int) {
  auto& known = PlayerEntityOperator::weKnowCP;
  bool refuge = std::find(known.begin(), known.end(), kRefuge) != known.end();
  // Travel needs the refuge and at least one more known point.
  if (known.size() > 1 && refuge) {
    teleported = false;
    UIWindow::Close();
    // The map needs the shrine's id for the quest count in TravelToSelected, so it is handed over
    // here; nothing reads it while the map is being opened.
    if (auto* travel = UISingleton::Current()->ShowPopUp<ShowGlobalTravel>()) travel->guidTP = guidTP;
    return;
  }
  // The refuge alone, or no point at all, gives "teleportbtw"; several points without the refuge
  // give "teleportrefugcr".
  after_travel::Warn(known.size() > 1 ? "teleportrefugcr" : "teleportbtw");
}

void ArenaRegistrationWindow::InvadeInToAbyss(int) {
  if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>())
    accept->Show(after_travel::Text("ywtp"), engine::Action<bool>(this, &ArenaRegistrationWindow::BeginInvadeAbyss),
                 after_travel::Text("rdy"));
}

void ArenaRegistrationWindow::BeginInvadeAbyss(bool accepted) {
  if (!accepted) return;
  // Checked on the answer rather than when the question is put, because the character's state can
  // change while the pop-up is open.
  switch (after_travel::CheckMain()) {
    case MainState::Ignore: return;
    case MainState::Close: SClose(); return;
    case MainState::Go: break;
  }
  auto* main = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  if (main && main->InfoComponent) main->InfoComponent->Dodge = true;
  // Queued before the teleport starts, so that it is in place at the arrival.
  after_travel::CountUse(guidTP);
  // TP returns at once while this is set, so it has to be cleared before TP is called.
  teleported = false;
  UIWindow::Close();
  auto* photon = PhotonManager::Current();
  // In an online game TP waits for the disconnect and runs as its callback. The action points at
  // this window, which must therefore outlive its own closing.
  if (photon && PhotonManager::Connected && PhotonManager::WeAreInGame)
    photon->Disconnect(engine::Action<>(this, &ArenaRegistrationWindow::TP));
  else
    TP();
}

void ArenaRegistrationWindow::TP() {
  // Raised on the first run, so a repeated callback cannot teleport twice.
  if (teleported) return;
  teleported = true;
  AppHelper::Current()->SendEventGameStage("Shrine:nxTp");
  GameJudge::CurrentTeleport(kRefuge, true);
  // Takes `currentKEY`, not the refuge that was just travelled to.
  PlayerEntityOperator::CheckSendKcps(currentKEY);
}

// The shrine travel map.

void ShowGlobalTravel::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("groupTemplate", groupTemplate);
  v("c_uIGrid", c_uIGrid);
  v("c_scrollView", c_scrollView);
  v("pointTemplate", pointTemplate);
  v("uIGrid", uIGrid);
  v("scrollView", scrollView);
  v("previewLocation", previewLocation);
  v("previewLocationText", previewLocationText);
  v("message", message);
  v("teleport", teleport);
}

void ShowGlobalTravel::InitWindow() {
  if (teleport) {
    teleport->callBackObject = 0;
    teleport->Pressed += engine::Action<int>(this, &ShowGlobalTravel::TravelToSelected);
  }
  // Group buttons are made once, here; Open only refreshes their texts.
  PrepareContexts();
  UIWindow::InitWindow();
}

void ShowGlobalTravel::PrepareContexts() {
  auto worlds = AppHelper::WorldsData();
  if (!worlds || !c_uIGrid) return;
  for (int i = 0; i < static_cast<int>(worlds->wolrdContainers.size()); ++i) {
    auto* made = engine::Templates::Instantiate(groupTemplate, &c_uIGrid->GetObject());
    auto* button = made ? made->GetComponent<SimpleTextButton>() : nullptr;
    if (!button) continue;
    // The container's index, which DrawContext receives when the button is pressed.
    button->callBackObject = i;
    button->SetText(after_travel::Text(worlds->wolrdContainers[i].localizationName));
    button->Pressed += engine::Action<int>(this, &ShowGlobalTravel::DrawContext);
    button->CantPress(false);
    // Lets a drag that starts on the button scroll the list.
    if (auto* drag = made->GetComponent<engine::DragScrollView>()) drag->scrollView = c_scrollView;
    c_currentButtons.emplace_back(button);
  }
  // The grid is laid out after all its buttons exist, and only then is the scroll position reset.
  c_uIGrid->Reposition();
  if (c_scrollView) c_scrollView->ResetPosition();
}

UIWindow* ShowGlobalTravel::Open() {
  if (message) message->SetActive(false);
  // Locked first, because DrawContext below ends in DrawSelection, which unlocks the button when
  // the selected point is discovered. Without world data it stays locked.
  if (teleport) teleport->SetEnable(false);
  teleported = false;
  UISingleton::PlaySound("popup");
  UISingleton::Current()->HideWindow<GamePlayWindow>();
  DrawContext(0);
  // The texts are looked up again at each opening, so a language changed since InitWindow shows.
  if (auto worlds = AppHelper::WorldsData())
    for (std::size_t i = 0; i < c_currentButtons.size() && i < worlds->wolrdContainers.size(); ++i)
      if (c_currentButtons[i])
        c_currentButtons[i]->SetText(after_travel::Text(worlds->wolrdContainers[i].localizationName));
  return UIWindow::Open();
}

void ShowGlobalTravel::SClose() {
  // Undoes the hiding done in Open. Close by itself does not bring GamePlayWindow back.
  UISingleton::Current()->ShowWindow<GamePlayWindow>();
  Close();
}

UIWindow* ShowGlobalTravel::Close() {
  teleported = false;
  return UIWindow::Close();
}

void ShowGlobalTravel::ReturnButtonsToPool() {
  // Empties the list into the pool. It has to run before SetFromPoolOrCreate, which counts the
  // buttons still in `currentButtons`.
  for (auto& button : currentButtons)
    if (button) PoolButton(poolButtons, *button, &GetObject());
  currentButtons.clear();
}

void ShowGlobalTravel::SetFromPoolOrCreate(int count) {
  engine::Object* grid = uIGrid ? &uIGrid->GetObject() : &GetObject();
  while (static_cast<int>(currentButtons.size()) < count) {
    SimpleTextButton* button = TakePooledButton(poolButtons, pointTemplate, grid);
    // The list has not grown, so going on would loop forever. Fewer buttons than asked for may
    // result, which DrawContext allows for in its loop bound.
    if (!button) break;
    currentButtons.emplace_back(button);
  }
  if (uIGrid) uIGrid->Reposition();
  if (scrollView) scrollView->ResetPosition();
}

namespace {

bool Discovered(const std::vector<TeleportPointData>& known, int key) {
  return std::any_of(known.begin(), known.end(), [key](const TeleportPointData& point) { return point.key == key; });
}

}  // namespace

void ShowGlobalTravel::DrawContext(int c) {
  auto worlds = AppHelper::WorldsData();
  // An index out of range leaves the list already drawn as it is.
  if (!worlds || c < 0 || c >= static_cast<int>(worlds->wolrdContainers.size())) return;
  for (int i = 0; i < static_cast<int>(c_currentButtons.size()); ++i)
    if (c_currentButtons[i]) c_currentButtons[i]->Hightlight(i == c ? 1 : 0);
  auto keys = worlds->wolrdContainers[c].indexestp;
  ReturnButtonsToPool();
  SetFromPoolOrCreate(static_cast<int>(keys.size()));
  auto known = PlayerEntityOperator::CollectTPData();
  // The last discovered point of the group wins, else the first point. With keys 4, 7, 9 and 4 and
  // 7 discovered, 7 is selected; with none discovered it is 4, and the teleport button is locked.
  int selection = keys.empty() ? 0 : keys.front();
  for (int i = 0; i < static_cast<int>(keys.size()) && i < static_cast<int>(currentButtons.size()); ++i) {
    int key = keys[i];
    bool discovered = Discovered(known, key);
    if (discovered) selection = key;
    auto* button = currentButtons[i].Get();
    if (!button) continue;
    // A pooled button still carries the handler of its last use; without this DrawSelection would
    // run several times for one press.
    button->Pressed.Clear();
    button->SetText(after_travel::Text("tp" + std::to_string(key)) +
                    (discovered ? "" : after_travel::Text("tp_nopened")));
    button->callBackObject = key;
    button->Pressed += engine::Action<int>(this, &ShowGlobalTravel::DrawSelection);
    // Undiscovered points can be pressed too: they show their preview and the message, but no
    // travel.
    button->CantPress(false);
    if (auto* drag = button->GetObject().GetComponent<engine::DragScrollView>()) drag->scrollView = scrollView;
  }
  // Comes after the loop because the highlight compares each button's `callBackObject`, which is
  // set there.
  DrawSelection(selection);
}

void ShowGlobalTravel::DrawSelection(int key) {
  auto worlds = AppHelper::WorldsData();
  if (!worlds) return;
  auto& points = worlds->TeleportPointData;
  // Index 0 also stands when no point has the key, so the preview then shows the first point.
  lastIndex = 0;
  for (int i = 0; i < static_cast<int>(points.size()); ++i)
    if (points[i].key == key) {
      lastIndex = i;
      break;
    }
  bool discovered = Discovered(PlayerEntityOperator::CollectTPData(), key);
  for (auto& button : currentButtons)
    if (button) button->Hightlight(button->callBackObject == key ? 1 : 0);
  // False only when the table is empty; the old preview then stays.
  if (lastIndex < static_cast<int>(points.size())) {
    const auto& point = points[lastIndex];
    if (previewLocation) {
      previewLocation->SetAtlas(point.atlas);
      previewLocation->SetSpriteName(point.spriteName);
    }
    if (previewLocationText) previewLocationText->SetText(after_travel::Text("tp" + std::to_string(point.key)));
  }
  if (message) message->SetActive(!discovered);
  if (teleport) {
    teleport->CantPress(!discovered);
    teleport->SetEnable(discovered);
  }
}

void ShowGlobalTravel::TravelToSelected(int) {
  if (teleported) return;
  teleported = true;
  auto worlds = AppHelper::WorldsData();
  // Covers an empty table, where `lastIndex` is 0 and so is the size.
  if (!worlds || lastIndex >= static_cast<int>(worlds->TeleportPointData.size())) return;
  AppHelper::Current()->SendEventGameStage("NXtp", worlds->TeleportPointData[lastIndex].key);
  auto* main = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  if (main && (main->ChangePositionAndEventsLocked() || (main->InfoComponent && main->InfoComponent->Invulnerable)))
    return;
  // Queued only once the checks above have passed, so a refused journey leaves no quest count
  // waiting for a later arrival.
  after_travel::CountUse(guidTP);
  GameJudge::CurrentTeleport(worlds->TeleportPointData[lastIndex].key, true);
}
