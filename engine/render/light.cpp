/*
 * Keeps a registry of plain pointers to the enabled lights and picks the sun from it. The registry
 * owns nothing, so both OnDisable and OnDestroy take the light out.
 */
#include "engine/render/light.hpp"

#include <algorithm>

#include "engine/scene/object.hpp"

namespace engine {

TARNMAIN_COMPONENT(Light);

namespace {

std::vector<Light*>& Registry() {
  static std::vector<Light*> all;
  return all;
}

}  // namespace

void Light::Fields(FieldVisitor& v) {
  v("type", type);
  v("color", color);
  v("intensity", intensity);
  v("range", range);
  v("shadows", shadows);
  v("shadowStrength", shadowStrength);
}

void Light::OnEnable() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}
void Light::OnDisable() { std::erase(Registry(), this); }
void Light::OnDestroy() { std::erase(Registry(), this); }

Vec3 Light::Direction() const { return GetObject().Forward(); }

// On equal intensity the light enabled first wins: of 1, 2 and 2 the second is taken.
Light* Light::Sun() {
  Light* best = nullptr;
  for (Light* light : Registry())
    if (light->type == LightType::Directional && (!best || light->intensity > best->intensity)) best = light;
  return best;
}

const std::vector<Light*>& Light::All() { return Registry(); }

}  // namespace engine
