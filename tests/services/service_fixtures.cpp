#include "service_fixtures.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace services::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::mt19937_64& Random() {
  static std::mt19937_64 random(std::random_device{}());
  return random;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- What a test process leaves behind, and its removal however the process ends ----

constexpr int kMaxChildren = 64;
constexpr char kRootPrefix[] = "tarnmain-services-";
/// The processes started and not yet reaped; kept lock-free so that a signal handler may read them.
std::atomic<pid_t> g_children[kMaxChildren];
char g_root[512];
std::atomic<bool> g_root_made{false};

void Track(pid_t pid) {
  for (auto& slot : g_children) {
    pid_t none = 0;
    if (slot.compare_exchange_strong(none, pid)) return;
  }
}

void Untrack(pid_t pid) {
  for (auto& slot : g_children) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

/// Kills what is left of the processes and removes the test process's folder. Uses only what a signal handler
/// may use.
void CleanUpNow() {
  for (auto& slot : g_children) {
    pid_t pid = slot.exchange(0);
    if (pid <= 0) continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (!g_root_made) return;
  // A killed database server's own children may still write there for a moment.
  for (int attempt = 0; attempt < 5; ++attempt) {
    pid_t remover = _Fork();
    if (remover == 0) {
      execl("/bin/rm", "rm", "-rf", g_root, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (remover > 0 && waitpid(remover, &status, 0) == remover && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    timespec pause{0, 100'000'000};
    nanosleep(&pause, nullptr);
  }
}

void OnFatalSignal(int signal) {
  CleanUpNow();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

/// Removes the folders of test processes that died without removing them.
void RemoveStaleRoots(const std::filesystem::path& temp) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(temp, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kRootPrefix, 0) != 0) continue;
    std::string digits = name.substr(sizeof kRootPrefix - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t owner = static_cast<pid_t>(std::stol(digits));
    if (owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove_all(entry.path(), error);
  }
}

/// The one folder of this test process: every temporary folder and log lies in it.
const std::string& Root() {
  static const std::string root = [] {
    auto temp = std::filesystem::temp_directory_path();
    RemoveStaleRoots(temp);
    std::string path = (temp / (kRootPrefix + std::to_string(getpid()))).string();
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path, ignored);
    // The database server, run as another user, passes through it.
    chmod(path.c_str(), 0755);
    std::snprintf(g_root, sizeof g_root, "%s", path.c_str());
    g_root_made = true;
    std::atexit(CleanUpNow);
    return path;
  }();
  return root;
}

/// Ends a test that runs too long, after killing its processes and removing its files.
class Watchdog : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override {
    std::lock_guard lock(state().mutex);
    state().test = std::string(test.test_suite_name()) + "." + test.name();
    state().deadline = Clock::now() + kTestTimeLimit;
    if (!state().watching) {
      state().watching = true;
      std::thread(Watch).detach();
    }
    state().wake.notify_all();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard lock(state().mutex);
    state().deadline.reset();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Clock::time_point> deadline;
    std::string test;
    bool watching = false;
  };
  /// Never destroyed: the detached thread may outlive the static objects.
  static State& state() {
    static State* state = new State;
    return *state;
  }
  static void Watch() {
    std::unique_lock lock(state().mutex);
    while (true) {
      if (!state().deadline) {
        state().wake.wait(lock);
        continue;
      }
      auto deadline = *state().deadline;
      if (Clock::now() < deadline) {
        state().wake.wait_until(lock, deadline);
        continue;
      }
      std::fprintf(stderr, "%s ran longer than %lld s: it fails, and its processes and files are removed\n",
                   state().test.c_str(), static_cast<long long>(kTestTimeLimit.count()));
      std::fflush(stderr);
      CleanUpNow();
      std::_Exit(1);
    }
  }
};

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reports faults itself, then calls `CleanUpNow` on its way out.
constexpr int kFatalSignals[] = {SIGABRT, SIGTERM, SIGINT, SIGHUP};
#else
constexpr int kFatalSignals[] = {SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#endif

[[maybe_unused]] const bool kGuarded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(CleanUpNow);
#endif
  for (int signal : kFatalSignals) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  return true;
}();

// ---- Starting processes ----

/// Starts `command` (a full path first) with standard output on `out` (or the log) and standard error appended
/// to `log`, as `user` when given. It inherits no other descriptor and dies with the thread that started it. It
/// leads a process group of its own: a paused server in the test's group would be hung up by the system once the
/// shell that started the tests ends, and a signal to that group reaches it only through the test's cleanup.
pid_t Spawn(const std::vector<std::string>& command, int out, const std::string& log, const passwd* user = nullptr) {
  std::vector<char*> argv;
  for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  uid_t uid = user ? user->pw_uid : 0;
  gid_t gid = user ? user->pw_gid : 0;
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) {
    if (pid > 0) {
      setpgid(pid, pid);
      Track(pid);
    }
    return pid;
  }
  setpgid(0, 0);
  for (int signal : kFatalSignals) ::signal(signal, SIG_DFL);
  int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  int null_fd = ::open("/dev/null", O_RDONLY);
  if (log_fd < 0 || null_fd < 0) _exit(126);
  dup2(null_fd, 0);
  dup2(out >= 0 ? out : log_fd, 1);
  dup2(log_fd, 2);
  if (user && (setgid(gid) != 0 || setgroups(0, nullptr) != 0 || setuid(uid) != 0)) _exit(126);
  // Set after the change of user, which would clear it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(126);
  close_range(3, ~0U, 0);
  execv(argv[0], argv.data());
  _exit(127);
}

/// Reaps `pid` if it has ended; gives its exit status (128 and the signal's number when a signal ended it), or
/// nothing while it runs.
std::optional<int> Reap(pid_t pid, bool wait) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return std::nullopt;
  Untrack(pid);
  if (got < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Waits at most `limit` for `pid` to end, then kills it; gives its exit status as `Reap` does, -1 when it had to
/// be killed.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (auto status = Reap(pid, false)) return *status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  Reap(pid, true);
  return -1;
}

/// Runs a command to its end, within `limit`; gives its exit status.
int Run(const std::vector<std::string>& command, const std::string& log, const passwd* user,
        std::chrono::milliseconds limit) {
  pid_t pid = Spawn(command, -1, log, user);
  if (pid < 0) return -1;
  return WaitFor(pid, limit);
}

bool PortFree(uint16_t port, int type) {
  int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return free;
}

}  // namespace

uint16_t FreePort() {
  int ephemeral = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeral;
  std::uniform_int_distribution<int> pick(std::max(1024, ephemeral - 12000), std::max(1025, ephemeral) - 1);
  for (int attempt = 0; attempt < 200; ++attempt) {
    auto port = static_cast<uint16_t>(pick(Random()));
    if (PortFree(port, SOCK_STREAM) && PortFree(port, SOCK_DGRAM)) return port;
  }
  return 0;
}

std::string NewGuid() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string guid;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) guid += '-';
    guid += kDigits[Random()() % 16];
  }
  return guid;
}

TempFolder::TempFolder() {
  std::string pattern = Root() + "/folder-XXXXXX";
  if (mkdtemp(pattern.data())) {
    path_ = pattern;
  } else {
    ADD_FAILURE() << "cannot make a folder in " << Root();
    path_ = Root() + "/missing";
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

ServerProcess::ServerProcess(std::vector<std::string> arguments) {
  bool has_listen = false;
  for (const auto& argument : arguments) has_listen |= argument == "--listen";
  if (!has_listen) arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
  arguments.insert(arguments.begin(), TARNMAIN_SERVER_PROGRAM);
  static std::atomic<int> started{0};
  log_file_ = Root() + "/server-" + std::to_string(++started) + ".log";
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  pid_ = Spawn(arguments, out[1], log_file_);
  close(out[1]);
  // The first line on standard output is the address; the end of the output means the server gave up.
  std::string line;
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd readable{out[0], POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
    char buffer[256];
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) break;
    if (got > 0) line.append(buffer, got);
  }
  close(out[0]);
  if (line.find('\n') != std::string::npos) url_ = line.substr(0, line.find('\n'));
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Terminate();
  std::error_code ignored;
  std::filesystem::remove(log_file_, ignored);
}

uint16_t ServerProcess::Port() const {
  if (url_.empty()) return 0;
  return static_cast<uint16_t>(std::stoi(url_.substr(url_.rfind(':') + 1)));
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Reap(pid_, true);
  pid_ = -1;
}

int ServerProcess::Terminate() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  int status = WaitFor(pid_, std::chrono::seconds(20));
  pid_ = -1;
  return status;
}

void ServerProcess::Pause() {
  if (pid_ <= 0) return;
  kill(pid_, SIGSTOP);
  // The signal only asks the threads to stop; one that is running may still answer a request until the
  // process reports itself stopped.
  int status = 0;
  while (true) {
    pid_t got = waitpid(pid_, &status, WUNTRACED);
    if (got < 0 && errno == EINTR) continue;
    if (got == pid_ && WIFSTOPPED(status)) return;
    Untrack(pid_);
    pid_ = -1;
    ADD_FAILURE() << "the server ended instead of pausing";
    return;
  }
}

void ServerProcess::Resume() {
  if (pid_ <= 0) return;
  kill(pid_, SIGCONT);
  int status = 0;
  while (true) {
    pid_t got = waitpid(pid_, &status, WCONTINUED);
    if (got < 0 && errno == EINTR) continue;
    if (got == pid_ && WIFCONTINUED(status)) return;
    Untrack(pid_);
    pid_ = -1;
    ADD_FAILURE() << "the server ended instead of going on";
    return;
  }
}

std::string ServerProcess::Log() const { return ReadFile(log_file_); }

namespace {
constexpr char kPostgresPort[] = "5432";
}

Postgres::Postgres() {
  for (const char* candidate : {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin",
                                "/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/14/bin"}) {
    std::string folder = candidate;
    if (std::filesystem::exists(folder + "/initdb") && std::filesystem::exists(folder + "/postgres") &&
        std::filesystem::exists(folder + "/createdb")) {
      bin_ = folder;
      break;
    }
  }
  if (bin_.empty()) {
    missing_ = "the PostgreSQL server programs are not installed";
    return;
  }
  // PostgreSQL refuses to run as root.
  const passwd* user = nullptr;
  if (geteuid() == 0) {
    user = getpwnam("postgres");
    if (!user) {
      missing_ = "running as root and there is no postgres user to run the server as";
      return;
    }
  }
  std::string pattern = Root() + "/postgres-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error_ = "cannot make a folder for PostgreSQL";
    return;
  }
  folder_ = pattern;
  if (user && chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
    error_ = "cannot give the PostgreSQL folder to its user";
    return;
  }
  std::string setup_log = folder_ + "/setup.log", server_log = folder_ + "/server.log";
  std::string data = folder_ + "/data";
  if (Run({bin_ + "/initdb", "-D", data, "-U", "tarnmain", "--auth=trust", "-E", "UTF8", "--no-sync"}, setup_log, user,
          std::chrono::seconds(90)) != 0) {
    error_ = "initdb failed:\n" + ReadFile(setup_log);
    return;
  }
  pid_ = Spawn({bin_ + "/postgres", "-D", data, "-k", folder_, "-p", kPostgresPort, "-c", "listen_addresses=", "-c",
                "fsync=on", "-c", "max_connections=100"},
               -1, server_log, user);
  if (pid_ < 0) {
    error_ = "cannot start postgres";
    return;
  }
  // The server writes "ready" as the eighth line of its pid file once it takes connections.
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (true) {
    std::ifstream pid_file(data + "/postmaster.pid");
    std::string line;
    for (int i = 0; i < 8 && std::getline(pid_file, line); ++i) {
    }
    if (line.rfind("ready", 0) == 0) break;
    if (Reap(pid_, false)) {
      pid_ = -1;
      error_ = "postgres ended at start:\n" + ReadFile(server_log);
      return;
    }
    if (Clock::now() > deadline) {
      error_ = "postgres did not get ready within 60 s:\n" + ReadFile(server_log);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  url_ = "postgresql://tarnmain@/";
}

Postgres::~Postgres() {
  if (pid_ > 0) {
    // The immediate shutdown: nothing here needs keeping.
    kill(pid_, SIGQUIT);
    WaitFor(pid_, std::chrono::seconds(10));
  }
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string Postgres::NewDatabase() {
  if (url_.empty()) return {};
  std::string name = "tarnmain" + std::to_string(++databases_);
  std::string log = folder_ + "/setup.log";
  if (Run({bin_ + "/createdb", "-h", folder_, "-p", kPostgresPort, "-U", "tarnmain", name}, log, nullptr,
          std::chrono::seconds(60)) != 0) {
    error_ = "createdb failed:\n" + ReadFile(log);
    return {};
  }
  return url_ + name + "?host=" + folder_ + "&port=" + kPostgresPort;
}

GetOutcome GetNow(const tree::Reference& reference) {
  auto promise = std::make_shared<std::promise<GetOutcome>>();
  auto future = promise->get_future();
  reference.Get([promise](const tree::TaskResult& result, const tree::Snapshot& snapshot) {
    promise->set_value({result, snapshot});
  });
  auto outcome = Await(future, std::chrono::seconds(15));
  return outcome ? *outcome : GetOutcome{{tree::TaskStatus::Faulted, "test: no answer"}, {}};
}

namespace {
using Promise = std::shared_ptr<std::promise<tree::TaskResult>>;
tree::TaskResult Wait(const Promise& promise) {
  auto future = promise->get_future();
  auto outcome = Await(future, std::chrono::seconds(15));
  return outcome ? *outcome : tree::TaskResult{tree::TaskStatus::Faulted, "test: no answer"};
}
}  // namespace

tree::TaskResult SetNow(const tree::Reference& reference, tree::Leaf value) {
  auto promise = std::make_shared<std::promise<tree::TaskResult>>();
  reference.Set(std::move(value), [promise](const tree::TaskResult& result) { promise->set_value(result); });
  return Wait(promise);
}

tree::TaskResult UpdateNow(const tree::Reference& reference, tree::UpdateEntries entries) {
  auto promise = std::make_shared<std::promise<tree::TaskResult>>();
  reference.Update(std::move(entries), [promise](const tree::TaskResult& result) { promise->set_value(result); });
  return Wait(promise);
}

tree::TaskResult RemoveNow(const tree::Reference& reference) {
  auto promise = std::make_shared<std::promise<tree::TaskResult>>();
  reference.Remove([promise](const tree::TaskResult& result) { promise->set_value(result); });
  return Wait(promise);
}

}  // namespace services::testing
