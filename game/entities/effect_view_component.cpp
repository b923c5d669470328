/*
 * Remembers which effects belong to an entity and guards against pooled objects that have moved on
 * to another use. Each reference is a Held, and its Live gives null once the effect's use count
 * has changed. Network events go straight to a live synced effect, or wait in a bounded buffer
 * until AddToSyncNuke registers their id. ClearEffects empties slots and list on death; Destruct
 * also ends the synced effects.
 */
#include "game/entities/effect_view_component.hpp"

#include "game/data/pool/entity_objects_system.hpp"
#include "game/entities/area_repetable_hit.hpp"
#include "game/entities/arm_box_behaviour.hpp"
#include "game/entities/effect_object.hpp"
#include "game/entities/nuke_behaviour.hpp"

// Switches nothing off; Destruct has to run first for that.
EffectViewComponent::~EffectViewComponent() = default;

// If the count is 3 now, the next Disable makes it 4 and Live gives null from then on, even if the
// same object is enabled again.
EffectViewComponent::Held::Held(EffectObject* held) : effect(held), use(held ? held->UseCount() : 0) {}

EffectObject* EffectViewComponent::Held::Live() const {
  auto* held = effect.Get();
  return held && held->UseCount() == use ? held : nullptr;
}

void EffectViewComponent::ReturnHeld(Held& slot) {
  // A marker whose own life ran out has been pooled already and may serve someone else by now.
  if (auto* live = slot.Live()) EntityObjectsSystem::Current()->ReturnToPool(live);
  slot = Held();
}

// The earlier marker is pooled first, so the argument must not be the marker already held.
void EffectViewComponent::SetStun(EffectObject* effect) {
  RemoveStun();
  stun_ = Held(effect);
}
void EffectViewComponent::SetSilence(EffectObject* effect) {
  RemoveSilence();
  silence_ = Held(effect);
}
void EffectViewComponent::SetCashedNuke(NukeBehaviour* projectile) {
  RemoveCashedNuke();
  cashedNuke_ = Held(projectile);
}
void EffectViewComponent::RemoveStun() { ReturnHeld(stun_); }
void EffectViewComponent::RemoveSilence() { ReturnHeld(silence_); }
void EffectViewComponent::RemoveCashedNuke() { ReturnHeld(cashedNuke_); }
NukeBehaviour* EffectViewComponent::CashedNuke() const { return static_cast<NukeBehaviour*>(cashedNuke_.Live()); }
EffectObject* EffectViewComponent::StunEffect() const { return stun_.Live(); }
EffectObject* EffectViewComponent::SilenceEffect() const { return silence_.Live(); }

// The old area is just forgotten, not pooled, because it ends by its own life time.
void EffectViewComponent::SetARPH(AreaRepetableHit* area) { arph_ = Held(area); }
void EffectViewComponent::RemoveARPH() { arph_ = Held(); }
void EffectViewComponent::SetArmBox(ArmBoxBehaviour* box) { armb_ = Held(box); }
void EffectViewComponent::RemoveArmBox() { armb_ = Held(); }
AreaRepetableHit* EffectViewComponent::ARPH() const { return static_cast<AreaRepetableHit*>(arph_.Live()); }
ArmBoxBehaviour* EffectViewComponent::ARMB() const { return static_cast<ArmBoxBehaviour*>(armb_.Live()); }

void EffectViewComponent::AddToUnbindedCollisionEffects(EffectObject* effect) {
  if (effect) unbindedListCollisionEffects.emplace_back(effect);
}

void EffectViewComponent::EffectObjectEnded(EffectObject* effect) {
  // Compares the object and not the use, so every entry for this effect goes, duplicates included.
  std::erase_if(unbindedListCollisionEffects, [effect](const Held& held) { return held.effect == effect; });
}

int EffectViewComponent::UnbindedCount() const {
  int live = 0;
  // Effects listed without a master entity do not report their end, so stale entries can remain
  // and the list's size would be too high.
  for (const Held& held : unbindedListCollisionEffects) live += held.Live() != nullptr;
  return live;
}

int EffectViewComponent::AddToSyncNuke(EffectObject* effect) {
  // The next id is the number of entries: with ids 0 to 2 taken it is 3. This works only because
  // ended effects keep their entry; erasing one would hand out an id twice.
  const int id = SyncCount();
  syncNukeExplosions[id] = Held(effect);
  if (effect) effect->MarkSynced(id);
  return id;
}

void EffectViewComponent::AddToSyncNuke(int iddd, EffectObject* effect) {
  syncNukeExplosions[iddd] = Held(effect);
  if (!effect) return;
  effect->MarkSynced(iddd);
  auto buffered = stackByHighLatence.find(iddd);
  if (buffered == stackByHighLatence.end()) return;
  EffectEventContainer event = std::move(buffered->second);
  stackByHighLatence.erase(buffered);
  // The release code registers a copy before it enables and places it; the early event lands after that.
  effect->ApplyAfterRelease([held = Held(effect), event] {
    if (auto* live = held.Live()) Apply(*live, event);
  });
}

EffectObject* EffectViewComponent::Synced(int id) const {
  auto found = syncNukeExplosions.find(id);
  return found == syncNukeExplosions.end() ? nullptr : found->second.Live();
}

void EffectViewComponent::Buffer(int id, EffectEventContainer event) {
  // A registered id that gets here belongs to an effect whose use is over, so its event is
  // dropped. Of several early events for one id, the first is kept.
  if (syncNukeExplosions.contains(id) || stackByHighLatence.contains(id)) return;
  if (stackByHighLatence.size() >= kMaxBufferedEvents) return;
  stackByHighLatence.emplace(id, std::move(event));
}

void EffectViewComponent::Apply(EffectObject& effect, const EffectEventContainer& event) {
  switch (event.effectEvent) {
    case EffectEvent::CustomBindEffectSync: effect.CustomBind_Recieved(event.posx, event.x); break;
    case EffectEvent::DisableEffectSync: effect.Disable_Recieved(); break;
    case EffectEvent::FinalEffectSync: effect.Final_Recieved(event.posx, event.xx); break;
  }
}

// All three sync calls work alike: a live effect gets the event at once, otherwise Buffer decides
// whether to keep it.
void EffectViewComponent::CustomBindEffectSync(int id, engine::Vec3 pos, bool worldPos) {
  if (auto* effect = Synced(id)) return effect->CustomBind_Recieved(pos, worldPos);
  Buffer(id, {EffectEvent::CustomBindEffectSync, pos, worldPos, {}});
}

void EffectViewComponent::FinalEffectSync(int id, engine::Vec3 pos, const std::string& guid) {
  if (auto* effect = Synced(id)) return effect->Final_Recieved(pos, guid);
  Buffer(id, {EffectEvent::FinalEffectSync, pos, false, guid});
}

void EffectViewComponent::DisableEffectSync(int id) {
  if (auto* effect = Synced(id)) return effect->Disable_Recieved();
  Buffer(id, {EffectEvent::DisableEffectSync, engine::Vec3(0), false, {}});
}

void EffectViewComponent::ClearEffects() {
  // Switching an effect off takes it out of the list; walk a copy so that none is skipped.
  auto listed = std::move(unbindedListCollisionEffects);
  unbindedListCollisionEffects.clear();
  for (const Held& held : listed)
    if (auto* live = held.Live()) live->Disable();
  // The first three calls give effects back to the pool, while the last two only empty their
  // slots.
  RemoveCashedNuke();
  RemoveSilence();
  RemoveStun();
  RemoveARPH();
  RemoveArmBox();
}

void EffectViewComponent::Destruct() {
  ClearEffects();
  // The map is emptied before any effect is switched off, so nothing called from Disable meets a
  // half-walked map. Effects already ended by ClearEffects are no longer live and are passed over.
  auto synced = std::move(syncNukeExplosions);
  syncNukeExplosions.clear();
  for (auto& [id, held] : synced)
    if (auto* live = held.Live()) live->Disable();
  stackByHighLatence.clear();
}
