#include "game/entities/components/stat_component.hpp"

StatComponent::StatComponent() {
  for (int i = 0; i < 4; ++i) BaseTickElements.push_back(std::make_shared<BaseTickElement>());
}
