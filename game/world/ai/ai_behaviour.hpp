#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {
class NavMeshAgent;
class Object;
}  // namespace engine
class AIEntity;
class AIstate;
class CharacterEntity;

/// The brain of one mob and the base of the concrete brains. It owns the mob's behaviour states, one of them
/// current, and a navigation agent on a hidden object of its own that plans the mob's path; the states steer the
/// mob after the agent, and the agent follows the mob's real position. It answers the mob's fight requests and
/// target cancellations and draws the mob's nameplate on the HUD.
class AIBehaviour : public engine::Referable {
 public:
  /// Turning rate, radius and keeping-apart of the agent.
  static constexpr float kAgentAngularSpeed = 360;
  static constexpr float kAgentRadius = 0.6f;

  AIBehaviour() = default;
  ~AIBehaviour() override;

  /// The brain runs: its state executes each frame and the entity's physics step runs.
  bool Executable = false;
  /// Index of the current state; -1 before the first change; 0 the combat state.
  int CurrentNumericState = -1;
  bool wantPatrol = false;
  /// The state `BrainOn` returns to; -1 none.
  int wantRestoreState = -1;
  AIEntity* entity = nullptr;
  bool drawedOnUI = false;
  std::vector<std::unique_ptr<AIstate>> states;
  AIstate* CurrentState = nullptr;
  engine::Ref<engine::NavMeshAgent> navigationAgent;
  engine::Ref<engine::Object> navigator;
  std::string CurrentTargetGUID;
  engine::Ref<CharacterEntity> TargetEntity;
  bool InFightMode = false;

  virtual void Init(AIEntity& entity);
  virtual void WannaFight(const std::string& guid, bool force);
  virtual void BeginDrawUIBAR();
  virtual void Cancel();
  virtual void BrainOn();
  virtual void BrainOff();
  virtual void Execute();
  virtual void ChangeState(int index, std::string guid);

  void SubcribeDefault();
  void Destroy();
  void FixNavigator();
  void ForceMoveNavAgent();
  void SetNavigatorOnPos(engine::Vec3 spawnPoint);
  void AttackRotation();
  void AfterAttack();
  void ReverseLock();

  /// The state at that index, or none.
  AIstate* State(int index) const;
  /// The agent, enabled on an active object.
  bool AgentRunning() const;

 protected:
  /// Draws the nameplate or boss bar through the HUD; false without one.
  bool JoinHud(engine::Object* look, const std::string& name, const std::string& title, const std::string& guid,
               bool boss, bool side);
  void LeaveHud(const std::string& guid);
  /// The lock-on collider of the registered entity, or none.
  static engine::Object* LockColliderOf(const std::string& guid);
};
