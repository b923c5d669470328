#include "bench/game/game_driver.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "engine/assets/data_assets.hpp"
#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/host/host.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/sh.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/windows/inventory_pop_up.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"

namespace bench {

namespace {

using Op = PlayerEntityOperator;

/// The two sides of a crowd: mobs of one side fight those of the other.
constexpr const char* kSideKeys[2] = {"Bandit", "Skeleton"};
constexpr int kSideTeams[2] = {1, 2};
/// What the prepared account holds.
constexpr int kCharacters = 7, kItemsEach = 200;
/// A weapon the shops sell: it does not stack, so each is an entry of its own.
constexpr std::uint32_t kStoredItem = 2001;

/// Each run keeps the game's data (its settings and log) in a folder of its own under the temporary folder, named
/// after its process.
constexpr std::string_view kFolderPrefix = "tarnmain-bench-";

/// Removes the data folders that runs ended by a signal left behind (a Ctrl-C runs no destructors): those of this
/// user named after a process that no longer lives. A folder whose process lives, or may (another user's, which the
/// kernel does not let this one signal), is kept.
void RemoveFoldersOfEndedRuns(const std::filesystem::path& temp) {
  std::error_code error;
  std::vector<std::filesystem::path> ended;
  for (std::filesystem::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (!name.starts_with(kFolderPrefix)) continue;
    std::string digits = name.substr(kFolderPrefix.size());
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    auto pid = static_cast<pid_t>(std::stol(digits));
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    ended.push_back(it->path());
  }
  for (const auto& folder : ended) std::filesystem::remove_all(folder, error);
}

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

AIEntity* Mob(const std::string& guid) {
  return dynamic_cast<AIEntity*>(EntityManager::Current()->GetCharacterEntity(guid));
}

}  // namespace

double ThreadSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
double ProcessSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }
double WallSeconds() { return Seconds(CLOCK_MONOTONIC); }

double PeakResidentMegabytes() {
  // The kernel's high-water mark of this program's own memory. The peak that getrusage gives carries over an exec,
  // so a session spawned by a bench that had already run other scenarios would report the bench's memory as its own.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

Game::Game(bool drawn) {
  std::filesystem::path temp = std::filesystem::temp_directory_path();
  RemoveFoldersOfEndedRuns(temp);
  folder_ = temp / (std::string(kFolderPrefix) + std::to_string(getpid()));
  std::filesystem::create_directories(folder_);
  engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error && errors_++ == 0) firstError_ = line;
  });
  host_ = std::make_unique<engine::Host>("tarnmain", "bench");
  auto& options = host_->MutableOptions();
  options.dataDir = (folder_ / "data").string();
  options.seed = 1;
  options.width = 1280;
  options.height = 720;
  opened_ = host_->Open(drawn ? engine::HostMode::Offscreen : engine::HostMode::Headless);
  // The host takes Ctrl-C and SIGTERM as the game's quit, which only its own loop reads. The bench steps the frames
  // itself and reads no quit: the signals end it as they end any program, the sessions with it (a Ctrl-C reaches every
  // process of the terminal's group).
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

Game::~Game() {
  if (host_) host_->Close();
  host_.reset();
  engine::Log::SetListener(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string Game::OpenError() const { return host_->OpenError(); }

void Game::Step(float seconds) { host_->Step(seconds); }

void Game::Wait(float seconds) {
  int frames = std::max(1, static_cast<int>(seconds / kFrame + 0.5f));
  if (!readsFirst_) {
    host_->Step(kFrame, frames);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    engine::DataAssets::WaitAll();
    host_->Step(kFrame);
  }
}

bool Game::WaitUntil(const std::function<bool()>& done, float seconds) {
  // The test comes before each frame, so a wait for the reader there holds every frame of the wait back.
  auto test = [this, &done] {
    if (readsFirst_) engine::DataAssets::WaitAll();
    return done();
  };
  if (host_->StepUntil(test, seconds, kFrame)) return true;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
  while (std::chrono::steady_clock::now() < giveUp) {
    if (host_->StepUntil(test, kFrame, kFrame)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

MainCharacterEntity* Game::Hero() {
  auto* registry = EntityManager::Current();
  return registry ? dynamic_cast<MainCharacterEntity*>(registry->GetCharacterEntity(PlayerEntity::MainCharacterGUID()))
                  : nullptr;
}

bool Game::InState(GameStates state) {
  auto* machine = GameStateSwitcher::Instance();
  return machine && machine->currentState && machine->CurrentStateType() == state && !machine->gameStateLoader->State();
}

bool Game::InWorld(int world) {
  return GameJudge::currentWorld == world && InState(GameStates::GamePlayState) && Hero() != nullptr &&
         !AppHelper::Current()->Loading();
}

bool Game::ReachLogin() {
  engine::Scenes::Load("Boot");
  return WaitUntil(
      [] {
        engine::DataAssets::WaitAll();
        return Shown<LoginWindow>() != nullptr;
      },
      60);
}

bool Game::ReachLobby(const std::function<void()>& prepare) {
  engine::Settings::SetString(SH::ApplicationString::PrefsKey,
                              R"({"ViewedTUPP": true, "AutoLatestIntering": true, "RememberLatestIntering": 0})");
  engine::Scenes::Load("Boot");
  if (!WaitUntil([] { return Shown<WarningPopUp>() != nullptr; }, 60)) return false;
  Shown<WarningPopUp>()->SClose();
  if (!WaitUntil([] { return InState(GameStates::CharacterCreationState); }, 60)) return false;
  Op::ResetCharInfo();
  Op::ApplyClassIndex(0, true, false, 0);
  Op::CreateCharacter("Aldric");
  AppHelper::Current()->AddNextState(GameStates::LobbyState);
  if (!WaitUntil([] { return InState(GameStates::LobbyState) && Shown<LobbyWindow>(); }, 60)) return false;
  if (prepare) prepare();
  Wait(0.5f);
  return true;
}

bool Game::EnterWorld(int world) {
  Shown<LobbyWindow>()->EnterWorld();
  if (!WaitUntil([] { return InState(GameStates::GamePlayState) && Hero() != nullptr; }, 120)) return false;
  if (GameJudge::currentWorld != world && !Travel(world)) return false;
  Wait(1.5f);
  return true;
}

bool Game::Travel(int world) {
  GameJudge::SelectWorld(world);
  AppHelper::Current()->RestartCurrentState();
  // The state restarts at the end of a frame: first the old world goes, then the new one comes.
  if (!WaitUntil([] { return !InState(GameStates::GamePlayState) || AppHelper::Current()->Loading(); }, 10))
    return false;
  return WaitUntil([world] { return InWorld(world); }, 120);
}

Crowd::~Crowd() { Clear(); }

void Crowd::Spawn() {
  for (int i = 0; i < count_; ++i) guids_.push_back(Make(i));
}

void Crowd::Keep() {
  auto* registry = EntityManager::Current();
  for (int i = 0; i < static_cast<int>(guids_.size()); ++i) {
    auto* mob = Mob(guids_[i]);
    if (!mob || mob->dead) {
      if (mob) registry->RemoveControlledEntity(guids_[i]);
      guids_[i] = Make(i);
      continue;
    }
    mob->Restore({1000000, 1000000, 1000000});
  }
  if (auto* hero = Game::Hero()) hero->Restore({1000000, 1000000, 1000000});
}

void Crowd::Clear() {
  if (auto* registry = EntityManager::Current())
    for (auto& guid : guids_) registry->RemoveControlledEntity(guid);
  guids_.clear();
}

int Crowd::Alive() const {
  int alive = 0;
  for (auto& guid : guids_) {
    auto* mob = Mob(guid);
    alive += mob && !mob->dead;
  }
  return alive;
}

int Crowd::Fighting() const {
  int fighting = 0;
  for (auto& guid : guids_) {
    auto* mob = Mob(guid);
    fighting += mob && !mob->dead && mob->AI_Behaviour && !mob->AI_Behaviour->CurrentTargetGUID.empty();
  }
  return fighting;
}

// Rows across the view from some metres ahead of the hero, the sides alternating like a chequerboard.
std::string Crowd::Make(int place) {
  auto* hero = Game::Hero();
  auto* camera = engine::Camera::Main();
  engine::Vec3 origin = hero ? hero->MovementComponent->CurrentPosition() : engine::Vec3(0);
  engine::Vec3 ahead = camera ? camera->GetObject().Forward() : engine::Vec3(0, 0, 1);
  ahead.y = 0;
  ahead = glm::length(ahead) > 0 ? glm::normalize(ahead) : engine::Vec3(0, 0, 1);
  engine::Vec3 across(ahead.z, 0, -ahead.x);
  constexpr int kPerRow = 20;
  constexpr float kSpacing = 1.6f, kFirstRow = 7.0f;
  int row = place / kPerRow, column = place % kPerRow;
  int inRow = std::min(kPerRow, count_ - row * kPerRow);
  engine::Vec3 at = origin + ahead * (kFirstRow + static_cast<float>(row) * kSpacing) +
                    across * ((static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1)) * kSpacing) +
                    engine::Vec3(0, 0.5f, 0);
  int side = (row + column) % 2;
  float facing = std::atan2(-ahead.x, -ahead.z) * 57.29578f;
  auto* mob = EntityManager::Current()->CreateNPC<AIEntity>(kSideKeys[side], kSideTeams[side], true, false, at,
                                                            engine::Vec3(0, facing, 0), true, false);
  return mob ? mob->InfoComponent->GUID : std::string();
}

void PrepareLargeAccount() {
  for (int i = 0; i < kItemsEach; ++i) Op::AddItemInInventory(kStoredItem, 0, 1, true);
  auto account = PlayerEntity::AccData;
  if (!account) return;
  const std::string& main = PlayerEntity::MainCharacterGUID();
  CharacterSlot* slot = PlayerEntity::FindEquilCharSlot(main);
  if (!slot) return;
  CharacterSlot model = *slot;
  for (int i = 1; i < kCharacters; ++i) {
    CharacterSlot copy = model;
    copy.key = main + "-" + std::to_string(i);
    copy.CharacterName = "Warden" + std::to_string(i);
    account->CharacterSlots.push_back(copy);
    account->AccountSlots.emplace_back(copy.key.value_or(""), copy.CharacterName.value_or(""));
  }
  PlayerEntity::SavePlayerLocalData();
}

std::size_t StoredItems() {
  std::size_t items = 0;
  if (auto account = PlayerEntity::AccData)
    for (auto& slot : account->CharacterSlots) items += slot.Inventory.size();
  return items;
}

void SetCarried(int count) {
  auto& inventory = PlayerEntity::CurrentCharacter->Inventory;
  while (static_cast<int>(inventory.size()) < count) Op::AddItemInInventory(kStoredItem, 0, 1, false);
  if (static_cast<int>(inventory.size()) > count) {
    inventory.resize(count);
    Op::InventoryChanged.Raise();
  }
}

std::size_t Carried() { return PlayerEntity::CurrentCharacter->Inventory.size(); }

bool OpenAndCloseInventory(Game& game) {
  auto* inventory = UISingleton::Current()->ShowPopUp<InventoryPopUp>();
  if (!inventory) return false;
  game.Wait(1);
  bool opened = inventory->opened;
  inventory->Close();
  return opened;
}

std::size_t SceneObjects() { return engine::Scenes::AllObjects().size(); }

}  // namespace bench
