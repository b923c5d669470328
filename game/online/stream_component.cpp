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
void StreamComponent::SyncEvent(int, const std::string&) { engine::Unbuilt("StreamComponent::SyncEvent"); }
void StreamComponent::SendReadyBF(int) { engine::Unbuilt("StreamComponent::SendReadyBF"); }
