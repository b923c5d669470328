// Online play between two game processes: this one hosts on the server it runs inside itself, and starts a second
// game, the same binary running the guest's side, which joins with its own data folder through --server.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/assets/settings.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/render/screen.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/sh.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/user_authorization.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/items/meta_item_storage.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/movement_component.hpp"
#include "game/online/net_character_entity.hpp"
#include "game/online/online_services.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/arena_result_window.hpp"
#include "game/ui/hud/chat_in_game.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/online/status_invade_pop_up.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "services/rooms/room_client.hpp"
#include "tests/support/journey.hpp"
#include "tests/support/monkey.hpp"

extern char** environ;

namespace {
/// The guest's side runs only in the process the host starts.
constexpr const char* kGuestSwitch = "TARNMAIN_ONLINE_GUEST";
/// Real seconds a whole visit may take before the host gives up on its guest.
constexpr float kVisitBudget = 120;
/// The longest frame a live wait runs, in seconds.
constexpr float kLongestFrame = 0.1f;
/// Game hours the two players of the random play visit for, round after round, in place of the short run's two
/// visits; online a game hour is a wall hour (see tests/support/monkey.hpp).
constexpr const char* kPlayHours = "TARNMAIN_ONLINE_HOURS";
/// The seed of the host's random play; its helper plays under the next one.
constexpr const char* kPlaySeed = "TARNMAIN_ONLINE_SEED";
/// Random acts the helper gives in one visit; the host plays while it stays.
constexpr int kActsPerVisit = 40;
/// What the device has seen before: the terms were accepted.
constexpr const char* kTermsAccepted = R"({"ViewedTUPP": true})";

class JourneyOnline : public testing_support::Journey {
 protected:
  void TapOn(const engine::Component* widget) {
    ASSERT_NE(widget, nullptr);
    auto* root = engine::UIRoot::Main();
    ASSERT_NE(root, nullptr);
    engine::Vec2 window = root->WorldToScreen(widget->GetObject().Position());
    Tap(window * engine::Vec2(engine::Screen::Width(), engine::Screen::Height()) /
        engine::Vec2(engine::Screen::WindowWidth(), engine::Screen::WindowHeight()));
  }

  static CharacterEntity* Main() {
    return EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  }

  /// The other player's copy on this client, once it follows its owner's stream.
  static NetCharacterEntity* Other() {
    for (auto* entity : EntityManager::Current()->CharacterEntities())
      if (auto* other = dynamic_cast<NetCharacterEntity*>(entity); other && other->InfoComponent->Sync()) return other;
    return nullptr;
  }

  /// A fresh install with one character of that name, from the lobby into the world it starts in.
  void EnterTheWorldAs(const std::string& name) {
    Boot();
    ASSERT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return AppHelper::UICollector() != nullptr && InState(GameStates::EnterGameState);
        },
        30));
    // The prepared save: an account on this device with one character, kept in the local record.
    PlayerSaveHandler::OFFLINE = true;
    PlayerEntityOperator::ResetCharInfo();
    PlayerEntityOperator::ApplyClassIndex(0, true, false, 0);
    PlayerEntityOperator::CreateCharacter(name);
    AppHelper::Current()->AddNextState(GameStates::LobbyState, false);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::LobbyState); }, 30));
    // Past the vale's first lessons, so that the whole HUD shows at once: the token goes into the record the lobby
    // holds, which the world entry reads (given before the lobby, it went with the record the lobby read anew).
    PlayerEntityOperator::AddItemInInventory(GameJudge::checkIDItemForTutor, 0, 1, true);
    auto* lobby = UISingleton::Current()->GetWindow<LobbyWindow>();
    ASSERT_NE(lobby, nullptr);
    Wait(0.5f);
    TapOn(lobby->_enterWorldButton.Get());
    ASSERT_TRUE(WaitUntil(
        [] {
          auto* loading = UISingleton::Current()->GetWindow<ArenaResultWindow>();
          return InState(GameStates::GamePlayState) && Main() && !(loading && loading->opened);
        },
        60));
    Wait(1);
    ASSERT_GE(PlayerEntityOperator::CheckConsumeChargable(GameJudge::checkIDItemForTutor), 0)
        << "the hero carries the first lessons' token into the world";
    auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
    ASSERT_TRUE(hud && hud->FightPadEnabled()) << "past the first lessons the fight pad shows";
  }

  void TapOnPart(UIWindow* window, const char* path) {
    auto* object = window ? window->GetObject().Find(path) : nullptr;
    ASSERT_NE(object, nullptr) << path;
    auto* widget = object->GetComponent<engine::Widget>();
    ASSERT_NE(widget, nullptr) << path;
    TapOn(widget);
  }

  /// A fresh install signs in as the device's guest on the game's own server, makes a hero of that name, whose
  /// record lives in the cloud, and takes it from the lobby into the world it starts in.
  void EnterTheWorldAsCloudHero(const std::string& name) {
    engine::Settings::SetString(SH::ApplicationString::PrefsKey, kTermsAccepted);
    UserAuthorization::SetGuidAsGuest(false);
    Boot();
    ASSERT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return Shown<LoginWindow>() != nullptr;
        },
        30));
    TapOn(Shown<LoginWindow>()->_ContinueAsGuest.Get());
    ASSERT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20));
    auto* creator = Shown<CharacterCreationWindow>();
    Wait(1);
    TapOnPart(creator, "Continue");
    Wait(1);
    TapOnPart(creator, "Continue");
    Wait(0.5f);
    creator->nameInput->Type(name);
    TapOnPart(creator, "Name/Frame/Create");
    ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
    ASSERT_FALSE(PlayerSaveHandler::OFFLINE) << "the hero is kept in the cloud";
    Wait(1);
    TapOn(Shown<LobbyWindow>()->_enterWorldButton.Get());
    ASSERT_TRUE(WaitUntil(
        [] {
          auto* loading = UISingleton::Current()->GetWindow<ArenaResultWindow>();
          return InState(GameStates::GamePlayState) && Main() && !(loading && loading->opened);
        },
        60));
    Wait(1);
  }

  /// Gains experience until the hero has reached `level`.
  static void GainLevels(int level) {
    for (int guard = 0; PlayerEntityOperator::MainLvL() < level && guard < 1000; ++guard)
      PlayerEntityOperator::AddExp(1000, true);
  }

  /// Starts a guest's game: this binary again, running only the guest's side, on this game's server.
  pid_t StartGuest(const std::string& test) {
    std::string url = OnlineServices::ServerUrl();
    EXPECT_FALSE(url.empty());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("TARNMAIN_SERVER=" + url);
    env.push_back(std::string(kGuestSwitch) + "=1");
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=" + test};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    guests_.push_back(pid);
    return pid;
  }

  /// Runs this game until that guest's game has ended; its exit status, or -1 when it had to be stopped.
  int AwaitGuest(pid_t guest, float seconds) {
    int status = 0;
    bool ended = WaitLive([guest, &status] { return waitpid(guest, &status, WNOHANG) == guest; }, seconds);
    guests_.erase(std::remove(guests_.begin(), guests_.end(), guest), guests_.end());
    if (!ended) {
      // The game takes SIGTERM as a request to quit, which a journey's own loop never reads.
      kill(guest, SIGKILL);
      waitpid(guest, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// The same for the first guest started and not yet awaited.
  int AwaitGuest(float seconds) { return guests_.empty() ? -1 : AwaitGuest(guests_.front(), seconds); }

  void TearDown() override {
    for (pid_t guest : guests_) {
      kill(guest, SIGKILL);
      waitpid(guest, nullptr, 0);
    }
    guests_.clear();
    CloudLink::Shutdown();
    Journey::TearDown();
  }

  /// How many other players' copies follow their owners' streams here.
  static int Others() {
    int count = 0;
    for (auto* entity : EntityManager::Current()->CharacterEntities())
      if (auto* other = dynamic_cast<NetCharacterEntity*>(entity); other && other->InfoComponent->Sync()) ++count;
    return count;
  }
  /// The copy of the other player of that name, once it follows its owner's stream.
  static NetCharacterEntity* OtherNamed(const std::string& name) {
    for (auto* entity : EntityManager::Current()->CharacterEntities())
      if (auto* other = dynamic_cast<NetCharacterEntity*>(entity);
          other && other->InfoComponent->Sync() && other->InfoComponent->NickNameCharacter == name)
        return other;
    return nullptr;
  }
  static bool Holds(const std::vector<std::string>& list, const std::string& guid) {
    return std::find(list.begin(), list.end(), guid) != list.end();
  }

  /// How many lines of the HUD's chat read `line`.
  static int ChatLines(const std::string& line) {
    auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
    auto* chat = hud ? hud->chatInGame.Get() : nullptr;
    if (!chat) return 0;
    int count = 0;
    for (const auto& label : chat->activeLabels)
      if (label && label->Text() == line) ++count;
    return count;
  }
  /// The status line of the shared world, or "" while it is closed.
  static std::string StatusText() {
    auto* status = UISingleton::Current()->GetWindow<StatusInvadePopUp>();
    return status && status->opened && status->textLabel ? status->textLabel->Text() : std::string();
  }
  /// The text of a key with "_" standing for a player's name.
  static std::string Localised(const char* key, const std::string& name) {
    std::string shown;
    for (char c : AppHelper::Localization()->Text(key)) shown += c == '_' ? name : std::string(1, c);
    return shown;
  }

  static bool IsGuest() { return std::getenv(kGuestSwitch) != nullptr; }

  /// Runs frames at the pace of real time until `done` holds, for at most `seconds`: the other game and the server
  /// live in real time, and the game's own timers must not run ahead of them.
  bool WaitLive(const std::function<bool()>& done, float seconds) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto giveUp = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds));
    while (Clock::now() < giveUp) {
      if (done()) return true;
      // A frame lasts as long as it really took (drawing on a busy machine is slow), at least one sixtieth.
      auto now = Clock::now();
      float elapsed = std::chrono::duration<float>(now - last).count();
      if (elapsed < kFrame) {
        std::this_thread::sleep_for(std::chrono::duration<float>(kFrame - elapsed));
        now = Clock::now();
        elapsed = std::chrono::duration<float>(now - last).count();
      }
      last = now;
      GetHost().Step(std::min(elapsed, kLongestFrame), 1);
      if (std::string status = StatusText(); !status.empty() && (statusesSeen.empty() || statusesSeen.back() != status))
        statusesSeen.push_back(status);
    }
    return done();
  }
  void WaitLive(float seconds) {
    WaitLive([] { return false; }, seconds);
  }
  /// Runs live frames until `seconds` of the game's own time have passed: on a busy machine a frame counts for no
  /// more than the longest a frame may last, so that fading windows and the like get their time however slow it is.
  void WaitLiveGameTime(float seconds) {
    const float until = engine::Time::UnscaledNow() + seconds;
    WaitLive([until] { return engine::Time::UnscaledNow() >= until; }, 10 + seconds * 20);
  }
  /// Whether the shared world's status line has read `text` during a live wait.
  bool StatusShown(const std::string& text) const {
    return std::find(statusesSeen.begin(), statusesSeen.end(), text) != statusesSeen.end();
  }

  /// Every status line shown during live waits, in order.
  std::vector<std::string> statusesSeen;

  /// `steps` random touches, drags, key presses, pauses, loot and deaths, as an impatient player gives them, in real
  /// time, with the counts checked after each and every window left by its buttons at the end; fewer once `enough`
  /// holds. Errors logged meanwhile, but for the line the use key writes by design, are kept in `randomErrors`.
  void PlayAtRandom(std::uint32_t pickSeed, int steps, const std::function<bool()>& enough = {}) {
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Error || line == "EInteractiveUsedFoD") return;
      std::lock_guard lock(randomErrorsMutex);
      randomErrors.emplace_back(line);
    });
    std::mt19937 pick(pickSeed);
    auto real = [&pick](float from, float to) { return std::uniform_real_distribution<float>(from, to)(pick); };
    engine::Vec2 size(engine::Input::ScreenSize());
    auto point = [&] { return engine::Vec2(real(1, size.x - 1), real(1, size.y - 1)); };
    static const engine::KeyCode kKeys[] = {engine::KeyCode::W, engine::KeyCode::A,     engine::KeyCode::S,
                                            engine::KeyCode::D, engine::KeyCode::Space, engine::KeyCode::LeftShift};
    for (int step = 0; step < steps && !HasFatalFailure() && !(enough && enough()); ++step) {
      engine::InputScript script;
      ++randomActs;
      int roll = static_cast<int>(pick() % 21);
      if (roll == 20) {
        // Loot: gold and an item come in, as a fallen mob or a chest gives them.
        PlayerEntityOperator::AddGold(static_cast<std::uint32_t>(pick() % 500));
        auto items = AppHelper::MetaItemStorage()->Items;
        if (!items.empty()) PlayerEntityOperator::AddItemInInventory(items[pick() % items.size()]->MetaID, 0, 1, true);
        WaitLive(0.3f);
        testing_support::CheckCounts();
        continue;
      }
      if (roll < 6) {
        script.Tap(0, point());
      } else if (roll < 11) {
        script.Drag(0, point(), point(), 5 + static_cast<int>(pick() % 30));
      } else if (roll < 16) {
        script.Press(kKeys[pick() % std::size(kKeys)], 1 + static_cast<int>(pick() % 40));
      } else if (roll < 19) {
        WaitLive(real(0.1f, 1.0f));
        continue;
      } else {
        // The hero falls, and the player comes back by the death window's button.
        if (auto* hero = Main(); hero && !hero->dead) hero->EntityDeath("-"), ++randomDeaths;
        WaitLive(2);
        LeaveWindowsLive();
        continue;
      }
      engine::Input::Play(script);
      WaitLive([] { return !engine::Input::ScriptRunning(); }, 10);
      testing_support::TellMessages();
      testing_support::CheckCounts();
    }
    LeaveWindowsLive();
  }
  /// Leaves every open window by its own buttons, live, each wait between taps as long in the game's time as offline;
  /// a failure for one that cannot be left.
  void LeaveWindowsLive() {
    windowsLeft += testing_support::LeaveOpenWindows([this](engine::Object* exit) { Journey::TapOn(exit); },
                                                     [this](float seconds) { WaitLiveGameTime(seconds); });
  }
  /// From the hero's world, once it stands in one, back to the lobby and into the world again, as a player leaving
  /// by the menu and coming back does.
  void BackThroughTheLobby() {
    ASSERT_TRUE(WaitLive([] { return InState(GameStates::GamePlayState) && Main(); }, 60)) << "the hero is home";
    AppHelper::Current()->AddNextState(GameStates::LobbyState, false);
    ASSERT_TRUE(WaitLive([] { return InState(GameStates::LobbyState) && Shown<LobbyWindow>(); }, 30))
        << "the lobby opens";
    WaitLive(0.5f);
    TapOn(Shown<LobbyWindow>()->_enterWorldButton.Get());
    ASSERT_TRUE(WaitLive([] { return InState(GameStates::GamePlayState) && Main(); }, 60)) << "the world opens again";
    ++lobbyTrips;
    testing_support::CheckCounts();
  }
  /// The game hours of the random play's long run, or 0 for the short run.
  static float PlayHours() {
    const char* hours = std::getenv(kPlayHours);
    return hours ? std::strtof(hours, nullptr) : 0;
  }
  /// The seed of the host's random play.
  static std::uint32_t PlaySeed() {
    const char* text = std::getenv(kPlaySeed);
    return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : 11;
  }
  /// One line of the random play after a visit: game time played since `start`, what the player did, what it holds.
  void Tell(const char* who, float start, int visits) {
    std::size_t errors = 0;
    {
      std::lock_guard lock(randomErrorsMutex);
      errors = randomErrors.size();
    }
    auto& character = *PlayerEntity::CurrentCharacter;
    std::printf(
        "%s: %.3f game hours, %d visits, %d acts, %d deaths, %d lobby trips, %d windows left, %zu errors logged, "
        "%u gold, %zu items, %.0f MB resident\n",
        who, (engine::Time::UnscaledNow() - start) / 3600, visits, randomActs, randomDeaths, lobbyTrips, windowsLeft,
        errors, character.GetGold, character.Inventory.size(), testing_support::ResidentMegabytes());
    std::fflush(stdout);
  }
  /// Stores the settings now and reads the account back from the file, as the game's next start does.
  void ExpectASaveThatLoads() {
    engine::Settings::Save();
    ASSERT_TRUE(engine::Settings::Flush());
    std::ifstream stream(DataDir() + "/settings.json", std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    int characters = 0;
    EXPECT_EQ(testing_support::AccountProblem(text.str(), &characters), "") << "the save loads";
    EXPECT_EQ(characters, 1);
  }
  int randomDeaths = 0, randomActs = 0, lobbyTrips = 0, windowsLeft = 0;
  std::mutex randomErrorsMutex;
  std::vector<std::string> randomErrors;

 private:
  std::vector<pid_t> guests_;
};

/// The guest's side of the visit, run only by the host's journey.
class JourneyOnlineGuest : public JourneyOnline {
 protected:
  /// Another run than the host's, so that its character is another one.
  JourneyOnlineGuest() { seed = 2; }
};

/// A second guest in the same world, run beside the first one.
class JourneyOnlineThirdPlayer : public JourneyOnline {
 protected:
  JourneyOnlineThirdPlayer() { seed = 3; }
};

/// A client of the journey's own that watches the lobby of the game's server, as another player's world list would.
struct LobbyWatcher : services::rooms::RoomListener {
  LobbyWatcher() { client.AddListener(this); }
  ~LobbyWatcher() override { client.RemoveListener(this); }
  void OnServiceConnected() override { client.JoinLobby(); }
  void OnRoomListReported(const std::vector<services::rooms::RoomInfo>& rooms) override {
    for (const auto& room : rooms) {
      if (room.removed || !room.open || !room.visible)
        listed.erase(std::remove(listed.begin(), listed.end(), room.name), listed.end());
      else if (std::find(listed.begin(), listed.end(), room.name) == listed.end())
        listed.push_back(room.name);
    }
  }
  services::rooms::RoomClient client;
  std::vector<std::string> listed;
};

TEST_F(JourneyOnline, AHeroOfLevelEightWithTwoCheckpointsOpensItsWorldByItselfAfterTwentySeconds) {
  if (IsGuest()) GTEST_SKIP() << "the host's side";
  ASSERT_NO_FATAL_FAILURE(EnterTheWorldAsCloudHero("Hero"));
  // Every line that online play shows has its text: none reaches the player as its bare key.
  for (const char* key : {"conflictuser", "overwrite", "loadsave", "ptpservcon", "tipversion", "connectlvlerror",
                          "connecttohost", "continue", "sysnetstopfind", "sysnetstop", "crntroomerror", "netsysBSi",
                          "netsysBSH", "netsysInvdI", "netsysInvdH", "netsysInvdd", "netsysBSd"})
    EXPECT_NE(AppHelper::Localization()->Text(key), key);
  EXPECT_NE(AppHelper::Localization()->Text("connecttohost").find("***"), std::string::npos);
  auto* photon = PhotonManager::Current();
  ASSERT_TRUE(PhotonManager::CanMultyPlayer()) << "the first world can be shared";
  LobbyWatcher watcher;
  services::rooms::ConnectSettings settings;
  settings.server_url = OnlineServices::ServerUrl();
  settings.nickname = "lobby-watcher";
  settings.auth_parameters = {{"hex", OnlineServices::RoomCode()}};
  ASSERT_TRUE(watcher.client.Connect(settings));
  auto watch = [&watcher](const std::function<bool()>& done) {
    return [&watcher, done] {
      watcher.client.Poll();
      return done();
    };
  };
  auto online = [] { return PhotonManager::inProcces || PhotonManager::Connected; };

  // The hero finds a second checkpoint and climbs to level 7: still too low to be found.
  PlayerEntityOperator::CheckSendKcps(2);
  ASSERT_EQ(PlayerEntityOperator::weKnowCP.size(), 2u);
  GainLevels(7);
  ASSERT_EQ(PlayerEntityOperator::MainLvL(), 7);
  photon->Activate(true);
  EXPECT_FALSE(WaitLive(watch(online), 24)) << "a hero of level 7 never goes online by itself";
  EXPECT_TRUE(watcher.listed.empty());

  // At level 8 the next attempt, strictly more than twenty seconds after the wait restarts, opens the world.
  GainLevels(8);
  ASSERT_EQ(PlayerEntityOperator::MainLvL(), 8);
  photon->Activate(true);
  using Clock = std::chrono::steady_clock;
  auto activated = Clock::now();
  // The wait is in game time: frames longer than the longest a frame may count (a busy machine) stretch it.
  ASSERT_TRUE(WaitLive(watch(online), 60)) << "the hero never went online";
  EXPECT_GE(Clock::now() - activated, std::chrono::seconds(20));
  ASSERT_TRUE(WaitLive(watch([&watcher] { return !watcher.listed.empty(); }), 20)) << "the world was never listed";
  ASSERT_EQ(watcher.listed.size(), 1u);
  const std::string& room = watcher.listed.front();
  const std::string prefix = "qelvan-0_Hero_8_";
  ASSERT_EQ(room.rfind(prefix, 0), 0u) << room;
  int number = std::stoi(room.substr(prefix.size()));
  EXPECT_GE(number, -1231);
  EXPECT_LE(number, 1230);
  EXPECT_EQ(room, PhotonManager::roomname);
  EXPECT_TRUE(PhotonManager::WeAreInRoom());
  EXPECT_FALSE(PhotonManager::WeAreJoined) << "the hero hosts its own world";
  photon->Disconnect(nullptr);
  ASSERT_TRUE(WaitLive(watch([] { return !PhotonManager::Connected; }), 10));
  watcher.client.Disconnect();
}

TEST_F(JourneyOnline, AHelperArrivesSeesTheHostChatsAndGoesHomeWhenTheHostLeaves) {
  if (IsGuest()) GTEST_SKIP() << "the host's side";
  EnterTheWorldAs("Hero");
  auto* photon = PhotonManager::Current();
  ASSERT_NE(photon, nullptr);
  // What the online status window's connect button does: the world becomes a room others can find.
  photon->ConnectToServer();
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInRoom() && !PhotonManager::inProcces; }, 20));
  EXPECT_EQ(PhotonManager::roomname.rfind("qelvan-0_Hero_1_", 0), 0u) << PhotonManager::roomname;
  EXPECT_FALSE(PhotonManager::WeAreJoined);

  StartGuest("JourneyOnlineGuest.HelpsTheHost");
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInGame && Other() != nullptr; }, kVisitBudget))
      << "the helper never arrived";
  auto* helper = Other();
  EXPECT_EQ(helper->InfoComponent->NickNameCharacter, "Sir");
  EXPECT_EQ(PhotonManager::CountPlayers(), 2);
  EXPECT_FLOAT_EQ(photon->GetNetScale(), 1.65f);
  // The helper comes to stand at the world's join point nearest the host and is followed there.
  ASSERT_TRUE(WaitLive(
      [] {
        auto* other = Other();
        return other && engine::SqrMagnitude(other->MovementComponent->CurrentPosition() -
                                             Main()->MovementComponent->CurrentPosition()) < 100;
      },
      30));
  EXPECT_TRUE(WaitLive([this] { return StatusShown(Localised("netsysBSH", "Sir")); }, 15))
      << "the host is told who came to help: " << testing::PrintToString(statusesSeen);
  std::string helperGuid = helper->InfoComponent->GUID;
  EXPECT_TRUE(WaitLive(
      [&helperGuid] {
        auto& sentinel = PhotonManager::teamSentinel;
        return std::find(sentinel.begin(), sentinel.end(), helperGuid) != sentinel.end();
      },
      10))
      << "the helper is on the host's side";
  // The host turns its camera towards the newcomer, as a player drags on the right half of the screen.
  engine::InputScript turn;
  turn.Drag(0, {700, 300}, {950, 300}, 40);
  engine::Input::Play(turn);
  WaitLive([] { return !engine::Input::ScriptRunning(); }, 10);
  WaitLive(1);
  Screenshot("online-host-sees-helper");
  // The helper greets: the line comes through the room once.
  ASSERT_TRUE(WaitLive([] { return ChatLines("Sir: hi") == 1; }, 30)) << "the helper's greeting";
  WaitLive(1);
  EXPECT_EQ(ChatLines("Sir: hi"), 1);
  // With two players in the world a mob that the host simulates takes a blow divided by 1.65.
  AIEntity* mob = nullptr;
  for (auto* entity : EntityManager::Current()->CharacterEntities())
    if (auto* candidate = dynamic_cast<AIEntity*>(entity);
        candidate && !candidate->dead && candidate->StreamComponent && candidate->StreamComponent->IsMine() &&
        candidate->StatComponent->Health().Current > 101)
      mob = candidate;
  std::string seen;
  for (auto* entity : EntityManager::Current()->CharacterEntities())
    if (auto* candidate = dynamic_cast<AIEntity*>(entity))
      seen += candidate->InfoComponent->GUID + (candidate->dead ? " dead" : "") +
              (candidate->StreamComponent ? (candidate->StreamComponent->IsMine() ? " mine" : " theirs") : " none") +
              " " + std::to_string(candidate->StatComponent->Health().Current) + "; ";
  ASSERT_NE(mob, nullptr) << "no mob of the host's world is networked: " << seen;
  engine::Vec3 at = mob->MovementComponent->CurrentPosition() + engine::Vec3(0, 1, 0);
  // A sleeping mob wakes at its first blow and takes the next ones.
  if (!mob->BrainExecutable()) mob->GettedDamage(Main()->InfoComponent->GUID, 1, 0, at, false);
  ASSERT_TRUE(mob->BrainExecutable());
  int before = mob->StatComponent->Health().Current;
  mob->GettedDamage(Main()->InfoComponent->GUID, 165, 0, at, false);
  EXPECT_EQ(before - mob->StatComponent->Health().Current, 100);
  // The host goes offline, which ends the helper's visit.
  photon->Disconnect(nullptr);
  ASSERT_TRUE(WaitLive([] { return !PhotonManager::Connected; }, 10));
  EXPECT_EQ(Other(), nullptr);
  EXPECT_EQ(AwaitGuest(kVisitBudget), 0) << "the helper's game failed";
}

TEST_F(JourneyOnlineGuest, HelpsTheHost) {
  if (!IsGuest()) GTEST_SKIP() << "runs in the game the host's journey starts";
  EnterTheWorldAs("Sir");
  auto* photon = PhotonManager::Current();
  ASSERT_NE(photon, nullptr);
  // What the help spell's effect asks for: find a world of this one's level band to help in.
  photon->BeginHelp();
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInGame && PhotonManager::WeAreJoined; }, 60));
  ASSERT_TRUE(WaitLive([] { return Other() != nullptr; }, 30));
  EXPECT_EQ(Other()->InfoComponent->NickNameCharacter, "Hero");
  EXPECT_EQ(PhotonManager::HostGUID(), Other()->InfoComponent->GUID);
  EXPECT_GE(PhotonManager::HostProgress, PhotonManager::kNoProgress + 1) << "the host's progress arrived";
  EXPECT_TRUE(EntityManager::Current()->netMobPushed) << "the host's mobs stand in this world";
  EXPECT_NE(Other()->InfoComponent->CashedWeaponObject.Get(), nullptr) << "the host holds its weapon here too";
  ASSERT_TRUE(WaitLive(
      [] {
        auto* loading = UISingleton::Current()->GetWindow<ArenaResultWindow>();
        auto* host = Other();
        return host && !(loading && loading->opened) &&
               engine::SqrMagnitude(host->MovementComponent->CurrentPosition() -
                                    Main()->MovementComponent->CurrentPosition()) < 100;
      },
      30));
  WaitLive(2);
  Screenshot("online-helper-sees-host");
  EXPECT_TRUE(StatusShown(Localised("netsysBSi", "Hero")))
      << "the helper is told whose world it entered: " << testing::PrintToString(statusesSeen);
  engine::Vec3 home = GameJudge::lastPosition;
  // The chat's send button.
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  hud->SendChatMessage("hi");
  ASSERT_TRUE(WaitLive([] { return ChatLines("Sir: hi") == 1; }, 10)) << "the greeting comes back once";
  // The host leaves: its departure is told, and three seconds later this player is back in its own world.
  ASSERT_TRUE(WaitLive([] { return StatusText() == Localised("netsysBSd", "Hero"); }, 60));
  EXPECT_TRUE(PhotonManager::Connected) << "the visit ends after a while, not at once";
  ASSERT_TRUE(WaitLive([] { return !PhotonManager::Connected && !PhotonManager::WeAreJoined; }, 10));
  ASSERT_TRUE(WaitLive(
      [home] { return engine::SqrMagnitude(Main()->MovementComponent->CurrentPosition() - home) < 0.01f; }, 10));
  EXPECT_EQ(Other(), nullptr);
}

TEST_F(JourneyOnline, TwoPlayersPlayingAtRandomInOneWorldLogNoErrorLeaveEveryWindowAndKeepASaveThatLoads) {
  if (IsGuest()) GTEST_SKIP() << "the host's side";
  EnterTheWorldAs("Hero");
  auto* photon = PhotonManager::Current();
  const float start = engine::Time::UnscaledNow();
  pid_t helper = 0;
  // Whether the helper's game has ended, its status left for AwaitGuest to take.
  auto helperEnded = [&helper] {
    siginfo_t info{};
    return helper > 0 && waitid(P_PID, helper, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == helper;
  };
  int visits = 0;
  // Visit after visit the host opens its world, the helper comes and plays, leaves and goes home through the lobby,
  // and the host goes offline and through the lobby too, until the helper's run is over.
  for (;;) {
    photon->ConnectToServer();
    ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInRoom() && !PhotonManager::inProcces; }, 20))
        << "the world does not open after " << visits << " visits";
    if (!helper) helper = StartGuest("JourneyOnlineGuest.PlaysAtRandomInTheHostsWorld");
    ASSERT_TRUE(WaitLive([&] { return (PhotonManager::WeAreInGame && Other()) || helperEnded(); }, kVisitBudget))
        << "the helper never arrived after " << visits << " visits";
    if (!Other()) break;
    ++visits;
    PlayAtRandom(PlaySeed() + 1000 * visits, 1 << 30, [] { return Other() == nullptr; });
    // The helper ends its own visit when it has played; then the host goes offline.
    ASSERT_TRUE(WaitLive([] { return Other() == nullptr; }, kVisitBudget));
    photon->Disconnect(nullptr);
    WaitLive([] { return !PhotonManager::Connected; }, 10);
    BackThroughTheLobby();
    if (HasFatalFailure()) return;
    Tell("host", start, visits);
  }
  photon->Disconnect(nullptr);
  WaitLive([] { return !PhotonManager::Connected; }, 10);
  EXPECT_EQ(AwaitGuest(helper, kVisitBudget), 0) << "the helper's game failed";
  EXPECT_GE(visits, 2) << "the helper came back after a trip through the lobby";
  for (auto& error : randomErrors) ADD_FAILURE() << "logged: " << error;
  ExpectASaveThatLoads();
  Tell("host at the end", start, visits);
}

TEST_F(JourneyOnlineGuest, PlaysAtRandomInTheHostsWorld) {
  if (!IsGuest()) GTEST_SKIP() << "runs in the game the host's journey starts";
  EnterTheWorldAs("Sir");
  const float hours = PlayHours(), start = engine::Time::UnscaledNow();
  for (int visit = 1;; ++visit) {
    PhotonManager::Current()->BeginHelp();
    ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInGame && PhotonManager::WeAreJoined && Other() != nullptr; },
                         kVisitBudget))
        << "visit " << visit << " never began";
    // A helper that falls goes home: the visit ends there, and the next one begins after a trip through the lobby.
    PlayAtRandom(PlaySeed() + 1 + 1000 * visit, kActsPerVisit, [] { return !PhotonManager::WeAreJoined; });
    // The helper leaves, unless the game already takes it home: a death's return or the host's departure is
    // under way, and a second request would take the place of the first one's completion.
    if (PhotonManager::WeAreJoined) PhotonManager::Current()->Disconnect(nullptr);
    WaitLive([] { return !PhotonManager::Connected; }, 10);
    BackThroughTheLobby();
    if (HasFatalFailure()) return;
    Tell("helper", start, visit);
    // Only a living hero can ask to help, as a player casting the spell does: one that comes home fallen (a fall as
    // the visit ended is kept with the character) goes back by the death window's return, once the window shows.
    auto alive = [] { return InState(GameStates::GamePlayState) && Main() && !Main()->dead; };
    for (int moment = 0; moment < 30 && !alive(); ++moment) {
      LeaveWindowsLive();
      WaitLive(alive, 1);
    }
    ASSERT_TRUE(alive()) << "the helper is dead at home after visit " << visit;
    if (hours > 0 ? engine::Time::UnscaledNow() - start >= hours * 3600 : visit >= 2) break;
  }
  for (auto& error : randomErrors) ADD_FAILURE() << "logged: " << error;
  ExpectASaveThatLoads();
}

TEST_F(JourneyOnline, AnInvaderIsToldApartAndItsFallCountsForTheHostThatFelledIt) {
  if (IsGuest()) GTEST_SKIP() << "the host's side";
  EnterTheWorldAs("Hero");
  auto* photon = PhotonManager::Current();
  photon->ConnectToServer();
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInRoom() && !PhotonManager::inProcces; }, 20));
  int pvpBefore = PlayerEntity::CurrentCharacter->CurrentPvp;
  int pointsBefore = PlayerEntityOperator::Points_open_world_MM;

  StartGuest("JourneyOnlineGuest.InvadesTheHost");
  ASSERT_TRUE(
      WaitLive([] { return PhotonManager::WeAreInGame && Other() && Other()->InfoComponent->Team == 2; }, kVisitBudget))
      << "the invader never arrived";
  std::string invader = Other()->InfoComponent->GUID;
  EXPECT_NE(std::find(PhotonManager::teamInvaders.begin(), PhotonManager::teamInvaders.end(), invader),
            PhotonManager::teamInvaders.end());
  EXPECT_EQ(StatusText(), Localised("netsysInvdH", "Rogue"));
  // The host's blows land on the invader, whose own game takes them until it falls.
  auto* main = dynamic_cast<MainCharacterEntity*>(Main());
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitLive(
      [main, &invader] {
        auto* copy = EntityManager::Current()->GetCharacterEntity(invader);
        if (!copy || copy->dead) return true;
        main->ExecutePhysDamage(invader, copy->MovementComponent->CurrentPosition() + engine::Vec3(0, 1, 0), true,
                                true);
        return false;
      },
      60))
      << "the invader never fell";
  ASSERT_TRUE(WaitLive([pvpBefore] { return PlayerEntity::CurrentCharacter->CurrentPvp == pvpBefore + 1; }, 10));
  EXPECT_EQ(PlayerEntityOperator::Points_open_world_MM, pointsBefore + 20);
  EXPECT_EQ(AwaitGuest(kVisitBudget), 0) << "the invader's game failed";
  // The host's log names the invader as the game shows it, by the name over its head, and not by its id.
  std::ifstream log(DataDir() + "/log.txt");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("the hero's blow lands on Rogue"), std::string::npos);
  EXPECT_EQ(text.str().find(invader), std::string::npos) << "the log names the invader by its id";
}

TEST_F(JourneyOnlineGuest, InvadesTheHost) {
  if (!IsGuest()) GTEST_SKIP() << "runs in the game the host's journey starts";
  EnterTheWorldAs("Rogue");
  // What the invasion spell's effect asks for.
  PhotonManager::Current()->BeginInvade();
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInGame && PhotonManager::WeAreJoined && Other(); }, 60));
  EXPECT_EQ(EntityManager::PlayerTeam, 2);
  EXPECT_EQ(Other()->InfoComponent->Team, 0);
  ASSERT_TRUE(WaitLive([] { return Main()->dead; }, 90)) << "the host's blows never felled this invader";
  WaitLive(1);
}
/// Two players at the brazier's panel: the host switches matchmaking on, then the other one does and presses Invade,
/// which finds the host's world in the list its game heard on entering the lobby.
TEST_F(JourneyOnline, TheBraziersInvadeFindsAWorldOpenedBeforeItsOwn) {
  if (IsGuest()) GTEST_SKIP() << "the host's side";
  EnterTheWorldAs("Hero");
  PhotonManager::Current()->ConnectToServer();
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInRoom() && !PhotonManager::inProcces; }, 20));
  StartGuest("JourneyOnlineGuest.InvadesFromTheBraziersPanel");
  ASSERT_TRUE(
      WaitLive([] { return PhotonManager::WeAreInGame && Other() && Other()->InfoComponent->Team == 2; }, kVisitBudget))
      << "the invader never arrived";
  // The host goes offline, which sends the invader home.
  PhotonManager::Current()->Disconnect(nullptr);
  EXPECT_EQ(AwaitGuest(kVisitBudget), 0) << "the invader's game failed";
}

TEST_F(JourneyOnlineGuest, InvadesFromTheBraziersPanel) {
  if (!IsGuest()) GTEST_SKIP() << "runs in the game the host's journey starts";
  EnterTheWorldAs("Rogue");
  UISingleton::Current()->ShowWindow(UIWindowEnum::WinWindow);
  auto* panel = Shown<WinWindow>();
  ASSERT_TRUE(panel && panel->Buttons.size() == 5);
  auto button = [panel](int index) { return panel->Buttons[index]->GetComponent<engine::Widget>(); };
  TapOn(button(2));
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInRoom() && !PhotonManager::inProcces; }, 20))
      << "Enable opened no world of this player's own";
  // The panel takes taps again once it has seen the connection step end.
  WaitLive(1);
  TapOn(button(3));
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInGame && PhotonManager::WeAreJoined && Other(); }, 60))
      << "Invade never found the host's world";
  EXPECT_EQ(EntityManager::PlayerTeam, 2);
  EXPECT_EQ(Other()->InfoComponent->Team, 0);
  ASSERT_TRUE(WaitLive([] { return !PhotonManager::WeAreInGame; }, kVisitBudget)) << "the host's world never closed";
}

TEST_F(JourneyOnline, AHelperAndAnInvaderShareTheHostsWorldAndAllGoHomeWhenItCloses) {
  if (IsGuest()) GTEST_SKIP() << "the host's side";
  EnterTheWorldAs("Hero");
  auto* photon = PhotonManager::Current();
  photon->ConnectToServer();
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInRoom() && !PhotonManager::inProcces; }, 20));

  pid_t helper = StartGuest("JourneyOnlineGuest.HelpsBesideAnInvader");
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInGame && OtherNamed("Sir"); }, kVisitBudget))
      << "the helper never arrived";
  pid_t invader = StartGuest("JourneyOnlineThirdPlayer.InvadesAWorldThatHasAHelper");
  ASSERT_TRUE(WaitLive(
      [] {
        auto* rogue = OtherNamed("Rogue");
        return rogue && Holds(PhotonManager::teamInvaders, rogue->InfoComponent->GUID);
      },
      kVisitBudget))
      << "the invader never arrived";
  EXPECT_EQ(Others(), 2);
  EXPECT_EQ(PhotonManager::CountPlayers(), 3);
  EXPECT_FLOAT_EQ(photon->GetNetScale(), 2.3f) << "mobs share their damage among three";
  EXPECT_TRUE(Holds(PhotonManager::teamSentinel, OtherNamed("Sir")->InfoComponent->GUID));
  // Each guest says so once it sees the two others; then the host closes its world.
  ASSERT_TRUE(WaitLive([] { return ChatLines("Sir: ready") == 1 && ChatLines("Rogue: ready") == 1; }, 60))
      << "the guests never saw each other";
  photon->Disconnect(nullptr);
  ASSERT_TRUE(WaitLive([] { return !PhotonManager::Connected; }, 10));
  EXPECT_EQ(Others(), 0);
  EXPECT_EQ(AwaitGuest(helper, kVisitBudget), 0) << "the helper's game failed";
  EXPECT_EQ(AwaitGuest(invader, kVisitBudget), 0) << "the invader's game failed";
}

TEST_F(JourneyOnlineGuest, HelpsBesideAnInvader) {
  if (!IsGuest()) GTEST_SKIP() << "runs in the game the host's journey starts";
  EnterTheWorldAs("Sir");
  PhotonManager::Current()->BeginHelp();
  ASSERT_TRUE(
      WaitLive([] { return PhotonManager::WeAreInGame && PhotonManager::WeAreJoined && OtherNamed("Hero"); }, 60));
  // The invader enters after this helper: it is followed here too, on the other side.
  ASSERT_TRUE(WaitLive(
      [] {
        auto* rogue = OtherNamed("Rogue");
        return rogue && Holds(PhotonManager::teamInvaders, rogue->InfoComponent->GUID);
      },
      90))
      << "the invader never appeared here";
  EXPECT_TRUE(PhotonManager::WeAreInGame);
  EXPECT_EQ(PhotonManager::CountPlayers(), 3);
  EXPECT_TRUE(StatusShown(Localised("netsysInvdH", "Rogue"))) << testing::PrintToString(statusesSeen);
  UISingleton::Current()->GetWindow<GamePlayWindow>()->SendChatMessage("ready");
  // The host closes its world: this helper goes home.
  ASSERT_TRUE(WaitLive([] { return !PhotonManager::Connected && !PhotonManager::WeAreJoined; }, 60));
  EXPECT_EQ(Others(), 0);
}

TEST_F(JourneyOnlineThirdPlayer, InvadesAWorldThatHasAHelper) {
  if (!IsGuest()) GTEST_SKIP() << "runs in the game the host's journey starts";
  EnterTheWorldAs("Rogue");
  PhotonManager::Current()->BeginInvade();
  ASSERT_TRUE(WaitLive([] { return PhotonManager::WeAreInGame && PhotonManager::WeAreJoined; }, 60));
  // Both players already in the room are built here, each on the host's side.
  ASSERT_TRUE(WaitLive(
      [] {
        auto* host = OtherNamed("Hero");
        auto* helper = OtherNamed("Sir");
        return host && helper && Holds(PhotonManager::teamSentinel, host->InfoComponent->GUID) &&
               Holds(PhotonManager::teamSentinel, helper->InfoComponent->GUID);
      },
      60))
      << "the players already there never appeared";
  EXPECT_EQ(EntityManager::PlayerTeam, 2);
  EXPECT_EQ(PhotonManager::HostGUID(), OtherNamed("Hero")->InfoComponent->GUID);
  UISingleton::Current()->GetWindow<GamePlayWindow>()->SendChatMessage("ready");
  ASSERT_TRUE(WaitLive([] { return !PhotonManager::Connected && !PhotonManager::WeAreJoined; }, 60));
}
}  // namespace
