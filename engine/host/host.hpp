#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"

namespace engine {

class ManualClock;

/// What the command line chose.
struct HostOptions {
  /// Where saves live (--data-dir); empty for engine::Settings::DefaultDataDir().
  std::string dataDir;
  /// The authored content folder (--content); empty for the source tree's content/ found from the executable.
  std::string contentDir;
  /// What the generator made; empty for the build's generated/ beside the executable.
  std::string generatedDir;
  /// The window's size (--window WxH).
  int width = 1280;
  int height = 720;
  /// The random seed (--seed N); a seed from the clock when absent.
  std::optional<std::uint64_t> seed;
  /// Where sound goes; empty for the sound device with a window and no sound without one.
  std::optional<AudioOutput> audio;
};

/// How the host shows frames.
enum class HostMode {
  /// A window on the display with a GL ES 3.0 context, frames from the steady clock.
  Window,
  /// A GL context without a display (SDL's offscreen driver), frames from a manual clock: pixels for tests.
  Offscreen,
  /// No window and no GL: frames from a manual clock; everything but drawing and sound output still runs.
  Headless,
};

/// The platform: the command line, the stored settings, the content folders, the random seed, the window and its GL
/// context, the engine folders' hooks, and the main loop. The game's main() is
///
///     engine::Host host("tarnmain", "0.1.0", "Tarnmain");
///     host.AddOption("--server", "URL", "the online server", &serverUrl);
///     if (auto exit = host.ParseCommandLine(argc, argv)) return *exit;
///     if (!host.Open()) return 1;
///     ... start the game (load the first scene) ...
///     return host.Run();
///
/// One host exists at a time. SDL events are pumped once a frame before the frame runs and handed to the input
/// folder, whose positions are on the screen the world is drawn at (kept in step with every resolution change). SIGTERM
/// and closing the window request a clean quit: the loop finishes the frame, the host closes (settings are written) and
/// `Run` returns 0.
class Host {
 public:
  /// `program` names the command in what it prints; `title` is the window's, the program's name when empty.
  Host(std::string program, std::string version, std::string title = {});
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  /// Closes when still open.
  ~Host();
  static Host* Current();

  /// A text option of the game's own (before ParseCommandLine), such as --server URL.
  void AddOption(std::string name, std::string valueName, std::string help, std::string* value);
  /// A flag of the game's own, such as --offline.
  void AddFlag(std::string name, std::string help, bool* value);

  /// Reads the command line: --help, --version, --data-dir DIR, --content DIR, --window WxH, --seed N and the game's
  /// own. Returns an exit code when the process should end now: 0 after --help or --version (printed), 2 after a
  /// bad option (one line on standard error naming it).
  std::optional<int> ParseCommandLine(int argc, const char* const* argv);
  const HostOptions& Options() const { return options_; }
  HostOptions& MutableOptions() { return options_; }

  /// Opens everything in `mode`: the stored settings (refused when another game holds the data folder), the
  /// content folders, the seed, the window and GL (not headless), and every engine folder's hooks. False with one
  /// line on standard error (such as "tarnmain: cannot open a window: no display (set DISPLAY or
  /// SDL_VIDEODRIVER=offscreen)") when something is missing.
  bool Open(HostMode mode = HostMode::Window);
  bool IsOpen() const { return open_; }
  HostMode Mode() const { return mode_; }
  /// The error line of a failed Open.
  const std::string& OpenError() const { return error_; }

  /// The main loop: pumps events, runs a frame from the clock, swaps buffers, keeps to the target frame rate, until
  /// a quit is requested; then closes. Returns the process's exit code (0 for a clean quit).
  int Run();
  /// Offscreen and headless: advances the manual clock by `seconds` and runs one frame (pumping events and swapping
  /// when there is a window). Runs `frames` such frames.
  void Step(float seconds = 1.0f / 60.0f, int frames = 1);
  /// Runs frames of `seconds` until `done` answers true or `timeoutSeconds` of game time passed; true when done.
  bool StepUntil(const std::function<bool()>& done, float timeoutSeconds, float seconds = 1.0f / 60.0f);
  /// The manual clock of offscreen and headless hosts (null for a window).
  ManualClock* Clock() const { return manualClock_.get(); }

  /// Ends the loop after the current frame, as SIGTERM and closing the window do.
  void RequestQuit();
  /// Saves settings, destroys the scenes, closes the sound output, the GL context and the window, releases the data
  /// folder, and lets go of the input held (keys, buttons, touches, a script).
  void Close();

  /// The source tree's content/ and the build's generated/ for the running executable.
  static std::string DefaultContentDir();
  static std::string DefaultGeneratedDir();
  /// The folder of the running executable.
  static std::string ExecutableDir();

 private:
  bool OpenWindow(HostMode mode);
  void CloseWindow();
  void PumpEvents();
  void Present();

  std::string program_;
  std::string version_;
  std::string title_;
  HostOptions options_;
  struct GameOption {
    std::string name, valueName, help;
    std::string* text = nullptr;
    bool* flag = nullptr;
  };
  std::vector<GameOption> gameOptions_;
  HostMode mode_ = HostMode::Window;
  bool open_ = false;
  bool settingsOpen_ = false;
  std::string error_;
  std::shared_ptr<ManualClock> manualClock_;
  void* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine
