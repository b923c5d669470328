/*
 * Puts boss fogs and gates into the state that progress calls for, and replays the room master's
 * world events on them. The static GlobalFogMasterInstance methods are the way in: they look up
 * the registry and, for events, check the sender before forwarding an index. That index is a
 * position in an authored list, so reordering a list changes what an event addresses.
 */
#include "game/world/boss/global_fog_master.hpp"

#include <algorithm>

#include "engine/scene/object.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/world/boss/base_bf_entry.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"
#include "game/world/interactive/interactive_open_gate.hpp"

void GlobalFogMaster::Fields(engine::FieldVisitor& v) {
  v("objectGroup", objectGroup);
  v("gates", gates);
  v("wansedGatesProgres", wansedGatesProgres);
}

void GlobalFogMaster::OnCreate() {
  // Both references must name the same registry: ActivateEvent reads the one in GlobalFogMaster,
  // while the other static methods read this one.
  GlobalFogMasterInstance::Current.Reset(this);
  current.Reset(this);
}

void GlobalFogMaster::PrepareFogs() {
  // A guest sees the host's world, so both the progress and the list of beaten bosses come from
  // the host.
  bool guest = PlayerEntityOperator::IsJoined;
  int progress = guest ? PhotonManager::HostProgress : PlayerEntityOperator::Progress;
  const auto& beaten = guest ? PhotonManager::weKnowBossProgress : PlayerEntityOperator::weKnowBossProgress;
  for (auto& handle : objectGroup) {
    auto* fog = handle.Get();
    if (!fog) continue;
    // Beaten bosses are matched by the fog's own GlobalIndex, not by its position in objectGroup.
    bool won = std::find(beaten.begin(), beaten.end(), fog->GlobalIndex) != beaten.end();
    fog->SegmentOpen(!won);
  }
  for (std::size_t k = 0; k < gates.size(); ++k) {
    auto* gate = gates[k].Get();
    if (!gate) continue;
    gate->GlobalIndex = static_cast<int>(k);
    // A gate without a threshold needs 0. With thresholds {0, 3}, three gates and progress 2, the
    // first and third open and the second stays shut.
    int needed = k < wansedGatesProgres.size() ? wansedGatesProgres[k] : 0;
    gate->SegmentOpened(progress >= needed);
  }
}

// Returns null both for an index out of range and for an empty slot, so callers need a single
// check.
InteractiveBossFight* GlobalFogMaster::Fog(int ind) const {
  if (ind < 0 || ind >= static_cast<int>(objectGroup.size())) return nullptr;
  return objectGroup[ind].Get();
}

void GlobalFogMaster::UsedGlobalBsFog(int ind) {
  if (auto* fog = Fog(ind)) fog->Activate();
}

void GlobalFogMaster::UsedGlobalBsFogEntry(int ind) {
  auto* fog = Fog(ind);
  if (auto* entry = fog ? fog->getBaseBFEntry() : nullptr) entry->Net_Begin();
}

void GlobalFogMaster::UsedGlobalGateOpen(int ind) {
  if (ind < 0 || ind >= static_cast<int>(gates.size())) return;
  if (auto* gate = gates[ind].Get()) gate->Activate();
}

void GlobalFogMaster::ReadyEventBF(int index) {
  if (auto* fog = Fog(index)) fog->EventAndEntityReady();
}

bool GlobalFogMasterInstance::Available() { return Current.Get() != nullptr; }

void GlobalFogMasterInstance::PrepareFogs() {
  if (auto* registry = Current.Get()) registry->PrepareFogs();
}

bool GlobalFogMasterInstance::FromRoomMaster(const std::string& sender) {
  // Without the first test an empty sender would match a host GUID that is itself empty.
  return !sender.empty() && sender == PhotonManager::HostGUID();
}

void GlobalFogMasterInstance::ActivateEvent(int globalIndex, const std::string& v, const std::string& sender) {
  auto* registry = GlobalFogMaster::current.Get();
  if (!registry || !FromRoomMaster(sender)) return;
  if (v == kGate)
    registry->UsedGlobalGateOpen(globalIndex);
  else if (v == kFog)
    registry->UsedGlobalBsFog(globalIndex);
  else if (v == kFogEntry)
    registry->UsedGlobalBsFogEntry(globalIndex);
}

void GlobalFogMasterInstance::ReadyEventBF(int index, const std::string& sender) {
  auto* registry = Current.Get();
  if (!registry || !FromRoomMaster(sender)) return;
  registry->ReadyEventBF(index);
}

TARNMAIN_COMPONENT(GlobalFogMaster);
