#pragma once
#include "game/app/singleton.hpp"

/// The third-person camera with its previews and lock-on.
class CameraProccesor : public Singleton<CameraProccesor> {
 public:
  /// Enables the camera and looks at the target in the preview state of the creation and lobby screens.
  void SetPreview(engine::Object* target);
  void SetDistance(float distance);
};
