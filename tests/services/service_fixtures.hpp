#pragma once

#include <sys/types.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/tree/tree_client.hpp"

namespace services::testing {

/// A tarnmain-server process of the test's own, on a free loopback port; killed by its pid at the end.
class ServerProcess {
 public:
  /// Starts the program with these arguments (plus --listen 127.0.0.1:PORT unless given) and waits for its URL.
  explicit ServerProcess(std::vector<std::string> arguments);
  ~ServerProcess();
  const std::string& Url() const { return url_; }
  uint16_t Port() const;
  pid_t Pid() const { return pid_; }
  /// SIGKILL now, and wait for it.
  void Kill();
  /// SIGTERM, and wait for the exit; gives the exit status.
  int Terminate();
  void Pause();
  void Resume();
  /// What the process wrote to standard error so far.
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  std::string url_;
  std::string log_file_;
};

/// A throw-away PostgreSQL cluster in a temporary folder on a free loopback port, run as a non-root user when
/// the test runs as root. `Available` is false, with the reason in `Skip`, only when the programs are missing.
class Postgres {
 public:
  Postgres();
  ~Postgres();
  bool Available() const { return !url_.empty(); }
  const std::string& Skip() const { return skip_; }
  /// A postgresql:// URL of a fresh database.
  std::string NewDatabase();

 private:
  std::string folder_;
  std::string bin_;
  std::string url_;
  std::string skip_;
  int port_ = 0;
  int databases_ = 0;
  bool as_postgres_ = false;
};

/// A temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

/// Waits for a future, failing the test on time-out.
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
/// A free loopback port for both TCP and UDP.
uint16_t FreePort();

}  // namespace services::testing
