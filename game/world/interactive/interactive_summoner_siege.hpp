#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/world/interactive/interactive_in_game_object.hpp"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine

/// The objective of a siege: it counts the attackers and captains that die; once the siege construction has
/// fallen the HUD shows the forces left as a boss bar; with every captain dead its use calls up the siege boss,
/// whose starting health falls with the attackers killed. Beating the boss pays the siege reward and, ten seconds
/// later, sends the player home. It stores itself in the entity registry when it starts.
///
/// Authored fields: those of the protocol, "bossKey", "Bpos", "Brot", "ps", "obstacle", "trigger",
/// "countEntities", "captainCount", "coinid".
class InteractiveSummonerSiege : public InteractiveInGameObject {
 public:
  /// The key of the forces bar on the HUD.
  static constexpr const char* kForcesBar = "siegeforces";
  /// The world a finished siege returns to, and the seconds before it does.
  static constexpr int kHomeWorld = 1;
  static constexpr float kReturnDelay = 10;

  /// NPC key stem of the boss; the siege band's index follows it.
  std::string bossKey;
  engine::Vec3 Bpos{0};
  engine::Vec3 Brot{0};
  engine::Ref<engine::ParticleSystem> ps;
  engine::Ref<engine::Object> obstacle;
  engine::Ref<engine::Collider> trigger;
  std::int32_t countEntities = 1;
  /// Captains still alive.
  std::int32_t captainCount = 0;
  /// Attackers still alive.
  std::int32_t currentCount = 0;
  /// The share of health the boss loses.
  float percenter = 0;
  /// The siege construction has fallen.
  bool draw = false;
  /// The forces bar is on the HUD.
  bool show = false;
  std::uint32_t coinid = 61023;
  /// The HUD's boss bar follows it.
  engine::Action<float> countChanged;
  engine::Routine currentRoutine;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;
  void BeginExecuteInteractive() override;

  void Activate();
  /// One attacker of the siege died; a captain when its key says so.
  void ChangeCurrentCount(bool captain);
  /// Calls up the boss.
  void Enter();
  /// The boss is beaten: the reward, then home.
  void ProgressUp();

  /// The bar's value for that many attackers left: from 1 (all) down to 0.25 (none).
  static float BarValue(int current, int count);
  /// The boss's starting health in percent for that many attackers left: from 100 down to 25.
  static int BossHealthPercent(int current, int count);

 private:
  static engine::Routine Closing();
};

/// A quest giver of the invasion: while the quests run, it offers one quest through a short dialogue and a
/// confirmation, perhaps with an item.
///
/// Authored fields: those of the protocol, "indexQuest", "wantAvans", "indItem", "talkersa", "textsa",
/// "talkersb", "textsb", "qvLang".
class InteractiveInvader : public InteractiveInGameObject {
 public:
  std::int32_t indexQuest = 0;
  bool wantAvans = false;
  std::int32_t indItem = 0;
  std::vector<std::string> talkersa = {"npcinvader", "npcinvader"};
  std::vector<std::string> textsa = {"optalkinvader0", "optalkinvader1"};
  std::vector<std::string> talkersb = {"npcinvader", "npcinvader"};
  std::vector<std::string> textsb = {"optalkinvader2", "optalkinvader3"};
  std::string qvLang = "qOpt15";
  /// The option was chosen and the offer runs.
  bool called = false;
  /// The giver's menu is open: its own flag, which hides the prompt's flag of the base on purpose, since the base
  /// clears that one at every use and exit.
  bool showed = false;

  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
  void Out() override;

  /// True when the quest is not among the active ones.
  bool CheckIndQv() const;
  /// True when the quest has been completed: only a quest that is not repeatable is recorded so, and the giver does
  /// not hand it, nor its item, out again.
  bool Completed() const;
  void OptionChosen();
  void Answered(bool accepted);

 private:
  std::string FirstTalker() const { return talkersa.empty() ? std::string() : talkersa.front(); }
  void ShowHud();
};

/// The arena keeper: a one-option menu that sends the player to world 1.
///
/// Authored fields: those of the protocol, "nameWindow".
class NPCSingleArena : public InteractiveInGameObject {
 public:
  static constexpr int kHomeWorld = 1;
  /// Shown as written.
  std::string nameWindow = "Servivor";

  void Fields(engine::FieldVisitor& v) override;
  void BeginExecuteInteractive() override;
  void TeleportHome();
};
