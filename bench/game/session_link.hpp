#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

/// One answer of a session: named figures, such as seconds=0.0012 allocations=3.
using Figures = std::map<std::string, double>;

/// A game session in a process of its own: this program started again with `--session KIND ARGS...`. It answers
/// each request with one line of figures. The child's output goes to `<program folder>/bench-logs/KIND.log`.
class SessionLink {
 public:
  /// Starts the session and waits (at most `setupSeconds`) for its first answer, which ends its setting up.
  SessionLink(const std::vector<std::string>& arguments, double setupSeconds);
  /// Asks it to quit and reaps it (killing it, by its id, when it does not end within ten seconds).
  ~SessionLink();
  SessionLink(const SessionLink&) = delete;
  SessionLink& operator=(const SessionLink&) = delete;

  /// True while the session answered every request so far.
  bool Good() const { return error_.empty(); }
  /// Why it is not good: its own error line, or how it ended.
  const std::string& Error() const { return error_; }
  /// The figures of the set-up answer.
  const Figures& Setup() const { return setup_; }

  /// Sends one request line and waits at most `seconds` for the answer; none (and not good) on failure.
  std::optional<Figures> Ask(const std::string& request, double seconds);

 private:
  std::optional<Figures> Read(double seconds);

  pid_t pid_ = -1;
  int requests_ = -1;
  int answers_ = -1;
  std::string pending_;
  std::string error_;
  Figures setup_;
};

/// The figures of a line "key=value key=value"; words without "=" are skipped.
Figures ParseFigures(const std::string& line);

}  // namespace bench
