#include "game/entities/effect_view_component.hpp"

#include <algorithm>

#include "game/entities/effect_object.hpp"

void EffectViewComponent::AddEffect(EffectObject* effect) {
  if (!effect) return;
  for (auto& held : effects)
    if (held.Get() == effect) return;
  effects.emplace_back(effect);
}

void EffectViewComponent::RemoveEffect(EffectObject* effect) {
  std::erase_if(effects, [effect](const engine::Ref<EffectObject>& held) { return !held || held.Get() == effect; });
}

void EffectViewComponent::RemoveCashedNuke() {
  auto* nuke = CashedNuke.Get();
  CashedNuke = nullptr;
  if (nuke) nuke->ReturnToPool();
}

void EffectViewComponent::ClearEffects() {
  auto held = std::move(effects);
  effects.clear();
  for (auto& effect : held)
    if (auto* live = effect.Get()) live->ReturnToPool();
}

void EffectViewComponent::Destruct() {
  RemoveCashedNuke();
  ClearEffects();
}
