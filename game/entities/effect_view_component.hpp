#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

class AreaRepetableHit;
class ArmBoxBehaviour;
class EffectObject;
class NukeBehaviour;

/// The effects that belong to one character entity: the projectile prepared in the hand, the stun and silence
/// markers, the last area and hand hit volumes, the effects to switch off with the entity, and the effects synced
/// over the network by id, with at most one early event buffered per id whose effect does not exist here yet.
///
/// Effects go back to the pool by themselves; every slot and list remembers which use of an effect it holds, so an
/// effect that the pool has since handed to someone else is never touched again.
class EffectViewComponent {
 public:
  /// The three effect events that travel between clients.
  enum class EffectEvent : int { CustomBindEffectSync = 0, DisableEffectSync = 1, FinalEffectSync = 2 };

  /// One event received before its effect was registered.
  struct EffectEventContainer {
    EffectEvent effectEvent = EffectEvent::CustomBindEffectSync;
    engine::Vec3 posx{0};
    /// The position is in world space.
    bool x = false;
    /// The GUID of the character hit.
    std::string xx;
  };

  /// The most early events kept at once; a peer cannot grow the buffer past it.
  static constexpr std::size_t kMaxBufferedEvents = 64;

  ~EffectViewComponent();

  // Slots that go back to the pool when emptied.
  void SetStun(EffectObject* effect);
  void SetSilence(EffectObject* effect);
  void SetCashedNuke(NukeBehaviour* projectile);
  void RemoveStun();
  void RemoveSilence();
  void RemoveCashedNuke();
  /// The prepared projectile was shot: the slot lets go of it without pooling it.
  void ForgetCashedNuke() { cashedNuke_ = Held(); }
  /// The projectile prepared in the hand, while that use of it lasts.
  NukeBehaviour* CashedNuke() const;
  EffectObject* StunEffect() const;
  EffectObject* SilenceEffect() const;

  // Slots that only remember.
  void SetARPH(AreaRepetableHit* area);
  void RemoveARPH();
  void SetArmBox(ArmBoxBehaviour* box);
  void RemoveArmBox();
  AreaRepetableHit* ARPH() const;
  ArmBoxBehaviour* ARMB() const;

  /// Lists an effect to switch off when the entity dies or is destroyed.
  void AddToUnbindedCollisionEffects(EffectObject* effect);
  void EffectObjectEnded(EffectObject* effect);
  /// The listed effects whose use has not ended.
  int UnbindedCount() const;

  /// On the master: registers the effect under the next id of this entity and returns it.
  int AddToSyncNuke(EffectObject* effect);
  /// On another client: registers the copy under the id received, then applies an event buffered for it.
  void AddToSyncNuke(int iddd, EffectObject* effect);
  /// The number of ids handed out or received so far.
  int SyncCount() const { return static_cast<int>(syncNukeExplosions.size()); }
  std::size_t BufferedCount() const { return stackByHighLatence.size(); }

  void CustomBindEffectSync(int id, engine::Vec3 pos, bool worldPos);
  void FinalEffectSync(int id, engine::Vec3 pos, const std::string& guid);
  void DisableEffectSync(int id);

  /// The entity died: switches off its listed effects, returns its markers and prepared projectile, forgets its
  /// hit volumes.
  void ClearEffects();
  /// The entity is destroyed: `ClearEffects`, then switches off every synced effect and forgets them all.
  void Destruct();

 private:
  /// One use of a pooled effect.
  struct Held {
    engine::Ref<EffectObject> effect;
    std::uint32_t use = 0;
    Held() = default;
    explicit Held(EffectObject* held);
    /// The effect, while the use remembered is still its current one.
    EffectObject* Live() const;
  };
  static void ReturnHeld(Held& slot);
  /// The registered effect of that id, while its use lasts.
  EffectObject* Synced(int id) const;
  void Buffer(int id, EffectEventContainer event);
  static void Apply(EffectObject& effect, const EffectEventContainer& event);

  Held cashedNuke_, stun_, silence_, arph_, armb_;
  std::vector<Held> unbindedListCollisionEffects;
  std::map<int, Held> syncNukeExplosions;
  std::map<int, EffectEventContainer> stackByHighLatence;
};
