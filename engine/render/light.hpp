#pragma once
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

enum class LightType {
  /// The sun: parallel rays along the object's +z, from everywhere.
  Directional,
  /// From the object's position, fading to nothing at `range`.
  Point,
};

/// A light. The brightest enabled directional light is the sun: it lights every "Lit" surface, gives the sky its
/// sun disc and casts the character shadows. Up to four point lights nearest each drawn object light it as well.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1;
  /// Metres; point lights only.
  float range = 10;
  /// The sun casts shadows of renderers that cast them (when the quality setting allows).
  bool shadows = true;
  /// How dark a full shadow is, 0..1.
  float shadowStrength = 0.6f;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The light's direction of travel in the world (the object's +z).
  Vec3 Direction() const;
  /// The brightest enabled directional light on an active object, or null.
  static Light* Sun();
  /// Every enabled light on an active object.
  static const std::vector<Light*>& All();
};

}  // namespace engine
