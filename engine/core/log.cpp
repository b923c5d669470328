/*
 * Sends finished log lines to one spdlog logger and hands warnings and errors on to an optional
 * listener. Every call shares one state, made on first use; its mutex covers the logger, its sinks
 * and the listener, while the error count is atomic and read without the lock.
 */
#include "engine/core/log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::function<void(LogLevel, std::string_view)> listener;
  std::atomic<int> errors{0};

  LogState() {
    logger = std::make_shared<spdlog::logger>("tarnmain", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    logger->set_pattern("%H:%M:%S.%e %L %v");
    logger->set_level(spdlog::level::info);
    // Every line reaches the file at once: a crash or a kill must not cost the lines before it.
    logger->flush_on(spdlog::level::trace);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  auto& state = State();
  if (level == LogLevel::Error) ++state.errors;
  std::function<void(LogLevel, std::string_view)> listener;
  {
    std::lock_guard lock(state.mutex);
    // The line goes in as an argument, not as the format, so braces in it print as they stand.
    state.logger->log(ToSpd(level), "{}", line);
    // Copied here and called after the lock is gone: a listener that logs would otherwise lock a
    // mutex its own thread holds.
    listener = state.listener;
  }
  // The logger's level is not asked: after SetLevel(Error) a warning is not written, yet still
  // reaches the listener.
  if (listener && level >= LogLevel::Warning) listener(level, line);
}

void Log::OpenFile(const std::string& path) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  try {
    // `true` empties a file left from before.
    state.logger->sinks().push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
  } catch (const spdlog::spdlog_ex& error) {
    // Straight to the logger, as Write would take the held mutex again.
    state.logger->warn("Cannot write the log file {}: {}", path, error.what());
  }
}

void Log::SetLevel(LogLevel lowest) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.logger->set_level(ToSpd(lowest));
}

void Log::SetListener(std::function<void(LogLevel, std::string_view)> listener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.listener = std::move(listener);
}

int Log::ErrorCount() { return State().errors; }

}  // namespace engine
