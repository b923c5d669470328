// tarnmain-load: drives a tarnmain-server on loopback with a bounded load and reports what it delivered.
//   relay:  rooms of players streaming poses; delivery, delay and the relay thread's CPU per delivered message
//   writes: many database clients writing durably as fast as the server acknowledges
//   idle:   many open connections that do nothing; the server's resident memory
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "services/identity/credentials.hpp"
#include "services/rooms/room_client.hpp"
#include "services/tree/tree_client.hpp"
#include "services/wire/ws_link.hpp"

namespace {

using namespace services;
using Clock = std::chrono::steady_clock;
// All pose times count microseconds from this moment on the steady clock, so sender and receiver,
// being in one process, can be subtracted directly. A signed 32-bit count lasts about 35 minutes
// from here, which the relay part, run first and limited in time, stays well within.
const Clock::time_point kEpoch = Clock::now();

int32_t NowMicros() {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kEpoch).count());
}

// Builds 32 random hex digits with a dash before the 9th, 13th, 17th and 21st, which gives the
// 8-4-4-4-12 form of 36 characters. The ids depend only on the generator's state, so a fixed seed
// gives the same ids in the same order.
std::string Guid(std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string guid;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) guid += '-';
    guid += kDigits[random() % 16];
  }
  return guid;
}

/// The server under load, a process of our own on a free loopback port.
class Target {
 public:
  // Forks the server and blocks until it prints its first line, which is taken as its URL. If the
  // program cannot be executed, the child exits with 127, the pipe ends without a line and the URL
  // stays empty; the caller must check for that.
  Target(const std::string& program, const std::string& folder) {
    int out[2];
    if (pipe(out) != 0) return;
    std::string store = folder + "/load.db";
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // An interrupted run takes its server with it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The death signal covers only a parent that dies after the prctl call. If the parent ended
      // between fork and that call, the child already has another parent id and must leave by
      // itself.
      if (getppid() != parent) _exit(1);
      dup2(out[1], 1);
      int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 2);
      // Port 0 lets the system pick a free port, so the real address is known only from what the
      // server prints.
      execl(program.c_str(), program.c_str(), "--listen", "127.0.0.1:0", "--store", store.c_str(), nullptr);
      _exit(127);
    }
    // The parent has to drop its own copy of the writing end, or the read below would never see
    // the end of the pipe when the child dies without printing.
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {0};
    if (fgets(line, sizeof line, stream)) url_ = std::string(line, strcspn(line, "\n"));
    fclose(stream);
  }
  // The guard matters: kill with -1 would signal every process this user may signal, and with 0
  // the whole process group. Waiting for the exit means the server is gone before main clears its
  // store folder.
  ~Target() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& Url() const { return url_; }

  /// CPU seconds of the server thread of that name.
  double ThreadCpu(const std::string& name) const {
    std::string folder = "/proc/" + std::to_string(pid_) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(folder)) {
      std::ifstream comm(task.path() / "comm");
      std::string thread_name;
      std::getline(comm, thread_name);
      if (thread_name != name) continue;
      std::ifstream stat(task.path() / "stat");
      std::string text((std::istreambuf_iterator<char>(stat)), {});
      // The thread name stands in parentheses and may itself hold spaces or parentheses, so
      // parsing starts two characters after the last one. Index 0 is then the state, the third
      // field of the line, and indices 11 and 12 are user and system time, fields 14 and 15.
      std::istringstream fields(text.substr(text.rfind(')') + 2));
      std::string field;
      double ticks = 0;
      for (int i = 0; i < 13 && fields >> field; ++i)
        if (i == 11 || i == 12) ticks += std::stod(field);
      // Turns clock ticks into seconds: 250 ticks at 100 per second are 2.5. The first thread with
      // the name decides; when none has it, the result is 0.
      return ticks / sysconf(_SC_CLK_TCK);
    }
    return 0;
  }
  // The kernel gives this figure in kB, and stod skips the blanks before the number and stops at
  // the unit: 204800 kB becomes 200.
  double ResidentMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
  }

 private:
  pid_t pid_ = -1;
  std::string url_;
};

// ---- relay ----

struct Player : rooms::RoomListener {
  // The listener registration and the callbacks keep the address of the Player around this client,
  // so a Player must not move. RunRelay therefore holds each one by unique_ptr, and the vector may
  // grow freely.
  rooms::RoomClient client;
  std::string room;
  bool creator = false;
  int32_t view = 0;
  // Counted up by the object spawner. RunRelay waits until it reaches at least the number of other
  // players in the room.
  int spawned = 0;
  bool joined = false;
  bool connected = false;
  bool listed = false;
  // Every pose this player sent, and every pose it got (when it was sent, how long it took): the measured window
  // is chosen by the sending time on both sides, so a pose counts as sent and as delivered or as neither.
  std::vector<int32_t> sent_at;
  std::vector<std::pair<int32_t, int32_t>> arrivals;

  void OnServiceConnected() override { connected = true; }
  void OnRoomJoined() override { joined = true; }
  // Once the room has been seen in a report the flag stays set, even if a later report marks it as
  // removed.
  void OnRoomListReported(const std::vector<rooms::RoomInfo>& rooms) override {
    for (const auto& info : rooms)
      if (info.name == room && !info.removed) listed = true;
  }
};

// Reads only the leading time stamp of each pose, which the write callback in RunRelay puts first,
// and records it with its age. A stream without a readable stamp is not counted as an arrival.
void Watch(Player& player, int32_t view) {
  rooms::ViewCallbacks callbacks;
  callbacks.read_stream = [&player](rooms::StreamReader& reader) {
    int32_t sent_at = 0;
    if (!reader.Read(sent_at)) return;
    player.arrivals.emplace_back(sent_at, NowMicros() - sent_at);
  };
  player.client.Bind(view, callbacks);
}

// Polls every client from the calling thread and tests the condition after each full round. False
// means that the time ran out first.
bool PollAll(std::vector<std::unique_ptr<Player>>& players, const std::function<bool()>& done, int seconds) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    for (auto& player : players) player->client.Poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Brings all rooms up step by step, then measures a window of steady streaming. It returns 1 only
// when the set-up fails; a missed target is printed but still returns 0.
int RunRelay(const Target& target, int room_count, int per_room, int rate, int seconds) {
  std::vector<std::unique_ptr<Player>> players;
  for (int r = 0; r < room_count; ++r) {
    for (int p = 0; p < per_room; ++p) {
      auto player = std::make_unique<Player>();
      player->room = "load-room-" + std::to_string(r);
      player->creator = p == 0;
      player->client.AddListener(player.get());
      player->client.SetSendRate(rate);
      rooms::ConnectSettings settings;
      settings.server_url = target.Url();
      settings.nickname = "load-" + std::to_string(r) + "-" + std::to_string(p);
      player->client.Connect(settings);
      // The unique_ptr is moved into the vector below, but the object stays where it is, so the
      // callback may keep this plain pointer.
      Player* raw = player.get();
      player->client.SetObjectSpawner([raw](const rooms::NetObject& object) {
        ++raw->spawned;
        Watch(*raw, object.view_id);
      });
      players.push_back(std::move(player));
    }
  }
  if (!PollAll(
          players, [&] { return std::all_of(players.begin(), players.end(), [](auto& p) { return p->connected; }); },
          30)) {
    std::cerr << "relay: not every client connected\n";
    return 1;
  }
  for (auto& player : players)
    if (player->creator) player->client.CreateRoom(player->room);
  // The results of this wait and the next are not tested here. A room that was not created or not
  // listed shows up in the later wait, which requires every player to have joined.
  PollAll(
      players,
      [&] { return std::all_of(players.begin(), players.end(), [](auto& p) { return !p->creator || p->joined; }); },
      30);
  for (auto& player : players)
    if (!player->creator) player->client.JoinLobby();
  // The others sit in the lobby until their room is reported, because joining before it exists
  // could not succeed.
  PollAll(
      players,
      [&] { return std::all_of(players.begin(), players.end(), [](auto& p) { return p->creator || p->listed; }); }, 30);
  for (auto& player : players)
    if (!player->creator) player->client.JoinRoom(player->room);
  if (!PollAll(
          players, [&] { return std::all_of(players.begin(), players.end(), [](auto& p) { return p->joined; }); },
          30)) {
    std::cerr << "relay: not every client entered its room\n";
    return 1;
  }
  for (auto& player : players) {
    player->view = player->client.Instantiate("syncCube", {}, glm::quat(1, 0, 0, 0));
    rooms::ViewCallbacks own;
    Player* raw = player.get();
    own.write_stream = [raw](rooms::StreamWriter& writer) {
      int32_t now = NowMicros();
      // The same value is recorded here and sent as the first item of the stream, so both sides
      // place the pose in or out of the window alike. Watch depends on that position.
      raw->sent_at.push_back(now);
      writer.Write(now);
      writer.Write(glm::vec3(1, 2, 3));
      writer.Write(glm::quat(1, 0, 0, 0));
      writer.Write(0.5f);
      writer.Write(0.25f);
      writer.Write(glm::vec2(0.9f, 1.8f));
    };
    player->client.Bind(player->view, own);
  }
  // Streaming is measured only once everyone knows everyone else's object, since the expected
  // count assumes that each pose has a receiver in every other player of the room.
  if (!PollAll(
          players,
          [&] {
            return std::all_of(players.begin(), players.end(), [&](auto& p) { return p->spawned >= per_room - 1; });
          },
          30)) {
    std::cerr << "relay: not every object arrived\n";
    return 1;
  }

  // Poll from several threads, as many games would, each over its share of the players.
  const int threads = 6;
  std::atomic<bool> running{true};
  std::vector<std::thread> pollers;
  for (int t = 0; t < threads; ++t) {
    pollers.emplace_back([&, t] {
      while (running) {
        // Striding by the thread count gives each client to exactly one thread: thread 1 polls
        // players 1, 7, 13 and so on. The main thread no longer polls from here on.
        for (size_t i = t; i < players.size(); i += threads) players[i]->client.Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    });
  }
  // One second of streaming passes before the window opens, so the start of the threads is not
  // measured.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double cpu_before = target.ThreadCpu("relay");
  int32_t window_start = NowMicros();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  int32_t window_end = NowMicros();
  double cpu_after = target.ThreadCpu("relay");
  // Poses sent just before the window closed get half a second to arrive. They still count,
  // because the window goes by sending time.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  running = false;
  // The pollers must have ended before the vectors of sent and received poses are read below.
  for (auto& poller : pollers) poller.join();

  int64_t sent = 0, received = 0;
  std::vector<int32_t> delays;
  auto in_window = [&](int32_t at) { return at >= window_start && at < window_end; };
  for (auto& player : players) {
    sent += std::count_if(player->sent_at.begin(), player->sent_at.end(), in_window);
    for (auto [at, delay] : player->arrivals) {
      if (!in_window(at)) continue;
      ++received;
      delays.push_back(delay);
    }
  }
  // Each pose should reach all others in its room. With 25 rooms of 20 players at 10 poses/s for
  // 10 s, 50000 are sent and 950000 deliveries expected.
  int64_t expected = sent * (per_room - 1);
  std::sort(delays.begin(), delays.end());
  // Picks by rank from the sorted delays and converts to milliseconds: of 1000 delays, p50 is the
  // one at index 500 and p99 the one at index 990.
  double p50 = delays.empty() ? 0 : delays[delays.size() / 2] / 1000.0;
  double p99 = delays.empty() ? 0 : delays[delays.size() * 99 / 100] / 1000.0;
  double delivered = expected ? 100.0 * received / expected : 0;
  // Spreads the thread's CPU over the deliveries: 1.9 s for 950000 messages is 2 us each.
  double cpu_us = received ? (cpu_after - cpu_before) * 1e6 / received : 0;
  std::printf("relay: %d rooms x %d players at %d poses/s for %d s\n", room_count, per_room, rate, seconds);
  std::printf("relay: sent %lld poses, %lld of %lld deliveries (%.3f %%)\n", (long long)sent, (long long)received,
              (long long)expected, delivered);
  std::printf("relay: delay p50 %.2f ms, p99 %.2f ms\n", p50, p99);
  std::printf("relay: relay thread %.3f s CPU, %.2f us per delivered message\n", cpu_after - cpu_before, cpu_us);
  bool ok = delivered >= 99.9 && p99 < 20.0 && cpu_us <= 3.5;
  std::printf("relay: %s (targets: >= 99.9 %% delivered, p99 < 20 ms, <= 3.5 us per message)\n", ok ? "MET" : "MISSED");
  return 0;
}

// ---- durable writes ----

int RunWrites(const Target& target, int client_count, int seconds) {
  std::mt19937_64 random(42);
  std::vector<std::unique_ptr<tree::TreeClient>> clients;
  std::vector<std::string> characters;
  for (int i = 0; i < client_count; ++i) {
    tree::TreeClientOptions options;
    options.server_url = target.Url();
    options.credentials = identity::Credentials::InMemory("");
    auto client = std::make_unique<tree::TreeClient>(options);
    client->GoOnline();
    std::string account = Guid(random), character = Guid(random);
    // Enters the character's id under its account. The timed writes later go to the record of that
    // same id, so characters keeps it at the same index as its client.
    auto list = client->Root().Child("AccountsData").Child(account).Child("Protected");
    list.Child("_ReservedSlot").Set("_ReservedSlot");
    list.Child(character).Set("Loader");
    clients.push_back(std::move(client));
    characters.push_back(character);
  }
  for (auto& client : clients) client->Drain();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // Each client keeps a window of writes in flight, like a game firing one write per change: every
  // acknowledgement issues the next write from the client's own continuation, so no thread of the load polls.
  constexpr int kWindow = 32;
  // These are changed by the writes' continuations while the main thread reads them, hence atomic.
  std::atomic<int64_t> acknowledged{0}, failed{0}, in_flight{0};
  std::atomic<bool> running{true};
  struct Writer {
    std::optional<tree::Reference> record;
    // Atomic because the main thread may still be filling the window while earlier writes of the
    // same writer already continue. The value written cycles through 0 to 99.
    std::atomic<int64_t> next{0};
  };
  // Continuations hold a reference to their Writer, so each has a fixed place on the heap.
  std::vector<std::unique_ptr<Writer>> writers;
  for (int i = 0; i < client_count; ++i) {
    auto writer = std::make_unique<Writer>();
    writer->record.emplace(clients[i]->Root().Child("Ch").Child(characters[i]).Child("hpp"));
    writers.push_back(std::move(writer));
  }
  // A std::function, so that the continuation can call it again by reference. A failed write is
  // followed by a new one just like a successful one, which keeps the window full.
  std::function<void(Writer&)> write = [&](Writer& writer) {
    ++in_flight;
    writer.record->Set(std::to_string(writer.next++ % 100), [&](const tree::TaskResult& result) {
      (result.Succeeded() ? acknowledged : failed)++;
      // The next write is counted before this one is taken off, so in_flight cannot drop to zero
      // while writes are still being issued.
      if (running) write(writer);
      --in_flight;
    });
  };
  for (auto& writer : writers)
    for (int k = 0; k < kWindow; ++k) write(*writer);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // What was acknowledged in the first second is subtracted later, so the rate covers only the
  // measured time. The failed count covers the whole run.
  int64_t start = acknowledged.load();
  double store_before = target.ThreadCpu("store"), web_before = target.ThreadCpu("web");
  auto started = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  int64_t done = acknowledged.load() - start;
  // The real time is measured because a sleep may last longer than asked: 120000 writes in 10 s
  // make 12000/s.
  double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  double store_cpu = target.ThreadCpu("store") - store_before, web_cpu = target.ThreadCpu("web") - web_before;
  running = false;
  // No continuation issues new writes now, but those outstanding still use this function's locals,
  // so they get up to 30 s to finish.
  auto drained = Clock::now() + std::chrono::seconds(30);
  while (in_flight.load() > 0 && Clock::now() < drained) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  double rate = done / elapsed;
  std::printf("writes: %d clients, %.0f durable writes/s acknowledged (%lld failed)\n", client_count, rate,
              (long long)failed.load());
  std::printf("writes: server store thread %.0f %% busy, network thread %.0f %% busy (%.1f us and %.1f us a write)\n",
              100 * store_cpu / elapsed, 100 * web_cpu / elapsed, done ? store_cpu * 1e6 / done : 0,
              done ? web_cpu * 1e6 / done : 0);
  std::printf("writes: %s (target: 10000/s on SQLite)\n", rate >= 10000 ? "MET" : "MISSED");
  return 0;
}

// ---- idle connections ----

int RunIdle(const Target& target, int connections, int seconds) {
  double before = target.ResidentMegabytes();
  std::atomic<int> greeted{0}, closed{0};
  std::vector<std::shared_ptr<wire::WsLink>> links;
  for (int i = 0; i < connections; ++i) {
    wire::WsLinkOptions options;
    options.url = target.Url();
    options.connect_timeout = std::chrono::milliseconds(20000);
    options.idle_timeout = std::chrono::milliseconds(60000);
    wire::WsLinkHandlers handlers;
    handlers.message = [&greeted](std::string) { ++greeted; };
    handlers.closed = [&closed](const std::string&) { ++closed; };
    // A link keeps what is sent before it opens, so the greeting cannot miss a link that opens at once.
    auto link = wire::WsLink::Open(options, handlers);
    link->Send(R"({"op":"hello","service":"tree","version":"2404"})");
    links.push_back(link);
    // A pause of 20 ms after every 200 links spreads the connecting: 5000 links take 25 pauses,
    // half a second in all.
    if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto deadline = Clock::now() + std::chrono::seconds(60);
  // A closed link counts as settled too, so links that end early do not hold this wait to its full
  // minute.
  while (greeted + closed < connections && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  double after = target.ResidentMegabytes();
  std::printf("idle: %d of %d connections greeted, %d closed; server resident %.1f MB (%.1f MB before)\n",
              greeted.load(), connections, closed.load(), after, before);
  // Low memory alone is not enough; the greeting count must match the number of connections as
  // well.
  std::printf("idle: %s (target: under 300 MB)\n", after < 300 && greeted == connections ? "MET" : "MISSED");
  for (auto& link : links) link->Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = "all";
  int seconds = 10, rooms = 25, players = 20, rate = 10, writers = 200, connections = 5000;
  std::string program = (std::filesystem::path(argv[0]).parent_path() / "tarnmain-server").string();
  CLI::App app{"Bounded loopback load on a tarnmain-server of its own."};
  app.add_option("--mode", mode, "relay, writes, idle or all")->capture_default_str();
  app.add_option("--seconds", seconds, "measuring time of each part")->capture_default_str();
  app.add_option("--rooms", rooms)->capture_default_str();
  app.add_option("--players", players, "players per room")->capture_default_str();
  app.add_option("--rate", rate, "poses per second per player")->capture_default_str();
  app.add_option("--writers", writers, "database clients for the write part")->capture_default_str();
  app.add_option("--connections", connections, "idle connections")->capture_default_str();
  app.add_option("--server-program", program)->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  // Keeps the load bounded: 0 becomes 1 and 600 becomes 120.
  seconds = std::clamp(seconds, 1, 120);

  // Each connection needs a descriptor here and another in the server. Raising the soft limit to
  // the hard one before any fork lets the server inherit it.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  // Writing to a connection the other side has closed then returns an error instead of ending the
  // program.
  signal(SIGPIPE, SIG_IGN);

  auto folder = std::filesystem::temp_directory_path() / ("tarnmain-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  int status = 0;
  // Each part gets an empty folder and a new server, which is stopped when the part returns, so no
  // part sees another's data or memory. A failed part sets the exit status without stopping the
  // ones after it.
  auto part = [&](const std::string& name, const std::function<int(const Target&)>& run) {
    if (mode != "all" && mode != name) return;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Target target(program, folder.string());
    if (target.Url().empty()) {
      std::cerr << "cannot start " << program << "\n";
      status = 1;
      return;
    }
    status |= run(target);
  };
  part("relay", [&](const Target& target) { return RunRelay(target, rooms, players, rate, seconds); });
  part("writes", [&](const Target& target) { return RunWrites(target, writers, seconds); });
  // The idle part holds its connections for a fixed two seconds, whatever --seconds says.
  part("idle", [&](const Target& target) { return RunIdle(target, connections, 2); });
  std::filesystem::remove_all(folder);
  return status;
}
