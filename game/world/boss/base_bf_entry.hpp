#pragma once
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

class InteractiveBossFight;

/// The scripted entry of a boss fog: an intro, a scene effect or a second boss. The fog calls it at fixed points of
/// its sequence and, when it has one, leaves the decision of victory to it. The base does nothing but keep the fog.
class BaseBFEntry : public engine::Component {
 public:
  /// The fog that runs it.
  engine::Ref<InteractiveBossFight> interactiveBossFight;
  /// Prepared and not yet shut down.
  bool actived = false;

  /// On black, before the player is placed.
  virtual void Prewarm(InteractiveBossFight* fog);
  /// The fight says the entry's show is due.
  virtual void BeginShow() {}
  /// The fight was abandoned or won, or the fog was raised while the entry ran.
  virtual void ShutDown(bool force);
  /// On a guest, the host's entry reached the fight.
  virtual void Net_Begin() {}
  /// The fight begins.
  virtual void BeginFightAct() {}
};
