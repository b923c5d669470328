#include "engine/host/host.hpp"

#include <SDL.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/animation/animation_system.hpp"
#include "engine/assets/content.hpp"
#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "engine/widgets/widgets.hpp"

namespace engine {
namespace {

/// Buffers of a megabyte and more (pictures, sounds, the lists of large meshes) each get pages of their own, which
/// go back to the system when the buffer is freed. The allocator would otherwise raise that threshold to the largest
/// buffer freed so far and carve later ones out of its heaps, where what a world change frees stays in the process:
/// twenty world changes grew it by some ten megabytes with the memory in use no larger. Setting it also keeps the
/// allocator from raising it.
void HandLargeBuffersToTheSystem() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

Host* current = nullptr;
std::atomic<bool> quitSignal{false};
constexpr const char* kGlDriverHint = " (is a GL driver such as Mesa installed?)";
constexpr const char* kNoDisplay =
    "cannot open a window: no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen to run without one)";

extern "C" void OnQuitSignal(int) { quitSignal = true; }

/// Every engine folder's hooks, once per process, in the order their stages need: the widgets draw after the world.
/// The sound output opens with every host (the last one closed it).
void InstallEngine(const HostOptions& options, HostMode mode) {
  AudioOutput output = options.audio.value_or(mode == HostMode::Window ? AudioOutput::Device : AudioOutput::None);
  static bool installed = false;
  if (installed) {
    Audio::Install(output);
    return;
  }
  installed = true;
  Physics::Install();
  NavMesh::Install();
  AnimationSystem::Install();
  Tweens::Install();
  Input::Install();
  Audio::Install(output);
  Graphics::Install();
  Widgets::Install();
}

/// Positions of touches and the mouse are given on the screen the world is drawn at.
void OnResolution(int width, int height) { Input::SetScreen(width, height); }

bool ParseSize(const std::string& text, int& width, int& height) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  try {
    std::size_t usedW = 0, usedH = 0;
    width = std::stoi(text.substr(0, x), &usedW);
    height = std::stoi(text.substr(x + 1), &usedH);
    return usedW == x && usedH == text.size() - x - 1 && width >= 64 && height >= 64 && width <= 16384 &&
           height <= 16384;
  } catch (...) {
    return false;
  }
}

void OnFullScreen(bool fullScreen) {
  if (Host* host = Host::Current(); host && host->Mode() == HostMode::Window)
    SDL_SetWindowFullscreen(SDL_GL_GetCurrentWindow(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void OnKeepAwake(bool awake) {
  if (awake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace

Host::Host(std::string program, std::string version, std::string title)
    : program_(std::move(program)), version_(std::move(version)), title_(title.empty() ? program_ : std::move(title)) {
  current = this;
}

Host::~Host() {
  Close();
  if (current == this) current = nullptr;
}

Host* Host::Current() { return current; }

void Host::AddOption(std::string name, std::string valueName, std::string help, std::string* value) {
  gameOptions_.push_back({std::move(name), std::move(valueName), std::move(help), value, nullptr});
}

void Host::AddFlag(std::string name, std::string help, bool* value) {
  gameOptions_.push_back({std::move(name), "", std::move(help), nullptr, value});
}

std::optional<int> Host::ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app(program_ + " " + version_, program_);
  app.set_version_flag("--version", program_ + " " + version_);
  std::string window, seed;
  app.add_option("--data-dir", options_.dataDir, "where saves live (default $XDG_DATA_HOME/tarnmain)")
      ->type_name("DIR");
  app.add_option("--content", options_.contentDir, "the authored content folder")->type_name("DIR");
  app.add_option("--window", window, "the window's size, such as 1280x720")->type_name("WxH");
  app.add_option("--seed", seed, "the random seed, for a repeatable run")->type_name("N");
  for (auto& option : gameOptions_) {
    if (option.text) {
      app.add_option(option.name, *option.text, option.help)->type_name(option.valueName);
    } else {
      app.add_flag(option.name, *option.flag, option.help);
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {
      app.exit(e);
      return 0;
    }
    std::fprintf(stderr, "%s: %s (see --help)\n", program_.c_str(), e.what());
    return 2;
  }
  if (!window.empty() && !ParseSize(window, options_.width, options_.height)) {
    std::fprintf(stderr, "%s: --window wants WIDTHxHEIGHT between 64 and 16384, such as 1280x720, not \"%s\"\n",
                 program_.c_str(), window.c_str());
    return 2;
  }
  if (!seed.empty()) {
    try {
      std::size_t used = 0;
      unsigned long long value = std::stoull(seed, &used);
      if (used != seed.size() || seed.front() == '-') throw std::invalid_argument(seed);
      options_.seed = value;
    } catch (...) {
      std::fprintf(stderr, "%s: --seed wants a whole number, not \"%s\"\n", program_.c_str(), seed.c_str());
      return 2;
    }
  }
  return std::nullopt;
}

std::string Host::ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

namespace {
/// Where an installed program finds what it reads: bin/../share/tarnmain/<folder>, when that folder exists.
std::optional<std::string> InstalledDir(const std::string& exeDir, const char* folder) {
  std::error_code ec;
  auto dir =
      std::filesystem::weakly_canonical(std::filesystem::path(exeDir) / ".." / "share" / "tarnmain" / folder, ec);
  if (ec || !std::filesystem::is_directory(dir)) return std::nullopt;
  return dir.string();
}
}  // namespace

std::string Host::DefaultContentDir() {
  if (auto installed = InstalledDir(ExecutableDir(), "content")) return *installed;
  // Otherwise the program lives in build/<preset>/ of the source tree.
  std::filesystem::path tree = std::filesystem::path(ExecutableDir()) / ".." / "..";
  std::error_code ec;
  auto content = std::filesystem::weakly_canonical(tree / "content", ec);
  if (!ec && std::filesystem::is_directory(content)) return content.string();
  return "content";
}

std::string Host::DefaultGeneratedDir() {
  if (auto installed = InstalledDir(ExecutableDir(), "generated")) return *installed;
  return (std::filesystem::path(ExecutableDir()) / "generated").string();
}

bool Host::Open(HostMode mode) {
  if (open_) return true;
  HandLargeBuffersToTheSystem();
  mode_ = mode;
  error_.clear();
  auto fail = [this](std::string line) {
    error_ = program_ + ": " + line;
    std::fprintf(stderr, "%s\n", error_.c_str());
    Close();
    return false;
  };
  std::string dataDir = options_.dataDir.empty() ? Settings::DefaultDataDir() : options_.dataDir;
  std::string settingsError;
  if (!Settings::Open(dataDir, &settingsError))
    return fail(settingsError.empty() ? "another game is using the data folder " + dataDir : settingsError);
  settingsOpen_ = true;
  Log::OpenFile((std::filesystem::path(dataDir) / "log.txt").string());
  Content::SetFolders(options_.contentDir.empty() ? DefaultContentDir() : options_.contentDir,
                      options_.generatedDir.empty() ? DefaultGeneratedDir() : options_.generatedDir);
  std::uint64_t seed =
      options_.seed.value_or(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  Random::Seed(seed);
  MainThread::Claim();

  if (mode == HostMode::Window) {
    Time::SetClock(std::make_shared<SteadyClock>());
  } else {
    manualClock_ = std::make_shared<ManualClock>();
    Time::SetClock(manualClock_);
  }
  // A host opened after another in the same process steps its frames as the first one did, not on from where the
  // last one's clock stood.
  SceneLoop::RestartClock();
  if (mode == HostMode::Headless) {
    Screen::SetWindowSize(options_.width, options_.height);
    Screen::SetDisplaySize(options_.width, options_.height);
    Screen::SetResolution(options_.width, options_.height, false);
  } else if (!OpenWindow(mode)) {
    return fail(error_);
  }
  Input::SetScreen(Screen::Width(), Screen::Height());
  Screen::SetResolutionHandler(&OnResolution);
  quitSignal = false;
  SceneLoop::ClearQuitRequest();
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
  InstallEngine(options_, mode);
  AnimationSystem::SetNothingDrawn(mode == HostMode::Headless);
  open_ = true;
  Log::Info("{} {} started ({}, seed {})", program_, version_,
            mode == HostMode::Headless ? "headless" : Graphics::ContextDescription(), seed);
  return true;
}

bool Host::OpenWindow(HostMode mode) {
  bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
  // Without a Wayland display to name, probing for one only prints the Wayland client's complaints (such as about
  // XDG_RUNTIME_DIR) before the one line that says what is missing; so only X is tried. A console driver can still
  // be asked for with SDL_VIDEODRIVER.
  const char* x11 = std::getenv("DISPLAY");
  if (mode == HostMode::Window && !asked && !std::getenv("WAYLAND_DISPLAY")) {
    if (!x11) {
      error_ = kNoDisplay;
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  // The driver's own warnings would come before the one line that says what is missing.
  setenv("EGL_LOG_LEVEL", "fatal", 0);
  if (mode == HostMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::string why = mode == HostMode::Window && !asked && x11
                          ? "the display \"" + std::string(x11) + "\" cannot be reached"
                          : std::string(SDL_GetError());
    error_ = "cannot open a window: " + why + " (set DISPLAY, or SDL_VIDEODRIVER=offscreen to run without one)";
    return false;
  }
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (mode == HostMode::Window && !asked && (driver == "offscreen" || driver == "dummy")) {
    error_ = kNoDisplay;
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Window* window = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                        options_.height, flags);
  if (!window) {
    // The window is made for GL, so a missing GL driver fails here rather than at the context.
    error_ = std::string("cannot open a window: ") + SDL_GetError() + kGlDriverHint;
    return false;
  }
  window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error_ = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError() + kGlDriverHint;
    return false;
  }
  context_ = context;
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(mode == HostMode::Window ? 1 : 0);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  Screen::SetWindowSize(w, h);
  Screen::SetDisplaySize(w, h);
  Screen::SetResolution(w, h, false);
  float dpi = 96;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0) dpi = 96;
  Screen::SetSystemInfo(SDL_GetSystemRAM(), dpi);
  Screen::SetFullScreenHandler(&OnFullScreen);
  Screen::SetKeepAwakeHandler(&OnKeepAwake);
  Graphics::SetContext(true);
  Input::ProbeTouchScreen();
  // SDL starts with text input on; it runs (with any on-screen keyboard) only while a text field has focus.
  SDL_StopTextInput();
  return true;
}

void Host::CloseWindow() {
  if (context_) {
    Graphics::SetContext(false);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    window_ = nullptr;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

void Host::PumpEvents() {
  if (quitSignal) RequestQuit();
  if (!window_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      RequestQuit();
    } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
      Screen::SetWindowSize(w, h);
    }
    Input::HandleEvent(&event);
  }
}

void Host::Present() {
  // An offscreen window is never shown; keeping its one buffer lets a test read what the frame drew.
  if (window_ && mode_ == HostMode::Window) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void Host::RequestQuit() { SceneLoop::RequestQuit(); }

int Host::Run() {
  if (!open_) return 1;
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  while (!SceneLoop::QuitRequested()) {
    PumpEvents();
    if (SceneLoop::QuitRequested()) break;
    if (manualClock_) manualClock_->Advance(1.0 / 60.0);
    SceneLoop::RunFrameFromClock();
    Present();
    if (quitSignal) RequestQuit();
    int fps = Quality::TargetFrameRate();
    if (fps > 0) {
      next += std::chrono::microseconds(1000000 / fps);
      auto now = Clock::now();
      if (next > now) {
        std::this_thread::sleep_until(next);
      } else if (now - next > std::chrono::milliseconds(250)) {
        next = now;  // far behind after a stall: start counting again
      }
    }
  }
  Close();
  return 0;
}

void Host::Step(float seconds, int frames) {
  if (!open_) return;
  for (int i = 0; i < frames; ++i) {
    if (manualClock_) manualClock_->Advance(seconds);
    PumpEvents();
    SceneLoop::RunFrameFromClock();
    Present();
  }
}

bool Host::StepUntil(const std::function<bool()>& done, float timeoutSeconds, float seconds) {
  for (float waited = 0; waited <= timeoutSeconds; waited += seconds) {
    if (done()) return true;
    Step(seconds);
  }
  return done();
}

void Host::Close() {
  bool wasOpen = open_;
  open_ = false;
  if (wasOpen) {
    Scenes::UnloadAll();
    Audio::Shutdown();
    Screen::SetResolutionHandler(nullptr);
  }
  if (settingsOpen_) {
    Settings::Close();
    settingsOpen_ = false;
  }
  CloseWindow();
  if (wasOpen) {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    // The quit has been served; the next host runs until it is asked again, and finds none of this one's keys,
    // buttons and touches still held.
    quitSignal = false;
    SceneLoop::ClearQuitRequest();
    Input::Reset();
    AnimationSystem::SetNothingDrawn(false);
  }
}

}  // namespace engine
