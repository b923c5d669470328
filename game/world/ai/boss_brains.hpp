#pragma once
#include <memory>
#include <string>

#include "game/world/ai/ai_behaviour.hpp"

/// The brain of a boss: a single combat state, no peace state and no leash of its own; it shows the boss bar
/// instead of a nameplate and is switched on by the boss fight, which then adds the player to the hate list.
class BossBrain : public AIBehaviour {
 public:
  void Init(AIEntity& entity) override;
  void WannaFight(const std::string& guid, bool force) override;
  void BeginDrawUIBAR() override;
  void BrainOn() override;
  void BrainOff() override;

 protected:
  virtual std::unique_ptr<AIstate> MakeState() = 0;
  /// The member's own steps after the common ones.
  virtual void AfterInit() {}
  /// Without the fight guard a fighting boss takes any new target.
  virtual bool FightGuard() const { return true; }
  /// Members that join the bar at every `BrainOn`, even when one is shown.
  virtual bool JoinsBarAlways() const { return true; }
  void JoinBar();
};

/// A boss brain whose state is `S`; `kStarts` enters it at once.
template <class S, bool kStarts>
class BossBrainOf : public BossBrain {
 protected:
  std::unique_ptr<AIstate> MakeState() override;
  void AfterInit() override {
    if (kStarts) ChangeState(0, "");
  }
};

class AIState_BKbeginner;
class AIState_BossBlackKnight;
class AIState_Blind;
class AIState_BossFaith;
class AIState_Leric;
class AIState_LC;
class AIState_Shepok;
class AIState_Wyvern;

class AI_BKbeginner : public BossBrainOf<AIState_BKbeginner, true> {};
class AI_BlackKnight : public BossBrainOf<AIState_BossBlackKnight, false> {
 public:
  void BrainOff() override;

 protected:
  void AfterInit() override;
  bool FightGuard() const override { return false; }
};
class AI_Blind : public BossBrainOf<AIState_Blind, true> {};
class AI_Faith : public BossBrainOf<AIState_BossFaith, false> {
 protected:
  bool JoinsBarAlways() const override { return false; }
};
class AI_HandyGlover : public BossBrainOf<AIState_Leric, true> {};
/// Brings two companions that attack the player at once.
class AI_LC : public BossBrainOf<AIState_LC, true> {
 public:
  /// The NPC keys of the two companions and the fixed world spots they are called up at; the world that holds the
  /// fight must have floor there.
  static constexpr const char* kCompanionKeys[2] = {"_ComXX", "_ComX"};
  static constexpr engine::Vec3 kCompanionSpots[2] = {{-741, -167.03f, -911.439f}, {-738, -167.03f, -911.439f}};

 protected:
  void AfterInit() override;
};
class AI_Leor : public BossBrainOf<AIState_Leric, true> {};
class AI_Shepok : public BossBrainOf<AIState_Shepok, false> {
 protected:
  bool JoinsBarAlways() const override { return false; }
};
class AI_Wyvern : public BossBrainOf<AIState_Wyvern, true> {
 protected:
  bool JoinsBarAlways() const override { return false; }
};
