/*
 * Blends the scene-wide fog between saved stock values and an authored target, writing each step
 * to the render settings. CaptureStock must run before FromStock, BlendToStock or ApplyStock,
 * which read what it saved.
 */
#include "game/world/boss/scene_fog_fade.hpp"

#include "engine/render/render_settings.hpp"

void SceneFogFade::Fields(engine::FieldVisitor& v) {
  v("finalColor", finalColor);
  v("density", density);
  v("dealationFadeIN", dealationFadeIN);
}

void SceneFogFade::CaptureStock() {
  if (defaultGetted) return;
  stockSceneColor = engine::RenderSettings::FogColor();
  stockSceneDensity = engine::RenderSettings::FogDensity();
  defaultGetted = true;
}

void SceneFogFade::FromStock() {
  currentSceneColor = stockSceneColor;
  currentSceneDensity = stockSceneDensity;
}

// Each call closes a share of the remaining gap: from density 0 toward 0.05, t = 0.5 gives 0.025,
// then 0.0375.
void SceneFogFade::BlendToFinal(float t) {
  currentSceneColor = engine::Lerp(currentSceneColor, finalColor, t);
  currentSceneDensity = engine::Lerp(currentSceneDensity, density, t);
  Apply();
}

void SceneFogFade::BlendToStock(float t) {
  currentSceneColor = engine::Lerp(currentSceneColor, stockSceneColor, t);
  currentSceneDensity = engine::Lerp(currentSceneDensity, stockSceneDensity, t);
  Apply();
}

void SceneFogFade::ApplyStock() {
  FromStock();
  Apply();
}

void SceneFogFade::Apply() {
  engine::RenderSettings::SetFogColor(currentSceneColor);
  engine::RenderSettings::SetFogDensity(currentSceneDensity);
}
