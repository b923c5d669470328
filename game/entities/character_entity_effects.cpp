/*
 * Passes effect events between this character and the network. The send methods go through
 * OwnedStream, which gives a stream only while the info component is in sync and the stream is
 * this client's own; otherwise the call quietly does nothing. Outgoing events carry the entity's
 * GUID and the effect's sync number. The received methods skip that test and hand the event
 * straight to the effect view component.
 */
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/online/stream_component.hpp"

namespace {
/// The entity's stream, when its effect events are this client's to send.
StreamComponent* OwnedStream(const CharacterEntity& entity) {
  // Tested first, so an entity out of sync never gets as far as its stream.
  if (!entity.InfoComponent->Sync()) return nullptr;
  auto* stream = entity.StreamComponent.Get();
  return stream && stream->IsMine() ? stream : nullptr;
}
}  // namespace

void CharacterEntity::Effect_CustomBind_Send(int syncIdentificator, engine::Vec3 position, bool worldPos) {
  if (auto* stream = OwnedStream(*this))
    stream->Effect_CustomBind(InfoComponent->GUID, syncIdentificator, position, worldPos);
}

void CharacterEntity::Effect_Final_Send(int syncIdentificator, engine::Vec3 position, const std::string& guid) {
  if (auto* stream = OwnedStream(*this)) stream->Effect_Final(InfoComponent->GUID, syncIdentificator, position, guid);
}

void CharacterEntity::Effect_Disable_Send(int syncIdentificator) {
  if (auto* stream = OwnedStream(*this)) stream->Effect_Disable(InfoComponent->GUID, syncIdentificator);
}

void CharacterEntity::Effect_CustomBind_Recieved(int syncIdentificator, engine::Vec3 position, bool worldPos) {
  EffectViewComponent->CustomBindEffectSync(syncIdentificator, position, worldPos);
}

void CharacterEntity::Effect_Final_Recieved(int syncIdentificator, engine::Vec3 position, const std::string& guid) {
  EffectViewComponent->FinalEffectSync(syncIdentificator, position, guid);
}

void CharacterEntity::Effect_Disable_Recieved(int syncIdentificator) {
  EffectViewComponent->DisableEffectSync(syncIdentificator);
}
