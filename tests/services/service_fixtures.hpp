#pragma once

#include <sys/types.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/tree/tree_client.hpp"

// Every process a test starts is ended by its pid when the test is done, and by the system should the test's own
// process die first. Every file a test writes lies in one folder of the test process, removed at its end; a folder
// left by a killed test process is removed by the next one. A test that runs longer than `kTestTimeLimit` is ended
// with a failure, after its processes and files are gone.

namespace services::testing {

/// Well above what the slowest test takes on a loaded machine under the sanitizers (the kill under many writers
/// waits up to three minutes for its writes), and below the test runner's own limit, so that the files go first.
constexpr auto kTestTimeLimit = std::chrono::seconds(300);

/// A tarnmain-server process of the test's own. Without `--listen` among the arguments it listens on loopback,
/// on a port the server picks itself and tells in its first line.
class ServerProcess {
 public:
  /// Starts the program with these arguments and waits (at most 30 s) for its URL.
  explicit ServerProcess(std::vector<std::string> arguments);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// Empty when the server did not start; `Log` tells why.
  const std::string& Url() const { return url_; }
  uint16_t Port() const;
  pid_t Pid() const { return pid_; }
  /// SIGKILL now, and wait for it.
  void Kill();
  /// SIGTERM, and wait (at most 20 s, then SIGKILL) for the exit; gives the exit status, 128 and the signal's
  /// number when a signal ended it, -1 when it had to be killed.
  int Terminate();
  /// Stops the process, and returns only once every one of its threads has stopped.
  void Pause();
  /// Lets it go on, and returns once it runs.
  void Resume();
  /// What the process wrote to standard error so far.
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  std::string url_;
  std::string log_file_;
};

/// A throw-away PostgreSQL server of the test's own, in a temporary folder and reached only over a Unix socket
/// there, so that it shares no port with anything. It runs as the postgres user when the test runs as root.
class Postgres {
 public:
  Postgres();
  ~Postgres();
  Postgres(const Postgres&) = delete;
  Postgres& operator=(const Postgres&) = delete;

  /// Why this machine cannot have a PostgreSQL server (its programs are not installed); the test fails, since the
  /// store tests run on both stores and ./check installs the server.
  const std::string& Missing() const { return missing_; }
  /// Why the server did not start or a database could not be made, with the server's log; the test fails.
  const std::string& Error() const { return error_; }
  /// A postgresql:// URL of a fresh database; empty, with `Error` set, when it cannot be made.
  std::string NewDatabase();

 private:
  std::string folder_;
  std::string bin_;
  std::string url_;
  std::string missing_;
  std::string error_;
  pid_t pid_ = -1;
  int databases_ = 0;
};

/// A temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

/// Waits for a future; empty on time-out.
template <typename T>
std::optional<T> Await(std::future<T>& future, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  if (future.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return future.get();
}

struct GetOutcome {
  tree::TaskResult result;
  tree::Snapshot snapshot;
};

/// Blocking forms of the tree requests, for tests.
GetOutcome GetNow(const tree::Reference& reference);
tree::TaskResult SetNow(const tree::Reference& reference, tree::Leaf value);
tree::TaskResult UpdateNow(const tree::Reference& reference, tree::UpdateEntries entries);
tree::TaskResult RemoveNow(const tree::Reference& reference);

/// A random GUID in its 36-character form.
std::string NewGuid();
/// A loopback port free for both TCP and UDP just now, below the range the system hands out by itself, so that a
/// server can be started on it again later.
uint16_t FreePort();

}  // namespace services::testing
