#include "game/motion/skin_component.hpp"

#include "engine/core/log.hpp"

void SkinComponent::EnableHelmet(bool) { engine::Unbuilt("SkinComponent::EnableHelmet"); }
std::string SkinComponent::SerializeCharacterWrapper() const {
  engine::Unbuilt("SkinComponent::SerializeCharacterWrapper");
  return {};
}
engine::Object* SkinComponent::GetTransformWrapper() const {
  engine::Unbuilt("SkinComponent::GetTransformWrapper");
  return nullptr;
}
