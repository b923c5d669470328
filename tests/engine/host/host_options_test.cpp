/*
 * Exercises the life of a host: reading the command line, opening in its headless, offscreen and
 * window modes, stepping or running frames, and closing. Tests that need a second process, a
 * signal or a changed environment fork a child, which reports through its exit code and, where
 * text or timing matters, a pipe. The parent waits for the child before it judges the outcome or
 * reads the settings file. Several tests open hosts in succession, because scene loop, input and
 * clock state is reached through static calls and could carry over from one host to the next.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/assets/settings.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/time.hpp"
#include "engine/host/host.hpp"
#include "engine/host/open_url.hpp"
#include "engine/input/input.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "tests/support/scratch_folder.hpp"

using namespace engine;

namespace {

// Puts the program name in front, where a command line carries it, so tests list only the
// arguments. An empty result means that the program should go on; a number is the code it should
// exit with.
std::optional<int> Parse(Host& host, std::vector<const char*> args) {
  args.insert(args.begin(), "tarnmain");
  return host.ParseCommandLine(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(Host, ReadsItsOptionsAndTheGamesOwn) {
  Host host("tarnmain", "0.1.0");
  std::string server;
  bool offline = false;
  // The game's own options are registered before parsing and write straight into these locals,
  // which therefore have to outlive the parse.
  host.AddOption("--server", "URL", "the online server", &server);
  host.AddFlag("--offline", "play alone", &offline);
  EXPECT_EQ(Parse(host, {"--data-dir", "/tmp/saves", "--content", "/tmp/c", "--window", "800x600", "--seed", "42",
                         "--server", "ws://127.0.0.1:9000", "--offline"}),
            std::nullopt);
  const HostOptions& o = host.Options();
  EXPECT_EQ(o.dataDir, "/tmp/saves");
  EXPECT_EQ(o.contentDir, "/tmp/c");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(server, "ws://127.0.0.1:9000");
  EXPECT_TRUE(offline);
}

// Asking for help or the version ends with 0 and a bad option with 2. The bad cases cover an
// unknown name, a size without its height ("12" and "800x"), a seed that is no number or is
// negative, and an option whose value is absent. Each case gets a new host, so nothing parsed
// earlier can affect it.
TEST(Host, HelpAndVersionEndWellAndBadOptionsDoNot) {
  struct Case {
    std::vector<const char*> args;
    int exit;
  };
  for (const Case& c : {Case{{"--help"}, 0}, Case{{"--version"}, 0}, Case{{"--bogus"}, 2}, Case{{"--window", "12"}, 2},
                        Case{{"--window", "800x"}, 2}, Case{{"--seed", "abc"}, 2}, Case{{"--seed", "-4"}, 2},
                        Case{{"--data-dir"}, 2}}) {
    Host host("tarnmain", "0.1.0");
    EXPECT_EQ(Parse(host, c.args), c.exit) << c.args[0];
  }
}

TEST(Host, HeadlessFramesRunOnTheManualClock) {
  testing_support::ScratchFolder folder;
  Host host("tarnmain", "0.1.0");
  ASSERT_EQ(Parse(host, {"--data-dir", folder.Path().c_str(), "--content", folder.Path().c_str(), "--window", "640x360",
                         "--seed", "7"}),
            std::nullopt);
  ASSERT_TRUE(host.Open(HostMode::Headless)) << host.OpenError();
  EXPECT_FALSE(Graphics::HasContext());
  EXPECT_EQ(Screen::Width(), 640);
  ASSERT_NE(host.Clock(), nullptr);
  // Ten frames of 0.01 s add up to about 0.1 s, so the bound of 0.05 leaves room and still shows
  // that the clock moved.
  host.Step(0.01f, 10);
  float shortFrames = Time::Now();
  EXPECT_GT(shortFrames, 0.05f) << "the manual clock drives the frames";
  // Uncut, these four frames would add 2 s. Each may add at most kMaximumFrame, and the small
  // extra term absorbs float rounding.
  host.Step(0.5f, 4);
  EXPECT_LE(Time::Now() - shortFrames, 4 * Time::kMaximumFrame + 1e-4f) << "long frames are cut";
  int frames = 0;
  // The condition counts its own calls and holds only on the fifth, so StepUntil must keep asking
  // before it can return true.
  EXPECT_TRUE(host.StepUntil([&] { return ++frames == 5; }, 1));
  host.Close();
  EXPECT_FALSE(host.IsOpen());
}

TEST(Host, TouchesKeepToTheirWidgetsAtEveryResolutionAndTheSoundClosesWithTheHost) {
  testing_support::ScratchFolder folder;
  Host host("tarnmain", "0.1.0");
  host.MutableOptions().dataDir = folder.Path().string();
  host.MutableOptions().contentDir = folder.Path().string();
  host.MutableOptions().width = 320;
  host.MutableOptions().height = 240;
  host.MutableOptions().audio = AudioOutput::Loopback;
  ASSERT_TRUE(host.Open(HostMode::Offscreen)) << host.OpenError();
  EXPECT_TRUE(Audio::HasDevice());
  EXPECT_EQ(Input::ScreenSize(), IVec2(320, 240)) << "input positions are on the screen the world is drawn at";
  Screen::SetResolution(160, 120, false);
  EXPECT_EQ(Input::ScreenSize(), IVec2(160, 120));

  // A box right of the centre: the 1920-wide design screen fits the 320-pixel window, so design x 480 is pixel 240.
  Object* ui = Object::Create("UI");
  ui->AddComponent<UIRoot>()->SetEventsEnabled(true);
  Object* box = Object::Create("Box", ui);
  box->SetLocalPosition({480, 0, 0});
  box->AddComponent<Widget>()->SetSize({200, 200});
  box->AddComponent<HitBox>();
  host.Step();
  InputEvent press;
  press.kind = InputEvent::Kind::MouseDown;
  // At 160 pixels wide the design screen shrinks by twelve: design x 480 lies 40 pixels right of
  // the centre at 80, which gives 120, and the 200-unit box reaches about 8 pixels to either side.
  // Were positions still read on the 320-pixel screen, 120 would lie left of its centre and miss
  // the box.
  press.position = {120, 60};  // the same place on the half-size screen
  Input::Push(press);
  // The pressed state is read only after a step, since the pushed event takes effect when a frame
  // handles it.
  host.Step();
  EXPECT_TRUE(Widgets::IsPressed(*box)) << "the touch lands on the widget it is over";
  InputEvent release = press;
  release.kind = InputEvent::Kind::MouseUp;
  Input::Push(release);
  host.Step();

  host.Close();
  EXPECT_FALSE(Audio::HasDevice());
}

TEST(Host, AQuitEndsOneRunAndTheNextHostRunsUntilAskedAgain) {
  testing_support::ScratchFolder folder;
  // A hook stays for the rest of the process: it counts only while this test runs, and into memory that outlives it.
  static int frames = 0;
  static bool counting = false;
  // Added once, outside the loop: a second hook would count each frame twice and end the run
  // early.
  SceneLoop::AddHook(Stage::FrameStart, [] {
    if (counting && ++frames == 3) SceneLoop::RequestQuit();
  });
  counting = true;
  for (int run = 0; run < 2; ++run) {
    // The reset has to come before Run. The hook asks to quit only when the count equals 3, so a
    // second run that started from 3 would go on to 4 and 5 and never end.
    frames = 0;
    Host host("tarnmain", "0.1.0");
    host.MutableOptions().dataDir = folder.Path().string();
    ASSERT_TRUE(host.Open(HostMode::Headless)) << host.OpenError();
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(frames, 3) << "run " << run << " ends on the frame that asked";
    EXPECT_FALSE(SceneLoop::QuitRequested()) << "the request was served";
  }
  counting = false;
}

// Journeys and benchmarks open one host after another in a process: each plays as it would alone.
TEST(Host, AHostOpenedAfterAnotherStartsAsTheFirstDid) {
  testing_support::ScratchFolder folder;
  std::vector<long long> firstSteps;
  for (int run = 0; run < 2; ++run) {
    Host host("tarnmain", "0.1.0");
    host.MutableOptions().dataDir = folder.Path().string();
    ASSERT_TRUE(host.Open(HostMode::Headless)) << host.OpenError();
    // The physics steps of its first frames of 1/60 s fall on the same frames.
    std::vector<long long> steps;
    // The step count belongs to the process and not to the host, so each run measures from its own
    // starting value.
    long long before = SceneLoop::StepCount();
    for (int frame = 0; frame < 7; ++frame) {
      host.Step();
      // The running total is kept for each frame, not just the final sum. A fraction of a step
      // left over from the first host could bring a step forward by a frame, and the lists would
      // then differ even if their last entries agreed.
      steps.push_back(SceneLoop::StepCount() - before);
    }
    if (run == 0) firstSteps = steps;
    EXPECT_EQ(steps, firstSteps) << "run " << run;
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "run " << run << " starts with no key held";
    EXPECT_EQ(Input::TouchCount(), 0) << "run " << run << " starts with no finger down";
    // It closes while a key and a finger are down, as a journey may end mid-walk.
    InputEvent key;
    key.kind = InputEvent::Kind::KeyDown;
    key.key = KeyCode::W;
    Input::Push(key);
    InputEvent finger;
    finger.kind = InputEvent::Kind::TouchDown;
    finger.finger = 1;
    finger.position = {100, 100};
    Input::Push(finger);
    host.Step();
    // These two must hold before closing: if the key and finger never registered, finding them
    // released in the next run would prove nothing.
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    ASSERT_EQ(Input::TouchCount(), 1);
    host.Close();
  }
}

// Run in a process of its own by the next test: the second game.
TEST(Host, SecondGameProcess) {
  const char* dataDir = std::getenv("TARNMAIN_TEST_SECOND_GAME");
  // Without the variable this is an ordinary test run, and there is no first game to collide with.
  if (!dataDir) GTEST_SKIP() << "run by ASecondGameOnTheSameDataFolderIsRefused";
  Host second("tarnmain", "0.1.0");
  second.MutableOptions().dataDir = dataDir;
  // The exit code carries the answer to the parent: 0 if the folder could be opened, 3 if it was
  // refused. Leaving through _exit skips the test framework's own result, which would otherwise
  // set the code.
  _exit(second.Open(HostMode::Headless) ? 0 : 3);
}

// The first host stays open until the child has been waited for, so the two really overlap on the
// folder.
TEST(Host, ASecondGameOnTheSameDataFolderIsRefused) {
  testing_support::ScratchFolder folder;
  Host first("tarnmain", "0.1.0");
  first.MutableOptions().dataDir = folder.Path().string();
  ASSERT_TRUE(first.Open(HostMode::Headless));
  pid_t child = fork();
  if (child == 0) {
    setenv("TARNMAIN_TEST_SECOND_GAME", folder.Path().c_str(), 1);
    // Running the same executable afresh gives the second game none of the engine state that a
    // bare fork would copy from the first. If it cannot be started the child ends with 127, which
    // is not mistaken for the refusal code 3.
    execl("/proc/self/exe", "engine-host-tests", "--gtest_filter=Host.SecondGameProcess", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the second game must be refused";
}

TEST(Host, SigtermSavesTheSettingsAndEndsTheLoopWithZero) {
  testing_support::ScratchFolder folder;
  // The child writes one byte here once its host is open and the setting is made. The parent
  // blocks on that byte, so the signal cannot arrive during start-up.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    alarm(20);  // a loop that ignores the signal ends here, killed
    Host game("tarnmain", "0.1.0");
    game.MutableOptions().dataDir = folder.Path().string();
    if (!game.Open(HostMode::Headless)) _exit(3);
    Settings::SetString("lang", "4");
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(4);
    // _exit runs no destructors, so the host's own cannot do the saving: the setting has to be on
    // disk by the time Run returns.
    _exit(game.Run());
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  // A child killed by a signal, be it the SIGTERM itself or the alarm, has no exit code, so this
  // is checked before the code is read.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream file(folder / "settings.json");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"lang\": \"4\""), std::string::npos) << "what was set is on disk: " << text;
}

TEST(Host, ClosingTheWindowSavesTheSettingsAndEndsTheLoopWithZero) {
  testing_support::ScratchFolder folder;
  // No pipe is needed here, because the child sends itself the closing event. It waits in SDL's
  // queue until the loop started by Run picks it up.
  pid_t child = fork();
  if (child == 0) {
    alarm(20);
    Host game("tarnmain", "0.1.0");
    game.MutableOptions().dataDir = folder.Path().string();
    if (!game.Open(HostMode::Offscreen)) _exit(3);
    Settings::SetString("lang", "7");
    SDL_Event close{};
    close.type = SDL_QUIT;
    // SDL_PushEvent returns 1 when the event was queued; 0 means that it was filtered out, and a
    // negative number is an error.
    if (SDL_PushEvent(&close) != 1) _exit(4);
    _exit(game.Run());
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream file(folder / "settings.json");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"lang\": \"7\""), std::string::npos) << text;
}

TEST(Host, AMissingDisplayIsOneClearLine) {
  testing_support::ScratchFolder folder;
  struct Case {
    const char* display;
    std::string line;
  };
  // A null display stands for no DISPLAY variable at all; the other case names a display that
  // cannot be reached, and the message must quote that name.
  for (const Case& c : {Case{nullptr, "tarnmain: cannot open a window: no display"},
                        Case{":93157", "tarnmain: cannot open a window: the display \":93157\" cannot be reached"}}) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    pid_t child = fork();
    if (child == 0) {
      // Also without a session's runtime folder, whose absence the display clients like to complain about; in the
      // child only, so that the cases after this one keep their display.
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}) unsetenv(name);
      if (c.display) setenv("DISPLAY", c.display, 1);
      // Redirecting the descriptor itself also catches what libraries print to standard error, so
      // the line count below covers their output as well as the host's.
      dup2(output[1], STDERR_FILENO);
      Host host("tarnmain", "0.1.0");
      host.MutableOptions().dataDir = folder.Path().string();
      // Here failure is the wanted result: 0 means the window did not open, and 3 that it did.
      _exit(host.Open(HostMode::Window) ? 3 : 0);
    }
    // The parent has to drop its own writing end, or the read loop would never see the end of the
    // stream after the child exits.
    close(output[1]);
    std::string printed;
    char buffer[512];
    // Reading to the end comes before waitpid, so a child with more output than the pipe holds
    // cannot block while the parent waits for it.
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
      printed.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the window cannot open";
    EXPECT_TRUE(printed.starts_with(c.line)) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "only the one line: " << printed;
  }
}

TEST(Host, AMissingGlDriverIsOneClearLine) {
  testing_support::ScratchFolder folder;
  // In a process of its own: the driver search path and what the GL loader makes of it stay there, and the hosts
  // of later cases in this process still find their driver.
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  pid_t child = fork();
  if (child == 0) {
    setenv("LIBGL_DRIVERS_PATH", folder.Path().c_str(), 1);  // an empty folder: no driver to load
    Host host("tarnmain", "0.1.0");
    host.MutableOptions().dataDir = folder.Path().string();
    bool opened = host.Open(HostMode::Offscreen);
    // The message is taken from the host and not from standard error, so anything the GL libraries
    // print themselves does not count against it.
    const std::string& error = host.OpenError();
    ssize_t written = write(output[1], error.data(), error.size());
    // 0 needs both a failed opening and a message written in full; 3 reports that the host opened,
    // and 4 a short or failed write.
    _exit(opened ? 3 : written == static_cast<ssize_t>(error.size()) ? 0 : 4);
  }
  close(output[1]);
  std::string error;
  char buffer[512];
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the host cannot open without a driver";
  EXPECT_NE(error.find("GL driver"), std::string::npos) << error;
  // The text itself carries no line break, so whoever prints it decides where the line ends.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(Host, OnlyWebLinksAreOpened) {
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "-h", "https://a b", "", "ftp://x"})
    EXPECT_FALSE(OpenUrl(link)) << link;
}
