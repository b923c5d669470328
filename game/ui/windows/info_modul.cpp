#include "game/ui/windows/info_modul.hpp"

#include "engine/widgets/label.hpp"

void InfoModul::Fields(engine::FieldVisitor& v) { v("labels", labels); }

void InfoModul::SetsInfo(const std::vector<std::string>& info) {
  for (std::size_t k = 0; k < labels.size(); ++k)
    if (auto* label = labels[k].Get()) label->SetText(k < info.size() ? info[k] : "-");
}

TARNMAIN_COMPONENT(InfoModul);
