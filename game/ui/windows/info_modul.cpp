/*
 * Fills a block of labels by position and sets the alpha of the block as a whole.
 */
#include "game/ui/windows/info_modul.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/widget.hpp"

void InfoModul::Fields(engine::FieldVisitor& v) {
  v("optionalLabel", optionalLabel);
  v("thisWidget", thisWidget);
}

void InfoModul::SetsInfo(const std::vector<std::string>& info) {
  // Runs over the labels, not the texts: with 7 labels and 5 texts the last 2 show "-", and
  // surplus texts are ignored.
  for (std::size_t k = 0; k < optionalLabel.size(); ++k)
    if (auto* label = optionalLabel[k].Get()) label->SetText(k < info.size() ? info[k] : "-");
}

void InfoModul::SetAlphaWidget(float alpha) {
  auto* widget = thisWidget ? thisWidget.Get() : GetObject().GetComponent<engine::Widget>();
  if (widget) widget->SetAlpha(alpha);
}

TARNMAIN_COMPONENT(InfoModul);
