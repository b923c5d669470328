#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/framework/ui_singleton.hpp"

namespace engine {
class Host;
}
class MainCharacterEntity;
enum class GameStates;

namespace bench {

/// The world with the most authored objects, where new characters begin; and the keep, the hub of the worlds.
constexpr int kLargestWorld = 0;
constexpr int kHubWorld = 1;
/// A frame as a phone runs it, and the physics step.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
/// The mobs of the drawn fight and of the fight in the memory scenario.
constexpr int kFightMobs = 12;

/// Clocks: the calling thread's CPU time, the whole process's, and the monotonic wall clock, in seconds.
double ThreadSeconds();
double ProcessSeconds();
double WallSeconds();
/// The process's peak and present resident size.
double PeakResidentMegabytes();
double ResidentMegabytes();

/// The real game in this process, on a manual clock, as the journeys boot it, with its data in a folder of its own.
class Game {
 public:
  /// Drawn: an offscreen GL context at 1280x720 on the driver there is (here the CPU rasteriser); else headless.
  explicit Game(bool drawn);
  ~Game();
  Game(const Game&) = delete;

  bool Opened() const { return opened_; }
  std::string OpenError() const;
  /// Errors logged so far, and the first one.
  int Errors() const { return errors_; }
  const std::string& FirstError() const { return firstError_; }

  /// One frame of `seconds` (physics steps included).
  void Step(float seconds);
  /// Frames of 1/60 s for `seconds`.
  void Wait(float seconds);
  /// Frames until `done` holds, for at most `seconds` of game time and as many real seconds more (loads read on
  /// worker threads in real time).
  bool WaitUntil(const std::function<bool()>& done, float seconds);
  /// While set, each frame of `Wait` and `WaitUntil` first waits for the data assets being read: a load then ends
  /// on the same frame in every process, where frames stepped while the reader worked made it end on whichever
  /// frame real time brought, and the game after it play from a different state (a different clock, other
  /// draws). Off for the scenarios that time the loading itself.
  void SetReadsFirst(bool first) { readsFirst_ = first; }

  /// Boots as the program does and waits for the login window.
  bool ReachLogin();
  /// Boots on a device that plays offline, makes a warden as the creator does, and stands in the lobby; `prepare`
  /// may change the stored account there, as a prepared save would.
  bool ReachLobby(const std::function<void()>& prepare = nullptr);
  /// From the lobby into the first world, then on to `world` when that is another.
  bool EnterWorld(int world);
  /// Changes the world as a travel point does and waits until the hero stands in it.
  bool Travel(int world);

  static MainCharacterEntity* Hero();
  static bool InState(GameStates state);
  static bool InWorld(int world);
  template <class T>
  static T* Shown() {
    auto* ui = UISingleton::Current();
    auto* window = ui ? ui->GetWindow<T>() : nullptr;
    return window && window->opened ? window : nullptr;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::Host> host_;
  bool opened_ = false;
  bool readsFirst_ = false;
  int errors_ = 0;
  std::string firstError_;
};

/// Mobs of two sides set against each other in rows before the hero, in the camera's view. `Keep` heals them (and
/// the hero) and replaces any that fell, so that a run of frames keeps the same fight.
class Crowd {
 public:
  explicit Crowd(int count) : count_(count) {}
  ~Crowd();
  Crowd(const Crowd&) = delete;

  void Spawn();
  void Keep();
  /// Removes every mob of the crowd.
  void Clear();
  int Alive() const;
  /// Mobs whose brain has a target.
  int Fighting() const;

 private:
  std::string Make(int place);

  int count_;
  std::vector<std::string> guids_;
};

/// Seven characters of two hundred items each in the stored account, made in the lobby as a prepared save holds
/// them; and the number of items stored over all characters.
void PrepareLargeAccount();
std::size_t StoredItems();
/// Makes the hero carry `count` entries of the stored kind, adding or dropping from the end; and how many he carries.
void SetCarried(int count);
std::size_t Carried();
/// Opens the hero's inventory window as the HUD's button does, lets it draw its slots, and closes it; false when it
/// did not open.
bool OpenAndCloseInventory(Game& game);
/// The objects in the scenes, active or not.
std::size_t SceneObjects();

}  // namespace bench
