/*
 * Runs this same program again as a child session and talks to it over two pipes, one line each
 * way. The constructor spawns the child and waits for its first line, whose figures become the
 * setup result. Ask then writes one request and waits for one answer; both waits go through Read,
 * which keeps surplus bytes in pending_. A failure leaves its text in error_, and the destructor
 * tells the child to quit and reaps it.
 */
#include "bench/game/session_link.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace bench {

namespace {
/// The descriptors a session reads its requests from and writes its answers to.
constexpr int kRequestFd = 3, kAnswerFd = 4;

std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }
}  // namespace

// Words without '=' are skipped, so "ready wall=0.5 errors=0" gives wall 0.5 and errors 0. A
// repeated name keeps its last value.
Figures ParseFigures(const std::string& line) {
  Figures figures;
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    auto equals = word.find('=');
    if (equals == std::string::npos) continue;
    figures[word.substr(0, equals)] = std::strtod(word.c_str() + equals + 1, nullptr);
  }
  return figures;
}

SessionLink::SessionLink(const std::vector<std::string>& arguments, double setupSeconds) {
  int requests[2], answers[2];
  // Close-on-exec keeps the original pipe ends out of spawned programs; a stray copy of a write
  // end would hide the end of file from its reader. The copies made by dup2 below do not carry the
  // flag.
  if (pipe2(requests, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
    error_ = "no pipes";
    return;
  }
  std::string folder = ProgramFolder() + "/bench-logs";
  std::filesystem::create_directories(folder);
  // Named after the scenario alone and truncated on opening, so a later session of the same kind
  // replaces the log.
  std::string log = folder + "/" + (arguments.empty() ? "session" : arguments.front()) + ".log";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, requests[0], kRequestFd);
  posix_spawn_file_actions_adddup2(&actions, answers[1], kAnswerFd);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in order: descriptor 1 must already be the log when 2 is copied from it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> words{program, "--session"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, which must stay unchanged until the spawn returns.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(requests[0]);
  // While this process held the child's write end, Read would never see end of file after the
  // child died.
  close(answers[1]);
  requests_ = requests[1];
  answers_ = answers[0];
  if (failed) {
    pid_ = -1;
    error_ = "cannot start " + program;
    return;
  }
  if (auto figures = Read(setupSeconds)) setup_ = *figures;
}

SessionLink::~SessionLink() {
  if (requests_ >= 0) {
    [[maybe_unused]] auto written = write(requests_, "quit\n", 5);
    close(requests_);
  }
  if (answers_ >= 0) close(answers_);
  // pid_ is -1 after a failed spawn or once Read has reaped the child, so there is nothing to wait
  // for.
  if (pid_ <= 0) return;
  // 1000 tries of 10 ms give the child about ten seconds to shut down before it is killed.
  for (int tries = 0; tries < 1000; ++tries) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::optional<Figures> SessionLink::Ask(const std::string& request, double seconds) {
  if (!Good()) return std::nullopt;
  std::string line = request + "\n";
  if (write(requests_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    error_ = "the session stopped listening";
    return std::nullopt;
  }
  return Read(seconds);
}

std::optional<Figures> SessionLink::Read(double seconds) {
  // One deadline covers the whole line, however many pieces it arrives in.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (pending_.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error_ = "the session did not answer in " + std::to_string(seconds) + " s";
      return std::nullopt;
    }
    pollfd ready{answers_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the deadline test above decides.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t got = read(answers_, buffer, sizeof buffer);
    if (got <= 0) {
      int status = 0;
      bool ended = pid_ > 0 && waitpid(pid_, &status, 0) == pid_;
      // The child is reaped now, so the destructor must neither wait for nor signal this process
      // id.
      if (ended) pid_ = -1;
      error_ = ended && WIFSIGNALED(status) ? "the session died of signal " + std::to_string(WTERMSIG(status))
                                            : "the session ended";
      return std::nullopt;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
  auto end = pending_.find('\n');
  std::string line = pending_.substr(0, end);
  // Only the first line is taken: from "a=1\nb=2\n" this call returns a, and "b=2\n" stays for the
  // next.
  pending_.erase(0, end + 1);
  if (line.rfind("error", 0) == 0) {
    error_ = line;
    return std::nullopt;
  }
  return ParseFigures(line);
}

}  // namespace bench
