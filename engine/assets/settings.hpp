#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Stored key-value settings. Setting changes memory only; a writer thread stores the whole set atomically
/// (temporary file, sync, rename, mode 0600) within a second of a change, on `Save` and at `Close`. The file lives in
/// the data folder ($XDG_DATA_HOME/tarnmain unless told otherwise), which one game at a time may use.
class Settings {
 public:
  /// Locks the data folder and reads the stored settings. An unreadable file is kept aside under another name and
  /// the game goes on with defaults, saying so. False (with `error`) when another game holds the folder.
  static bool Open(const std::string& dataDir, std::string* error);
  /// Writes what is pending and releases the folder.
  static void Close();
  /// $XDG_DATA_HOME/tarnmain, or ~/.local/share/tarnmain.
  static std::string DefaultDataDir();
  static const std::string& DataDir();

  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  /// Sets the text that `make` returns, made off the caller's thread: by the writer before it stores the set, or by
  /// the first reader that asks for it sooner. For large texts whose making is the costly part; `make` must work on
  /// data of its own (a copy), and is called once.
  static void SetStringLater(std::string_view key, std::function<std::string()> make);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Asks for a write now; it happens off the caller's thread.
  static void Save();
  /// Waits until everything set so far is on disk (or has failed); for tests and the end of the process.
  static bool Flush();
};

}  // namespace engine
