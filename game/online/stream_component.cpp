#include "game/online/stream_component.hpp"

#include "engine/core/log.hpp"

bool StreamComponent::IsMine() const {
  engine::Unbuilt("StreamComponent::IsMine");
  return true;
}
void StreamComponent::EnableFromTracking(int, int) { engine::Unbuilt("StreamComponent::EnableFromTracking"); }
void StreamComponent::DisableFromTracking(const std::string&) {
  engine::Unbuilt("StreamComponent::DisableFromTracking");
}
void StreamComponent::SetCollisionEffect(const std::string&, int) {
  engine::Unbuilt("StreamComponent::SetCollisionEffect");
}
void StreamComponent::SendRestore(std::array<int, 3>) { engine::Unbuilt("StreamComponent::SendRestore"); }

TARNMAIN_COMPONENT(StreamComponent);
void StreamComponent::SendChatMessage(const std::string&) { engine::Unbuilt("StreamComponent::SendChatMessage"); }
void StreamComponent::Effect_CustomBind(const std::string&, int, engine::Vec3, bool) {
  engine::Unbuilt("StreamComponent::Effect_CustomBind");
}
void StreamComponent::Effect_Final(const std::string&, int, engine::Vec3, const std::string&) {
  engine::Unbuilt("StreamComponent::Effect_Final");
}
void StreamComponent::Effect_Disable(const std::string&, int) { engine::Unbuilt("StreamComponent::Effect_Disable"); }
