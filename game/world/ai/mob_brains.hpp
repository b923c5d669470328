#pragma once
#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_models.hpp"

/// The brain of the fight model, or none for a value outside the table.
std::unique_ptr<AIBehaviour> MakeBrain(AI_Models model);

/// The brain of an ordinary mob: a combat state (0) that chases and fights one target, and a peace state (1) that
/// patrols the mob's points or walks it home. Aggro starts the fight, the leash or a cancelled target ends it.
class MobBrain : public AIBehaviour {
 public:
  void Init(AIEntity& entity) override;
  void WannaFight(const std::string& guid, bool force) override;
  void Cancel() override;

 protected:
  /// The member's combat state.
  virtual std::unique_ptr<AIstate> MakeCombatState() = 0;
  /// The patrol or the way home.
  std::unique_ptr<AIstate> MakePeaceState();
};

/// A mob brain whose combat state is `Combat`.
template <class Combat>
class MobBrainOf : public MobBrain {
 protected:
  std::unique_ptr<AIstate> MakeCombatState() override;
};

class TutorialPopUp;
class AIState_CombaterBerserk;
class AIState_Defender;
class AIState_RogueEvader;
class AIState_MeleeSimpleCombator;
class AIState_MageSorc;
class AIState_Elite_Knight;
class AIState_MageNekr;
class AIState_StupidAutoAttacker;
class AIState_MageWarlock;

class AI_Berserk : public MobBrainOf<AIState_CombaterBerserk> {};
/// Fights shield in hand.
class AI_Defender : public MobBrainOf<AIState_Defender> {
 public:
  void Init(AIEntity& entity) override;
};
class AI_Rogue : public MobBrainOf<AIState_RogueEvader> {};
class AI_Swordsman : public MobBrainOf<AIState_MeleeSimpleCombator> {};
class AI_MageSorc : public MobBrainOf<AIState_MageSorc> {};
class AI_Elite_Knight : public MobBrainOf<AIState_Elite_Knight> {};
class AI_MageNekr : public MobBrainOf<AIState_MageNekr> {};
class AI_Rat : public MobBrainOf<AIState_StupidAutoAttacker> {};
class AI_MageWarlock : public MobBrainOf<AIState_MageWarlock> {};

/// The opponent of the fight lesson: its first fight waits until the lesson's pop-up is done. It does not fight a
/// hero that the bag lesson holds: a challenge made while that lesson runs, or a fight it began, waits for the
/// lesson's end, so that the hero is not struck while it cannot answer and the two lessons never lie one over the
/// other.
class AI_Chiller : public MobBrainOf<AIState_Elite_Knight> {
 public:
  ~AI_Chiller() override;
  void WannaFight(const std::string& guid, bool force) override;
  void FightMe(std::string guid, bool force);
  /// Also lets go of a wait for the bag lesson: a challenge called off is not made at its end.
  void Cancel() override;
  void Execute() override;

 private:
  /// Leaves the fight, if there is one, and challenges the hero again once the bag lesson has let it go; the
  /// challenge is hooked on the lesson's end once, however often the hero is met meanwhile.
  void WaitForTheBagLesson(bool force);
  /// Takes the challenge off the lesson's end.
  void StopWaitingForTheBagLesson();
  /// The lesson a challenge waits for, and its hook there (0 when none).
  engine::Ref<TutorialPopUp> bagLesson_;
  engine::Event<>::Token bagLessonHook_ = 0;
};

/// The archer: ranged combat (0), melee combat (1) once the target came close, and the peace state (2).
class AI_Ranger : public AIBehaviour {
 public:
  /// The ranger has switched to melee; never cleared.
  bool melee = false;
  void Init(AIEntity& entity) override;
  void WannaFight(const std::string& guid, bool force) override;
  void ChangeState(int index, std::string guid) override;
  void Cancel() override;
};
