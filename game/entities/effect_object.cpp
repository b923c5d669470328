#include "game/entities/effect_object.hpp"

#include "engine/core/log.hpp"

void EffectObject::SetPosition(float, float, float) { engine::Unbuilt("EffectObject::SetPosition"); }
