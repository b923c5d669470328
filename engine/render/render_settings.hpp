#pragma once
#include <memory>

#include "engine/core/math.hpp"

namespace engine {

class Material;

/// The look of the world as a whole: sky, ambient light and fog. Kept for the process; a world applies its own.
class RenderSettings {
 public:
  /// The material ("Sky" shader) cameras that clear to the sky draw behind everything; null for the background
  /// colour alone.
  static std::shared_ptr<Material> Skybox();
  static void SetSkybox(std::shared_ptr<Material> sky);

  /// Light that reaches every surface from all around (default a dim blue-grey).
  static Color AmbientColor();
  static void SetAmbientColor(const Color& color);

  /// Exponential squared fog: a surface at distance d keeps exp(-(density d)^2) of its colour and takes the rest
  /// from the fog colour. Off by default.
  static bool FogEnabled();
  static void SetFogEnabled(bool enabled);
  static Color FogColor();
  static void SetFogColor(const Color& color);
  /// Per metre; 0.01 by default.
  static float FogDensity();
  static void SetFogDensity(float density);
  /// How much of a surface's colour survives fog at that distance (1 without fog).
  static float FogFactor(float distance);
};

}  // namespace engine
