#include "engine/assets/settings.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/assets/json_nodes.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"

namespace engine {
namespace {

/// A text set to be made later; made once, by whichever thread needs it first.
class LaterText {
 public:
  explicit LaterText(std::function<std::string()> make) : make_(std::move(make)) {}
  const std::string& Text() {
    std::call_once(once_, [this] {
      text_ = make_();
      make_ = nullptr;
    });
    return text_;
  }

 private:
  std::once_flag once_;
  std::function<std::string()> make_;
  std::string text_;
};

using Later = std::shared_ptr<LaterText>;
using Value = std::variant<int, float, std::string, Later>;
using Values = std::map<std::string, Value, std::less<>>;
constexpr auto kCoalesce = std::chrono::milliseconds(200);
constexpr auto kRetry = std::chrono::seconds(2);

struct Store {
  std::mutex mutex;
  std::condition_variable wake, written;
  Values values;
  std::string dir;
  std::string file;
  int lockFd = -1;
  std::uint64_t changes = 0;  // grows with each change
  std::uint64_t stored = 0;   // the change count last written
  bool failed = false;
  bool stopping = false;
  bool now = false;           // an explicit save: no waiting for the burst to settle
  std::uint64_t writing = 0;  // the change count of the copy being written, if one is
  std::thread writer;
};

Store& State() {
  static Store store;
  return store;
}

/// Makes every text set to be made later, without holding the lock meanwhile; the made texts then stand in the
/// values in place of their makers, unless the key has changed since.
void MakeLaterTexts(Store& s, std::unique_lock<std::mutex>& lock) {
  std::vector<std::pair<std::string, Later>> later;
  for (auto& [key, value] : s.values)
    if (auto* text = std::get_if<Later>(&value)) later.emplace_back(key, *text);
  if (later.empty()) return;
  lock.unlock();
  for (auto& [key, text] : later) text->Text();
  lock.lock();
  for (auto& [key, text] : later) {
    auto found = s.values.find(key);
    if (found == s.values.end()) continue;
    if (auto* still = std::get_if<Later>(&found->second); still && *still == text) found->second = text->Text();
  }
}

std::string Serialise(const Values& values) {
  json::Node ints = json::Node::object(), floats = json::Node::object(), strings = json::Node::object();
  for (auto& [key, value] : values) {
    if (auto* i = std::get_if<int>(&value)) ints[key] = *i;
    if (auto* f = std::get_if<float>(&value)) floats[key] = json::FloatNode(*f);
    if (auto* s = std::get_if<std::string>(&value)) strings[key] = *s;
    if (auto* later = std::get_if<Later>(&value)) strings[key] = (*later)->Text();  // set while the others were made
  }
  json::Node root = {{"ints", ints}, {"floats", floats}, {"strings", strings}};
  // JSON holds UTF-8 only: a text with other bytes (from a peer, a file or a name) is stored with U+FFFD in their
  // place rather than ending the writer, and with it the game, and every later save.
  return root.dump(1, ' ', false, json::Node::error_handler_t::replace);
}

bool WriteAtomically(const std::string& file, const std::string& text, std::string& error) {
  std::string temporary = file + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0600);
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  int dirFd = ::open(std::filesystem::path(file).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void WriterLoop() {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  while (true) {
    s.wake.wait(lock, [&] { return s.stopping || s.changes != s.stored; });
    if (s.changes == s.stored && s.stopping) return;
    // Let a burst of changes settle into one write.
    if (!s.stopping) s.wake.wait_for(lock, kCoalesce, [&] { return s.stopping || s.now; });
    s.now = false;
    MakeLaterTexts(s, lock);
    std::uint64_t version = s.changes;
    s.writing = version;
    // Written out from a copy, so that the game's own reads and writes of settings wait for the copy only.
    Values values = s.values;
    std::string file = s.file;
    lock.unlock();
    std::string text = Serialise(values);
    std::string error;
    bool ok = WriteAtomically(file, text, error);
    lock.lock();
    s.writing = 0;
    if (ok) {
      if (s.failed) Log::Info("The settings are stored again");
      s.failed = false;
      s.stored = version;
      s.written.notify_all();
    } else {
      if (!s.failed) Log::Error("Cannot store the settings in {}: {}; trying again", file, error);
      s.failed = true;
      s.written.notify_all();
      if (s.stopping) return;
      s.wake.wait_for(lock, kRetry, [&] { return s.stopping; });
    }
  }
}

/// Whether changes wait that no write has taken yet. A save asked for while the writer writes every change so far
/// must not leave its wish behind: the next change alone would then be written at once, before the rest of its burst
/// (a generation without its text, if the game stopped there).
bool Unwritten(const Store& s) { return s.changes != s.stored && s.changes != s.writing; }

void Changed(Store& s) {
  ++s.changes;
  s.wake.notify_all();
}

bool ReadStored(Store& s) {
  std::error_code missing;
  if (!std::filesystem::exists(s.file, missing)) return true;
  // A file that cannot be opened (no permission) is kept aside as well, so that the next write does not replace it.
  std::ifstream stream(s.file, std::ios::binary);
  std::ostringstream buffer;
  if (stream) buffer << stream.rdbuf();
  std::string text = buffer.str();
  json::Node root;
  bool ok = static_cast<bool>(stream);
  if (ok) {
    try {
      root = json::Node::parse(text);
      ok = root.is_object();
    } catch (const json::Node::parse_error&) {
      ok = false;
    }
  }
  if (ok) {
    try {
      const json::Node ints = root.value("ints", json::Node::object());
      const json::Node floats = root.value("floats", json::Node::object());
      const json::Node strings = root.value("strings", json::Node::object());
      for (auto& [key, value] : ints.items()) s.values[key] = value.get<int>();
      for (auto& [key, value] : floats.items()) s.values[key] = value.get<float>();
      for (auto& [key, value] : strings.items()) s.values[key] = value.get<std::string>();
    } catch (const json::Node::exception&) {
      ok = false;
      s.values.clear();
    }
  }
  if (!ok) {
    std::string aside = s.file + ".unreadable-" + text::FromInt(static_cast<std::int64_t>(std::time(nullptr)));
    std::error_code error;
    std::filesystem::rename(s.file, aside, error);
    Log::Warning("The stored settings could not be read; they are kept as {} and the game starts with defaults", aside);
  }
  return true;
}

}  // namespace

std::string Settings::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tarnmain";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tarnmain";
  return ".tarnmain";
}

const std::string& Settings::DataDir() { return State().dir; }

bool Settings::Open(const std::string& dataDir, std::string* error) {
  auto& s = State();
  Close();
  std::error_code code;
  std::filesystem::create_directories(dataDir, code);
  ::chmod(dataDir.c_str(), 0700);
  std::string lockFile = dataDir + "/.lock";
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "cannot use the data folder " + dataDir + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    if (error) *error = "another game is already using the data folder " + dataDir;
    return false;
  }
  std::lock_guard lock(s.mutex);
  s.lockFd = fd;
  s.dir = dataDir;
  s.file = dataDir + "/settings.json";
  s.values.clear();
  s.changes = s.stored = 0;
  s.failed = false;
  s.stopping = false;
  ReadStored(s);
  s.writer = std::thread(WriterLoop);
  return true;
}

void Settings::Close() {
  auto& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (!s.writer.joinable()) return;
    s.stopping = true;
  }
  s.wake.notify_all();
  s.writer.join();
  std::lock_guard lock(s.mutex);
  if (s.lockFd >= 0) {
    ::flock(s.lockFd, LOCK_UN);
    ::close(s.lockFd);
    s.lockFd = -1;
  }
}

bool Settings::HasKey(std::string_view key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.values.find(key) != s.values.end();
}

int Settings::GetInt(std::string_view key, int fallback) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto found = s.values.find(key);
  if (found == s.values.end()) return fallback;
  if (auto* i = std::get_if<int>(&found->second)) return *i;
  return fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto found = s.values.find(key);
  if (found == s.values.end()) return fallback;
  if (auto* f = std::get_if<float>(&found->second)) return *f;
  return fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  auto found = s.values.find(key);
  if (found == s.values.end()) return std::string(fallback);
  if (auto* text = std::get_if<std::string>(&found->second)) return *text;
  if (auto* later = std::get_if<Later>(&found->second)) {
    Later text = *later;
    lock.unlock();
    return text->Text();
  }
  return std::string(fallback);
}

void Settings::SetInt(std::string_view key, int value) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.values.insert_or_assign(std::string(key), value);
  Changed(s);
}

void Settings::SetFloat(std::string_view key, float value) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.values.insert_or_assign(std::string(key), value);
  Changed(s);
}

void Settings::SetString(std::string_view key, std::string_view value) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.values.insert_or_assign(std::string(key), std::string(value));
  Changed(s);
}

void Settings::SetStringLater(std::string_view key, std::function<std::string()> make) {
  auto& s = State();
  auto text = std::make_shared<LaterText>(std::move(make));
  std::lock_guard lock(s.mutex);
  s.values.insert_or_assign(std::string(key), std::move(text));
  Changed(s);
}

void Settings::DeleteKey(std::string_view key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (auto found = s.values.find(key); found != s.values.end()) {
    s.values.erase(found);
    Changed(s);
  }
}

void Settings::DeleteAll() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  Changed(s);
}

void Settings::Save() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.now = Unwritten(s);
  s.wake.notify_all();
}

bool Settings::Flush() {
  auto& s = State();
  std::unique_lock lock(s.mutex);
  if (!s.writer.joinable()) return true;
  std::uint64_t wanted = s.changes;
  s.now = Unwritten(s);
  s.wake.notify_all();
  s.written.wait(lock, [&] { return s.stored >= wanted || s.failed; });
  return s.stored >= wanted;
}

}  // namespace engine
