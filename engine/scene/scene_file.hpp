#pragma once
// Building scenes from their files; not for use outside engine/scene.
#include <string>
#include <string_view>

namespace engine {

class Scene;

struct SceneFile {
  /// Makes the objects of a scene file, {"objects": [template nodes]}, in `scene`, then runs their creation calls.
  static bool Build(Scene& scene, std::string_view path, std::string_view text, std::string* problems);
};

}  // namespace engine
