#pragma once
#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"

/// The scene-wide fog an encounter thickens and thins: its target, the scene's own values (captured once per
/// encounter object) and the values being applied.
class SceneFogFade {
 public:
  engine::Color finalColor{0.5f, 0.5f, 0.5f, 1};
  float density = 0.05f;
  /// Seconds of the change.
  float dealationFadeIN = 2.65f;
  engine::Color stockSceneColor{0.5f, 0.5f, 0.5f, 1};
  float stockSceneDensity = 0;
  engine::Color currentSceneColor{0.5f, 0.5f, 0.5f, 1};
  float currentSceneDensity = 0;
  bool defaultGetted = false;
  /// The scene fog differs from its own values.
  bool changed = false;

  explicit SceneFogFade(float seconds) : dealationFadeIN(seconds) {}
  /// Lists the authored fields among the owner's own.
  void Fields(engine::FieldVisitor& v);
  /// Takes the scene's own fog the first time only.
  void CaptureStock();
  /// The current values start from the scene's own.
  void FromStock();
  /// Moves the current values toward the target (or the scene's own) by that share and applies them.
  void BlendToFinal(float t);
  void BlendToStock(float t);
  /// Puts the scene's own values back exactly.
  void ApplyStock();

 private:
  void Apply();
};
