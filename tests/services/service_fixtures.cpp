#include "service_fixtures.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace services::testing {
namespace {

std::mt19937_64& Random() {
  static std::mt19937_64 random(std::random_device{}());
  return random;
}

/// Runs a command and waits; gives its exit status.
int Run(const std::vector<std::string>& command, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (fd >= 0) dup2(fd, 1), dup2(fd, 2);
    std::vector<char*> argv;
    for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PortFree(uint16_t port, int type) {
  int fd = socket(AF_INET, type, 0);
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
  std::uniform_int_distribution<int> pick(20000, 60000);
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
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnmain-test-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}
TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ServerProcess::ServerProcess(std::vector<std::string> arguments) {
  bool has_listen = false;
  for (const auto& argument : arguments) has_listen |= argument == "--listen";
  if (!has_listen) {
    arguments.push_back("--listen");
    arguments.push_back("127.0.0.1:" + std::to_string(FreePort()));
  }
  log_file_ = (std::filesystem::temp_directory_path() /
               ("tarnmain-server-" + std::to_string(getpid()) + "-" + std::to_string(Random()() % 1000000) + ".log"))
                  .string();
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    int fd = ::open(log_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) dup2(fd, 2);
    close(out[0]);
    std::vector<char*> argv{const_cast<char*>(TARNMAIN_SERVER_PROGRAM)};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  // The first line on standard output is the address; give up after 15 s.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  while (std::chrono::steady_clock::now() < deadline && line.find('\n') == std::string::npos) {
    char buffer[256];
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got > 0) {
      line.append(buffer, got);
    } else if (got == 0) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  close(out[0]);
  if (line.find('\n') != std::string::npos) url_ = line.substr(0, line.find('\n'));
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Terminate();
  std::error_code ignored;
  std::filesystem::remove(log_file_, ignored);
}

uint16_t ServerProcess::Port() const { return static_cast<uint16_t>(std::stoi(url_.substr(url_.rfind(':') + 1))); }

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int ServerProcess::Terminate() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Kill();
  return -1;
}

void ServerProcess::Pause() {
  kill(pid_, SIGSTOP);
  // The signal only asks; a busy server could still answer a request sent right after it. Waiting for the stop
  // report makes the pause certain before the test goes on.
  int status = 0;
  waitpid(pid_, &status, WUNTRACED);
}
void ServerProcess::Resume() { kill(pid_, SIGCONT); }

std::string ServerProcess::Log() const {
  std::ifstream in(log_file_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Postgres::Postgres() {
  for (const char* candidate : {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin",
                                "/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/14/bin"}) {
    if (std::filesystem::exists(std::string(candidate) + "/initdb")) {
      bin_ = candidate;
      break;
    }
  }
  if (bin_.empty()) {
    skip_ = "the PostgreSQL server programs are not installed";
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnmain-pg-XXXXXX").string();
  folder_ = mkdtemp(pattern.data());
  as_postgres_ = geteuid() == 0;
  std::vector<std::string> prefix;
  if (as_postgres_) {
    passwd* user = getpwnam("postgres");
    if (!user) {
      skip_ = "running as root and there is no postgres user to run the server as";
      return;
    }
    chown(folder_.c_str(), user->pw_uid, user->pw_gid);
    prefix = {"runuser", "-u", "postgres", "--"};
  }
  std::string log = folder_ + "/setup.log";
  auto command = [&](std::vector<std::string> parts) {
    parts.insert(parts.begin(), prefix.begin(), prefix.end());
    return Run(parts, log);
  };
  if (command({bin_ + "/initdb", "-D", folder_ + "/data", "-U", "tarnmain", "--auth=trust", "-E", "UTF8",
               "--no-sync"}) != 0) {
    skip_ = "initdb failed";
    return;
  }
  port_ = FreePort();
  std::string settings = "-p " + std::to_string(port_) + " -k " + folder_ +
                         " -c listen_addresses=127.0.0.1 -c fsync=on -c max_connections=100";
  if (command({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/server.log", "-o", settings, "-w", "-t",
               "30", "start"}) != 0) {
    skip_ = "the PostgreSQL server did not start";
    return;
  }
  url_ = "postgresql://tarnmain@127.0.0.1:" + std::to_string(port_) + "/";
}

Postgres::~Postgres() {
  if (!folder_.empty() && port_) {
    std::vector<std::string> stop{bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-w", "stop"};
    if (as_postgres_) stop.insert(stop.begin(), {"runuser", "-u", "postgres", "--"});
    Run(stop, "/dev/null");
  }
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string Postgres::NewDatabase() {
  std::string name = "tarnmain" + std::to_string(++databases_);
  Run({bin_ + "/createdb", "-h", "127.0.0.1", "-p", std::to_string(port_), "-U", "tarnmain", name}, "/dev/null");
  return url_ + name;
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
