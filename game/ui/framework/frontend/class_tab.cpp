/*
 * Builds and runs the creator's class tiles and passes choices on to the creation window. Init
 * finds the window and makes one tile per entry of the balance data, each carrying its index; a
 * press goes through ChangeClass to the window, then the highlight and the costume strip follow.
 * The chosen class is kept in the window as lastSelectedClass, so showing the tab can restore it.
 * Costume presses come back through ChangePreview. The close-up tab at the end only sets the
 * camera and the helmet.
 */
#include "game/ui/framework/frontend/class_tab.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/preset_button.hpp"
#include "game/ui/framework/ui_singleton.hpp"

namespace {
/// The camera's distances: close on the face, and the whole figure.
constexpr float kCloseUp = 0;
constexpr float kWholeFigure = 1;
}  // namespace

void ClassTab::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("classTemplate", classTemplate);
  v("uIGrid", uIGrid);
  v("uIScrollView", uIScrollView);
  costumes.Fields(v);
}

void ClassTab::Init() {
  ccWindow.Reset(UISingleton::Current()->GetWindow<CharacterCreationWindow>());
  auto balance = AppHelper::CharacterBalance();
  if (balance) {
    // Sized before any tile exists, because CreatePressetButton stores its tile by index. A class
    // whose tile cannot be made leaves an empty entry, so the later loops test each one.
    activedButtons.assign(balance->ClassInfo.size(), {});
    for (std::size_t i = 0; i < balance->ClassInfo.size(); ++i)
      CreatePressetButton(balance->ClassInfo[i], static_cast<int>(i));
  }
  if (uIGrid) uIGrid->Reposition();
  if (uIScrollView) uIScrollView->ResetPosition();
  costumes.Relayout();
  ContextTab::Init();
}

void ClassTab::CreatePressetButton(const ClassInfo& info, int index) {
  auto* parent = uIGrid ? &uIGrid->GetObject() : &GetObject();
  auto* object = engine::Templates::Instantiate(classTemplate, parent);
  auto* tile = object ? object->GetComponent<PresetButton>() : nullptr;
  if (!tile) {
    engine::Log::Error("{}: the template {} makes no class tile", GetObject().Path(), classTemplate);
    return;
  }
  tile->Init(engine::Widgets::Text(info.NameOfClass), uIScrollView.Get());
  // The index travels with the tile: it is the value HighlightClass compares, and it matches the
  // tile's place in activedButtons.
  tile->callBackObject = index;
  tile->Pressed.Add(engine::Action<int>(this, &ClassTab::ChangeClass));
  activedButtons[index].Reset(tile);
  tile->SetEnable(true);
}

// An index that no tile carries, such as the window's initial lastSelectedClass of -1, leaves
// every tile unlit.
void ClassTab::HighlightClass(int classIndex) {
  for (auto& tile : activedButtons)
    if (tile) tile->Hightlight(tile->callBackObject == classIndex ? 1 : 0);
}

void ClassTab::SetEnable(bool enable) {
  auto* window = ccWindow.Get();
  if (window) HighlightClass(window->lastSelectedClass);
  if (enable && window) {
    RedrawClasses();
    window->classOpened = true;
    // Applies the remembered class to the preview again before the costume strip is redrawn, the
    // same order as in ChangeClass.
    window->ChangeClass(window->lastSelectedClass);
    CameraProccesor::Current()->SetDistance(kWholeFigure);
    RedrawCostumes();
    window->ShowWeapon();
    // The flag is set before ReactHideShowHelmet is called, so a helmet switched off earlier does
    // not stay off when the tab is shown.
    window->showhelmet = true;
    window->ReactHideShowHelmet();
  }
  ContextTab::SetEnable(enable);
}

void ClassTab::RedrawClasses() {
  auto balance = AppHelper::CharacterBalance();
  if (!balance) return;
  // The tiles were counted at Init while the balance data is fetched anew here, so the loop stops
  // at the shorter of the two.
  for (std::size_t i = 0; i < activedButtons.size() && i < balance->ClassInfo.size(); ++i)
    if (auto* tile = activedButtons[i].Get())
      tile->Init(engine::Widgets::Text(balance->ClassInfo[i].NameOfClass), uIScrollView.Get());
}

void ClassTab::ChangeClass(int classIndex) {
  if (!ccWindow) return;
  ccWindow->ChangeClass(classIndex);
  HighlightClass(classIndex);
  RedrawCostumes();
}

void ClassTab::RedrawCostumes() {
  if (ccWindow) costumes.Redraw(*ccWindow, engine::Action<int>(this, &ClassTab::ChangePreview));
}

void ClassTab::ChangePreview(int index) {
  if (!ccWindow) return;
  // The window changes the costume first; the highlight is then refreshed from the window's state,
  // not from the index.
  ccWindow->ChangePreviewClassByIndex(index);
  RefreshHlCostume();
}

void ClassTab::RefreshHlCostume() {
  if (ccWindow) costumes.RefreshHl(*ccWindow);
}

void CustomizationTab::SetEnable(bool enable) {
  if (enable) {
    CameraProccesor::Current()->SetDistance(kCloseUp);
    PlayerEntityOperator::HideHelmet();
  }
  ContextTab::SetEnable(enable);
}

TARNMAIN_COMPONENT(ClassTab);
TARNMAIN_COMPONENT(CustomizationTab);
