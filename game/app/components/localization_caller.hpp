#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class Sprite;
}

/// The flag button of the language choice: it shows the flag of the current language and opens the choice.
class LocalizationCaller : public engine::Component {
 public:
  /// The flag shown on the button.
  engine::Ref<engine::Sprite> sprite;
  /// Sprite name of the flag of each language, by language index.
  std::vector<std::string> languagessp;
  bool subscribed = false;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  /// Shows the flag of the current language.
  void RedrawLanguage();
  /// Opens the language choice over the open windows.
  void CallWindow();
};
