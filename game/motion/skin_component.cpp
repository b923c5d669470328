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
void SkinComponent::SetWrapper(int) { engine::Unbuilt("SkinComponent::SetWrapper"); }
void SkinComponent::SetWrapperInfoOnly(const CharacterWrapperData&) {
  engine::Unbuilt("SkinComponent::SetWrapperInfoOnly");
}
void SkinComponent::ChangeAnimationRuntimeController(const std::string&) {
  engine::Unbuilt("SkinComponent::ChangeAnimationRuntimeController");
}
void SkinComponent::SetOnCharWrapperOwnerGUID(const std::string&) {
  engine::Unbuilt("SkinComponent::SetOnCharWrapperOwnerGUID");
}
