#pragma once
#include <array>
#include <cstdint>

#include "game/world/ai/ai_state.hpp"

/// A squared-distance band, exclusive at both ends.
struct RangeBand {
  float low = 0;
  float high = 0;
  bool Holds(float distance) const { return low < distance && distance < high; }
};

/// The black knight: dashes from afar, bashes with its shield up close, feints with a roll back; no leash.
class AIState_BossBlackKnight : public AIstate {
 public:
  AIState_BossBlackKnight(engine::NavMeshAgent* agent, AIEntity& entity);
  float dashBase_Cooldwn = 5;
  float bashBase_Cooldwn = 6;
  RangeBand dashRange{15, 40};
  RangeBand bashRange{2, 5};
  float runMinDistTreshold = 100;
  float latest_Dash_Cooldwn = 5;
  float latest_Bash_Cooldwn = 6;
  float closeRangeBlock = 0;
  bool prikonytsya = false;
  float timePrikola = 0;
  void Execute() override;

 private:
  void CloseRangeCombater();
  /// Lowers a raised shield for a special, and keeps it ready to come up again.
  void LowerForSpecial();
  bool ShieldUp() const;
};

/// The duellist with bow and rapier: the bow from afar on its target's level, the rapier up close; no leash.
class AIState_BossFaith : public WalkBackState {
 public:
  using WalkBackState::WalkBackState;
  float dashBase_Cooldwn = 6;
  float bashBase_Cooldwn = 8;
  RangeBand dashRange{15, 20};
  RangeBand bashRange{2, 5};
  float runMinDistTreshold = 100;
  float latest_Dash_Cooldwn = 6;
  float latest_Bash_Cooldwn = 8;
  std::uint32_t bowid = 22;
  std::uint32_t rapiraID = 78596;
  bool _bow = false;
  /// Seconds until the next weapon swap is allowed.
  float penalty = 10;
  void Execute() override;
  void SwapWeapon(bool bow);

 private:
  void CloseRangeCombater();
};

/// The wyvern: never walks; turns its specials on targets beside or behind it and breathes fireballs ahead.
class AIState_Wyvern : public AIstate {
 public:
  using AIstate::AIstate;
  int rangeFbID = 38;
  int closeFbID = 39;
  int flyAngleFbID = 40;
  RangeBand longRange{700, 99999};
  RangeBand closRange{65, 700};
  float offset = -4;
  engine::Vec3 currentInvPoint{0};
  int currentVisibiltyTarget = 0;
  float melleeFlyFbCD = 16;
  float currentCdFB = 0;
  void Execute() override;
  /// 0 left or behind, 1 right or behind, 2 straight ahead, 3 ahead to the side.
  int SeeAndRdy();
  /// The sight class of a point in the wyvern's body space.
  static int SightClass(engine::Vec3 local, float offset);

 private:
  void Combater();
};
