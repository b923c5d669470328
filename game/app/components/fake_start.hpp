#pragma once
#include <string>

#include "engine/scene/component.hpp"

/// The boot scene's one object: at its start call it loads the scene that holds the application root and the
/// managers.
class FakeStart : public engine::Component {
 public:
  /// The scene to load; "LoaderMain" unless the boot scene says otherwise.
  std::string scene = "LoaderMain";

  void Fields(engine::FieldVisitor& v) override { v("scene", scene); }
  void Start() override;
};
