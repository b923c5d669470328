/*
 * Keeps one process-wide set of sky, ambient light and fog values in a function-local static,
 * built on first use, and hands out or replaces them through static accessors that store what they
 * are given. FogFactor is the one method that computes with them.
 */
#include "engine/render/render_settings.hpp"

#include <cmath>

#include "engine/render/material.hpp"

namespace engine {
namespace {

struct State {
  std::shared_ptr<Material> sky;
  Color ambient{0.36f, 0.38f, 0.45f, 1};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

std::shared_ptr<Material> RenderSettings::Skybox() { return S().sky; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> sky) { S().sky = std::move(sky); }
Color RenderSettings::AmbientColor() { return S().ambient; }
void RenderSettings::SetAmbientColor(const Color& color) { S().ambient = color; }
bool RenderSettings::FogEnabled() { return S().fog; }
void RenderSettings::SetFogEnabled(bool enabled) { S().fog = enabled; }
Color RenderSettings::FogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(const Color& color) { S().fogColor = color; }
float RenderSettings::FogDensity() { return S().fogDensity; }
void RenderSettings::SetFogDensity(float density) { S().fogDensity = density; }

// At the default density 0.01, a distance of 100 gives x = 1 and a factor of about 0.37. Squaring
// drops the sign, so a negative distance counts like a positive one.
float RenderSettings::FogFactor(float distance) {
  if (!S().fog) return 1;
  float x = S().fogDensity * distance;
  return Clamp01(std::exp(-x * x));
}

}  // namespace engine
