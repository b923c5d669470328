/*
 * Ties a window's visibility to its root object's active state and keeps its listed labels in the
 * current language.
 */
#include "game/ui/framework/ui_window.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "game/app/app_helper.hpp"

void UIWindow::Fields(engine::FieldVisitor& v) {
  v("WindowEnum", WindowEnum);
  v("autoTranslatedLabels", autoTranslatedLabels);
}

void UIWindow::InitWindow() {
  _panel.Reset(GetObject().GetComponent<engine::Panel>());
  // Nothing here removes this subscription, so a second InitWindow would add another.
  AppHelper::Current()->localizationChanged.Add(engine::Action<>(this, &UIWindow::RedrawLanguage));
  // The signal covers later changes only; this call draws the first texts.
  RedrawLanguage();
}

void UIWindow::SetIObject(std::any) {}

UIWindow* UIWindow::Open() {
  opened = true;
  GetObject().SetActive(true);
  return this;
}

UIWindow* UIWindow::Close() {
  opened = false;
  GetObject().SetActive(false);
  return this;
}

void UIWindow::RedrawLanguage() {
  for (auto& label : autoTranslatedLabels)
    if (label && !label->Key().empty()) label->Redraw();
}
