#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class Panel;
class Sprite;
class Widget;
}  // namespace engine
class ContextButtonsSwitcher;
class SimpleTextButton;

/// A tab page: shown, it fades its widgets in over 0.7 s (and opens the first tab of a row of tabs inside it);
/// hidden, it turns transparent at once, which also stops its presses.
///
/// Authored fields: "border", "contextButtonsSwitcher" (a row of tabs inside this page), "enablePanel",
/// "enableWidgets" (faded with the page), "thisWidget" (the page's own widget: the one on its object when not set).
class ContextTab : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  /// Set-up, once, by the window that holds the page.
  virtual void Init();
  virtual void SetEnable(bool enable);
  void Activate();
  void DeActivate();
  /// The alpha of the faded widgets, the border and the panel.
  void SetWidgetsAlpha(float time);

  bool Active = false;
  engine::Ref<engine::Sprite> border;
  engine::Ref<ContextButtonsSwitcher> contextButtonsSwitcher;
  engine::Ref<engine::Panel> enablePanel;
  std::vector<engine::Ref<engine::Widget>> enableWidgets;
  std::int32_t hashCode = 0;
  bool panelExist = false;
  engine::Ref<engine::Widget> thisWidget;
  std::int32_t widgetCount = 0;
};

/// A row of tab buttons: button i opens page i and closes the others. The chosen button is drawn selected and
/// unpressable; with `buttonHilghtlihts` it also takes the highlighted background.
///
/// Authored fields: "contextTabs", "simpleTextButtons" (of the same length), "buttonHilghtlihts".
class ContextButtonsSwitcher : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;

  /// Set-up, once: binds each button to its page.
  void Init();
  void ActivateTab(int index);
  void DisableAll();

  std::vector<engine::Ref<ContextTab>> contextTabs;
  std::int32_t lenght = 0;
  std::vector<engine::Ref<SimpleTextButton>> simpleTextButtons;
  bool buttonHilghtlihts = false;
};
