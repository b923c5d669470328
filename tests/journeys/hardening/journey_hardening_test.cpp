// Hard to break: a seeded monkey plays the game offline, the same seed and inputs give the same save twice, and a
// game killed at random moments while it saves always leaves a save that loads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/render/quality.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/items/meta_item_storage.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/settings_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/online/search_worlds_pop_up.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/ui_button_bind_pop_up.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/tutorial_pop_up.hpp"
#include "tests/support/monkey.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/world_journey.hpp"

namespace {
using Op = PlayerEntityOperator;
using testing_support::AccountProblem;

/// The variables through which a test hands a run to a child process of its own.
constexpr const char* kRunFolder = "TARNMAIN_HARDENING_FOLDER";
constexpr const char* kRunSeed = "TARNMAIN_HARDENING_SEED";
constexpr const char* kRunSteps = "TARNMAIN_HARDENING_STEPS";
/// The line the killed game logs once it plays and saves.
constexpr const char* kSavingLine = "Saving until killed";
/// How many times the kill test kills the game; a few in the normal tests, 200 for the long run.
constexpr const char* kKillCount = "TARNMAIN_HARDENING_KILLS";
/// Game hours the monkey plays for in the long run, in place of its count of acts.
constexpr const char* kRunHours = "TARNMAIN_HARDENING_HOURS";
/// The frame rate the long run's player picks in the settings (20, 30, 45 or 60); the journeys' 60 when unset.
constexpr const char* kRunFrameRate = "TARNMAIN_HARDENING_FPS";

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

std::string ReadFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

/// The fixture of the monkey and of the runs the other tests start in child processes: the real game on the real
/// content, in which any logged error fails.
class JourneyHardening : public testing_support::WorldJourney {
 protected:
  JourneyHardening() : WorldJourney({}) {
    if (const char* folder = std::getenv(kRunFolder)) dataDir = folder;
    seed = static_cast<std::uint64_t>(EnvInt(kRunSeed, 1));
    pick.seed(static_cast<std::uint32_t>(seed));
  }

  void SetUp() override {
    WorldJourney::SetUp();
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      // The use key of an interactive prompt writes this line to the error log by design; it is no failure.
      if (level != engine::LogLevel::Error || line == "EInteractiveUsedFoD") return;
      std::lock_guard lock(errorsMutex);
      errors.emplace_back(line);
    });
  }

  void TearDown() override {
    WorldJourney::TearDown();
    std::lock_guard lock(errorsMutex);
    for (auto& error : errors) ADD_FAILURE() << "logged: " << error;
  }

  int Draw(int below) { return std::uniform_int_distribution<int>(0, below - 1)(pick); }
  float DrawReal(float from, float to) { return std::uniform_real_distribution<float>(from, to)(pick); }
  engine::Vec2 DrawPoint() {
    engine::Vec2 size(engine::Input::ScreenSize());
    return engine::Vec2(DrawReal(1, size.x - 1), DrawReal(1, size.y - 1));
  }

  /// Boots and enters world 1 with the account's first character, made first when the account has none.
  void EnterWorld() {
    Boot();
    ASSERT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return InState(GameStates::EnterGameState);
        },
        60));
    PlayerSaveHandler::OFFLINE = true;
    if (!PlayerEntity::AccData || PlayerEntity::AccData->CharacterSlots.empty()) {
      Op::ResetCharInfo();
      Op::ApplyClassIndex(0, true, false, 0);
      Op::CreateCharacter("Aldric");
    }
    EnterFromLobby(1);
  }

  /// Goes to the lobby and enters a world with the first character, as a player choosing it there does.
  void EnterFromLobby(int world) {
    AppHelper::Current()->AddNextState(GameStates::LobbyState, false);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::LobbyState); }, 60)) << "the lobby opens";
    Op::SelectCharacterByIndex(0);
    GameJudge::SelectWorld(world);
    AppHelper::Current()->AddNextState(GameStates::GamePlayState, false);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::GamePlayState) && MainCharacterEntity::Current; }, 90))
        << "world " << world << " is entered";
  }

  /// Leaves every open window the way a player would, by its exit buttons (a death by its return), and fails when
  /// one has no way out or stays open.
  void LeaveWindows() {
    // A tap on the menu's way out leaves the world for the lobby; the player comes back as from any trip there.
    WaitUntil(
        [] {
          auto* machine = GameStateSwitcher::Instance();
          return machine && !machine->gameStateLoader->State();
        },
        60);
    if (!InState(GameStates::GamePlayState)) {
      ++outOfTheWorld;
      EnterFromLobby(Draw(2));
      if (HasFatalFailure()) return;
    }
    windowsLeft += testing_support::LeaveOpenWindows([this](engine::Object* exit) { TapOn(exit); },
                                                     [this](float seconds) { Wait(seconds); });
  }

  /// One random thing a player does.
  void Act() {
    int roll = Draw(100);
    auto* hero = MainCharacterEntity::Current;
    engine::InputScript script;
    if (roll < 35) {
      script.Tap(0, DrawPoint(), Draw(2));
    } else if (roll < 50) {
      script.Drag(0, DrawPoint(), DrawPoint(), 5 + Draw(30));
    } else if (roll < 62) {
      static const engine::KeyCode kKeys[] = {
          engine::KeyCode::W,      engine::KeyCode::A,      engine::KeyCode::S,         engine::KeyCode::D,
          engine::KeyCode::Space,  engine::KeyCode::Escape, engine::KeyCode::LeftShift, engine::KeyCode::Tab,
          engine::KeyCode::Alpha1, engine::KeyCode::Alpha2, engine::KeyCode::Return,    engine::KeyCode::E};
      script.Press(kKeys[Draw(std::size(kKeys))], 1 + Draw(40));
    } else if (roll < 70) {
      script.PressJoystick(Draw(16), 1 + Draw(20));
    } else if (roll < 78) {
      Wait(DrawReal(0.2f, 2.0f));
      return;
    } else if (roll < 84) {
      if (hero && !hero->dead) hero->EntityDeath("-"), ++deaths;
      Wait(2.0f);
      return;
    } else if (roll < 90) {
      LeaveWindows();
      EnterFromLobby(Draw(2));
      ++travels;
      return;
    } else {
      Op::AddGold(static_cast<std::uint32_t>(Draw(500)));
      auto items = AppHelper::MetaItemStorage()->Items;
      if (!items.empty()) Op::AddItemInInventory(items[Draw(static_cast<int>(items.size()))]->MetaID, 0, 1, true);
      Wait(0.3f);
      return;
    }
    Play(script);
    Wait(0.2f);
  }

  /// The monkey: `steps` random acts, or as many as fill `hours` of game time when that is above zero, with the
  /// windows left and the counts checked every few, and the save read back at the end.
  void Monkey(int steps, float hours = 0) {
    EnterWorld();
    if (HasFatalFailure()) return;
    if (int rate = EnvInt(kRunFrameRate, 0); rate > 0) {
      // As the settings' frame-rate buttons do it; from here on each frame is as long as one at that rate.
      PlayerEntity::LocalConfig->CountMaxFps = rate;
      engine::Quality::SetTargetFrameRate(rate);
      frame = 1.0f / static_cast<float>(rate);
    }
    const float start = engine::Time::UnscaledNow(), until = start + hours * 3600;
    int linesTold = 0, acts = 0;
    toldCpu = ProcessCpuSeconds();
    toldFrames = engine::Time::FrameCount();
    for (int step = 0; (hours > 0 ? engine::Time::UnscaledNow() < until : step < steps) && !HasFatalFailure();
         ++step, ++acts) {
      Act();
      testing_support::TellMessages();
      testing_support::CheckCounts();
      if (step % 8 == 7) LeaveWindows();
      if (int told = static_cast<int>((engine::Time::UnscaledNow() - start) / kToldEvery);
          hours > 0 && told > linesTold) {
        linesTold = told;
        Tell(engine::Time::UnscaledNow() - start, step + 1);
      }
    }
    LeaveWindows();
    engine::Settings::Save();
    ASSERT_TRUE(engine::Settings::Flush());
    int characters = 0;
    EXPECT_EQ(AccountProblem(ReadFile(DataDir() + "/settings.json"), &characters), "") << "the save loads";
    EXPECT_GE(characters, 1);
    std::printf(
        "%d acts: %d deaths, %d trips through the lobby (%d back from one the monkey's taps began), %d windows left "
        "by their buttons; %u gold, %zu items\n",
        acts, deaths, travels, outOfTheWorld, windowsLeft, PlayerEntity::CurrentCharacter->GetGold,
        PlayerEntity::CurrentCharacter->Inventory.size());
  }

  /// One line of the long run: game time played, acts, errors logged, frames per CPU second since the last line,
  /// resident memory, items carried and objects in the scenes.
  void Tell(float played, int acts) {
    double cpu = ProcessCpuSeconds();
    std::int64_t frames = engine::Time::FrameCount();
    double rate = cpu > toldCpu ? static_cast<double>(frames - toldFrames) / (cpu - toldCpu) : 0;
    toldCpu = cpu;
    toldFrames = frames;
    std::size_t errorCount = 0;
    {
      std::lock_guard lock(errorsMutex);
      errorCount = errors.size();
    }
    std::printf(
        "%.2f game hours, %d acts, %zu errors logged, %.0f frames (%.1f game seconds) per CPU second, %.0f MB "
        "resident, %zu items, %zu objects\n",
        played / 3600, acts, errorCount, rate, rate * frame, testing_support::ResidentMegabytes(),
        PlayerEntity::CurrentCharacter ? PlayerEntity::CurrentCharacter->Inventory.size() : 0,
        engine::Scenes::AllObjects().size());
    std::fflush(stdout);
  }

  static double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }

  /// Game seconds between two lines of the long run.
  static constexpr float kToldEvery = 900;
  double toldCpu = 0;
  std::int64_t toldFrames = 0;
  std::mt19937 pick;
  std::mutex errorsMutex;
  std::vector<std::string> errors;
  int deaths = 0, travels = 0, windowsLeft = 0, outOfTheWorld = 0;
};

/// Runs this binary's test `name` in a child process with the variables set; gives the child's pid.
pid_t StartChild(const std::string& name, const std::vector<std::pair<const char*, std::string>>& variables) {
  pid_t child = fork();
  if (child == 0) {
    for (auto& [key, value] : variables) setenv(key, value.c_str(), 1);
    std::string filter = "--gtest_filter=JourneyHardening." + name;
    execl("/proc/self/exe", "journeys-hardening", filter.c_str(), nullptr);
    _exit(127);
  }
  return child;
}

/// Waits for a child; its exit status, or 128 and the signal that ended it. A killed child leaves its own scratch
/// folder behind, which goes here.
int Reap(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  std::string prefix = "tarnmain-test-" + std::to_string(child) + "-";
  std::error_code error;
  for (auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove_all(entry.path(), error);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(JourneyHardening, ASeededMonkeyLeavesNoErrorNoStuckWindowNoNegativeCountAndASaveThatLoads) {
  const char* hours = std::getenv(kRunHours);
  Monkey(EnvInt(kRunSteps, 40), hours ? std::strtof(hours, nullptr) : 0);
}

TEST_F(JourneyHardening, AWorldMadeARoomOnTheGamesOwnServerEndsAsTheProgramEnds) {
  // The monkey's taps can take its world online, which starts the game's own server; the journey then ends as the
  // program does, with that server's threads ended before the process's libraries are taken down at exit (the leak
  // check of the sanitizer build reads that end).
  EnterWorld();
  if (HasFatalFailure()) return;
  auto* photon = PhotonManager::Current();
  ASSERT_NE(photon, nullptr);
  photon->ConnectToServer();
  EXPECT_TRUE(WaitUntil([] { return PhotonManager::WeAreInRoom() && !PhotonManager::inProcces; }, 20))
      << "the world never became a room on the game's own server";
}

TEST_F(JourneyHardening, WindowsLeftOnlyByTheirSaveOkNextStepOrAYesAreLeftByIt) {
  EnterWorld();
  if (HasFatalFailure()) return;
  struct Case {
    const char* what;
    std::function<void()> open;
    /// What the monkey says the window on top says, in its trace and in a failure.
    const char* said;
  };
  const Case cases[] = {
      {"the layout editor over the settings",
       [this] {
         auto* settings = UISingleton::Current()->ShowPopUp<SettingsWindow>();
         ASSERT_NE(settings, nullptr);
         Wait(0.5f);
         // The settings page's layout button.
         settings->ShowLayoutWindow(0);
       },
       ""},
      {"a warning", [] { UISingleton::Current()->ShowPopUp<WarningPopUp>()->Show("sysnetcannotuse", {}); },
       "\"sysnetcannotuse\""},
      {"an error",
       [] { UISingleton::Current()->ShowPopUp<ErorrPopUp>()->SetStatus("ccerror", "ccerrortitle", {}, ""); },
       "\"ccerrortitle: ccerror\""},
      // Each lesson is left step by step by its next button or its highlight, and the bag lesson's shade, the loot
      // and the bag it opens lie over the fight lesson: only the way out on top takes a tap.
      {"the bag lesson and the fight lesson together",
       [] {
         auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
         ASSERT_NE(hud, nullptr);
         // What the lesson's trigger does as the hero walks in, and a mob that challenges a hero with no fight pad.
         hud->OnPopUsePreview({0, 1, 4}, "tutorialFirstPass", "icons", "control_interact", "", nullptr);
         UISingleton::Current()->ShowPopUp<TutorialPopUp>()->Continue();
         hud->EnableFightPad(false);
         auto* fight = UISingleton::Current()->ShowPopUp<FightTutorialPopUp>();
         fight->Open();
         fight->Continue();
       },
       ""},
      // Its close asks whether to stop searching; the question's no leads back to the search.
      {"the search for worlds to visit",
       [] { ASSERT_NE(UISingleton::Current()->ShowPopUp<SearchWorldsPopUP>(), nullptr); }, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    test.open();
    Wait(0.5f);
    auto open = testing_support::OpenWindows();
    ASSERT_FALSE(open.empty());
    std::string said;
    for (auto* window : open) said += testing_support::MessageOf(window);
    EXPECT_EQ(said, test.said);
    // A tap on a window under another's blocker does nothing; the one above is left first.
    EXPECT_GE(testing_support::LeaveOpenWindows([this](engine::Object* exit) { TapOn(exit); },
                                                [this](float seconds) { Wait(seconds); }),
              1);
    EXPECT_TRUE(testing_support::OpenWindows().empty());
  }
}

/// Run by TheSameSeedAndInputsGiveTheSameSaveTwice in a child process of its own.
TEST_F(JourneyHardening, SeededRun) {
  if (!std::getenv(kRunFolder)) GTEST_SKIP() << "run by TheSameSeedAndInputsGiveTheSameSaveTwice";
  Monkey(EnvInt(kRunSteps, 12));
}

TEST(JourneyHardeningRuns, TheSameSeedAndInputsGiveTheSameSaveTwice) {
  testing_support::ScratchFolder folder;
  std::string saves[2];
  for (int run = 0; run < 2; ++run) {
    std::string data = folder / ("run" + std::to_string(run));
    pid_t child = StartChild("SeededRun", {{kRunFolder, data}, {kRunSeed, "7"}, {kRunSteps, "12"}});
    ASSERT_EQ(Reap(child), 0) << "run " << run << " passes";
    saves[run] = ReadFile(data + "/settings.json");
    ASSERT_FALSE(saves[run].empty());
  }
  EXPECT_EQ(saves[0], saves[1]) << "the two saves differ";
}

/// Run by KillingTheGameWhileItSavesAlwaysLeavesASaveThatLoads in a child process, and killed there.
TEST_F(JourneyHardening, SavingUntilKilled) {
  if (!std::getenv(kRunFolder)) GTEST_SKIP() << "run by KillingTheGameWhileItSavesAlwaysLeavesASaveThatLoads";
  EnterWorld();
  auto items = AppHelper::MetaItemStorage()->Items;
  ASSERT_FALSE(items.empty());
  const std::string guid = PlayerEntity::MainCharacterGUID();
  engine::Log::Info("{}", kSavingLine);
  for (;;) {
    switch (Draw(4)) {
      case 0: Op::AddGold(static_cast<std::uint32_t>(1 + Draw(100))); break;
      case 1: Op::AddItemInInventory(items[Draw(static_cast<int>(items.size()))]->MetaID, 0, 1, true); break;
      case 2: PlayerSaveHandler::SendPosition(guid, 1, DrawReal(-5, 5), 0, DrawReal(-5, 5)); break;
      default: Op::AddExp(static_cast<std::uint32_t>(1 + Draw(50)), true); break;
    }
    engine::Settings::Save();
    Wait(DrawReal(0.01f, 0.2f));
  }
}

TEST(JourneyHardeningRuns, KillingTheGameWhileItSavesAlwaysLeavesASaveThatLoads) {
  testing_support::ScratchFolder folder;
  const std::string data = folder / "data";
  const int kills = EnvInt(kKillCount, 4);
  std::mt19937 pick(2026);
  int errors = 0;
  engine::Log::SetListener([&errors](engine::LogLevel level, std::string_view) {
    if (level == engine::LogLevel::Error) ++errors;
  });
  int mostCharacters = 0, killedWhileSaving = 0;
  // How long the last run took from its start until it played and saved, in milliseconds.
  int untilSaving = 2000;
  for (int kill = 0; kill < kills; ++kill) {
    std::filesystem::remove(data + "/log.txt");
    pid_t child = StartChild("SavingUntilKilled", {{kRunFolder, data}, {kRunSeed, std::to_string(kill + 1)}});
    // Every other kill comes at any moment of the boot, the creation of the character and the entry (the first store
    // of a save among them), as long as the last run took for them; the others once the game plays and saves.
    auto started = std::chrono::steady_clock::now();
    if (kill % 2 == 1) {
      auto giveUp = started + std::chrono::seconds(90);
      while (ReadFile(data + "/log.txt").find(kSavingLine) == std::string::npos &&
             std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      untilSaving = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    }
    int ms = std::uniform_int_distribution<int>(0, kill % 2 ? 1500 : untilSaving)(pick);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    int status = Reap(child);
    ASSERT_EQ(status, 128 + SIGKILL) << "the game ran until it was killed (kill " << kill << ")";
    // The game's own load, as its next start does it.
    std::string text = ReadFile(data + "/settings.json");
    int characters = 0;
    if (!text.empty()) {
      EXPECT_EQ(AccountProblem(text, &characters), "") << "kill " << kill << " after " << ms << " ms";
    }
    if (ReadFile(data + "/log.txt").find(kSavingLine) != std::string::npos) ++killedWhileSaving;
    std::string error;
    ASSERT_TRUE(engine::Settings::Open(data, &error)) << error;
    PlayerEntity::AccData = nullptr;
    PlayerEntity::LoadPlayerLocalData();
    engine::Settings::Close();
    EXPECT_EQ(errors, 0) << "kill " << kill << " left a save that does not load";
    for (auto& entry : std::filesystem::directory_iterator(data))
      EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
    EXPECT_GE(characters, mostCharacters) << "a stored character was lost at kill " << kill;
    mostCharacters = std::max(mostCharacters, characters);
  }
  engine::Log::SetListener(nullptr);
  EXPECT_EQ(mostCharacters, 1) << "the character made at the first start is kept, and only it";
  std::printf("%d kills, %d of them while the game played and saved\n", kills, killedWhileSaving);
  EXPECT_GT(killedWhileSaving, 0) << "no kill came while the game saved";
}

}  // namespace
