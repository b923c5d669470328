/*
 * Writes the shared design size and fit flags into the given root.
 */
#include "game/ui/framework/ui_object_configurator.hpp"

#include "engine/widgets/ui_root.hpp"

void UIObjectConfigurator::ConfigureUIRoot(engine::UIRoot& root) {
  root.designWidth = 1920;
  root.designHeight = 1080;
  root.fitWidth = true;
  root.fitHeight = true;
}
