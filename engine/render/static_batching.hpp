#pragma once

namespace engine {

class Object;

/// Combines static geometry: the static `MeshRenderer`s under a root (`isStatic`, on active objects) whose materials
/// look the same (`Material::SameLook`) are merged into one mesh per look and per column of 32 by 32 m, baked in world
/// space, and drawn as one call each; the originals stay (for visibility and look-ups) but no longer draw. The
/// batches are dropped and the originals draw again when the root is destroyed or `Clear` is called.
class StaticBatching {
 public:
  /// Combines under `root`; returns the number of batches made.
  static int Combine(Object& root);
  /// Combines every static renderer of the loaded scenes (done after each scene load by the render hooks).
  static int CombineAll();
  static void Clear();
  static int BatchCount();
};

}  // namespace engine
