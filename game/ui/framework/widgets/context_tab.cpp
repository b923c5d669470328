/*
 * Shows one tab of a group at a time and fades its widgets in. A button press reaches ActivateTab,
 * which resets the whole group and then enables the chosen tab; a tab may hold a switcher of its
 * own, so the same steps repeat one level down. Init must run on both types before use, as it sets
 * the fade key and the button count.
 */
#include "game/ui/framework/widgets/context_tab.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

void ContextTab::Fields(engine::FieldVisitor& v) {
  v("border", border);
  v("contextButtonsSwitcher", contextButtonsSwitcher);
  v("enablePanel", enablePanel);
  v("enableWidgets", enableWidgets);
  v("thisWidget", thisWidget);
}

void ContextTab::OnCreate() {
  if (!thisWidget) thisWidget.Reset(GetObject().GetComponent<engine::Widget>());
}

void ContextTab::Init() {
  widgetCount = static_cast<std::int32_t>(enableWidgets.size());
  hashCode = UISingleton::NewHashCode();
  panelExist = static_cast<bool>(enablePanel);
}

void ContextTab::SetEnable(bool enable) {
  if (enable) {
    Activate();
  } else {
    DeActivate();
  }
}

void ContextTab::Activate() {
  Active = true;
  if (thisWidget) thisWidget->SetAlpha(1);
  // A nested switcher starts from its first tab on each activation, not from the one last chosen.
  if (contextButtonsSwitcher) contextButtonsSwitcher->ActivateTab(0);
  // After the first activation the key is in use, so the registered fade restarts; that works
  // because the setter and the range 0 to 1 stay the same.
  UISingleton::Current()->AnimateAlfa(engine::Action<float>(this, &ContextTab::SetWidgetsAlpha), hashCode);
}

void ContextTab::DeActivate() {
  Active = false;
  // Paused before the alphas are set to 0; a fade still running would raise them again.
  UISingleton::Current()->StopAnimationAlpha(hashCode);
  if (contextButtonsSwitcher) contextButtonsSwitcher->DisableAll();
  SetWidgetsAlpha(0);
  if (thisWidget) thisWidget->SetAlpha(0);
}

void ContextTab::SetWidgetsAlpha(float time) {
  for (auto& widget : enableWidgets)
    if (widget) widget->SetAlpha(time);
  if (border) border->SetAlpha(time);
  if (panelExist && enablePanel) enablePanel->SetAlpha(time);
}

void ContextButtonsSwitcher::Fields(engine::FieldVisitor& v) {
  v("contextTabs", contextTabs);
  v("simpleTextButtons", simpleTextButtons);
  v("buttonHilghtlihts", buttonHilghtlihts);
}

void ContextButtonsSwitcher::Init() {
  lenght = static_cast<std::int32_t>(simpleTextButtons.size());
  for (int i = 0; i < lenght; ++i) {
    auto* button = simpleTextButtons[i].Get();
    if (!button) continue;
    button->callBackObject = i;
    // Init should run once, as a second run would subscribe each button again.
    button->Pressed.Add(engine::Action<int>(this, &ContextButtonsSwitcher::ActivateTab));
  }
}

void ContextButtonsSwitcher::ActivateTab(int index) {
  DisableAll();
  // An index out of range, such as -1, leaves every tab off and every button free to press.
  if (index < 0 || index >= lenght) return;
  auto* button = simpleTextButtons[index].Get();
  // The chosen button is locked while its tab shows, so pressing it again cannot restart the fade.
  if (button) button->CantPress(true);
  if (index < static_cast<int>(contextTabs.size()))
    if (auto* tab = contextTabs[index].Get()) tab->SetEnable(true);
  if (button && buttonHilghtlihts) button->Hightlight(1);
}

void ContextButtonsSwitcher::DisableAll() {
  for (int i = 0; i < lenght; ++i) {
    if (auto* button = simpleTextButtons[i].Get()) {
      button->CantPress(false);
      if (buttonHilghtlihts) button->Hightlight(0);
    }
    // The button count drives the loop and tabs may be fewer: with three buttons and two tabs,
    // index 2 has a button but no tab.
    if (i < static_cast<int>(contextTabs.size()))
      if (auto* tab = contextTabs[i].Get()) tab->SetEnable(false);
  }
}

TARNMAIN_COMPONENT(ContextTab);
TARNMAIN_COMPONENT(ContextButtonsSwitcher);
