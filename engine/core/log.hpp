#pragma once
#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// The debug log: plain lines to standard error and to the log file of the data folder.
class Log {
 public:
  template <class... A>
  static void Debug(fmt::format_string<A...> format, A&&... args) {
    Write(LogLevel::Debug, fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  static void Info(fmt::format_string<A...> format, A&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> format, A&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> format, A&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<A>(args)...));
  }

  static void Write(LogLevel level, std::string_view line);
  /// Adds a file sink; the lines written before stay only on standard error.
  static void OpenFile(const std::string& path);
  static void SetLevel(LogLevel lowest);
  /// Called for every line at or above Warning, from whichever thread wrote it (tests count errors).
  static void SetListener(std::function<void(LogLevel, std::string_view)> listener);
  /// Number of error lines written since the start.
  static int ErrorCount();
};

}  // namespace engine
