/*
 * Plays one benchmark scenario of the game inside a child process and reports its figures as text
 * lines over two inherited descriptors. RunSession picks the scenario from the first argument; the
 * scenario boots a Game, brings it to its starting point and sends a "ready" line. It then gives
 * Serve a handler that turns each request into one answer line. The game advances only while a
 * handler or the setup steps it, so time spent waiting for a request runs no frames. A failed
 * setup sends an "error" line instead and ends with exit code 1.
 */
#include "bench/game/game_session.hpp"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "bench/game/allocation_count.hpp"
#include "bench/game/game_driver.hpp"
#include "engine/render/graphics.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"

namespace bench {

namespace {

/// The descriptors of the link.
constexpr int kRequestFd = 3, kAnswerFd = 4;

class Answers {
 public:
  // fdopen gives null when descriptor 4 is not open, as when no parent set up the link; Send then
  // does nothing.
  Answers() : out_(fdopen(kAnswerFd, "w")) {}
  ~Answers() {
    if (out_) std::fclose(out_);
  }
  void Send(const std::string& line) {
    if (!out_) return;
    std::fputs((line + "\n").c_str(), out_);
    // A stream on a pipe is fully buffered: without the flush the line would stay in this process
    // while the other side waits for it.
    std::fflush(out_);
  }
  /// The next request; "quit" when the other side has gone.
  static std::string Next() {
    std::string line;
    char c;
    // Reads byte by byte so that nothing after the newline is taken; this static method has
    // nowhere to keep a surplus for the next call.
    while (read(kRequestFd, &c, 1) == 1) {
      if (c == '\n') return line;
      line += c;
    }
    // End of file and a read error both land here, and a line cut short before its newline is
    // dropped.
    return "quit";
  }

 private:
  FILE* out_;
};

// The leading space lets figures be joined by plain concatenation: "ready" + Figure("wall", 0.25)
// gives "ready wall=0.25". A name must hold no space or '=', since the reader splits at both.
std::string Figure(const std::string& name, double value) {
  char text[128];
  std::snprintf(text, sizeof text, " %s=%.9g", name.c_str(), value);
  return text;
}

std::string Outcome(const Game& game) { return Figure("errors", game.Errors()); }

// The word "error" in front is what Serve and the reading side test for.
std::string Failure(const Game& game, const std::string& what) {
  return "error " + what + (game.Errors() ? " (first error: " + game.FirstError() + ")" : std::string());
}

/// Answers requests by name until told to quit; an answer that is an error ends the session.
int Serve(Answers& answers, const std::function<std::string(const std::string&)>& handle) {
  for (std::string request = Answers::Next(); request != "quit"; request = Answers::Next()) {
    std::string answer = handle(request);
    // Sent before the test, so that the other side gets the reason before the session ends.
    answers.Send(answer);
    if (answer.rfind("error", 0) == 0) return 1;
  }
  return 0;
}

// The ready line carries the whole measurement: the process clock counts the CPU time of all
// threads since the process began, boot included. A request other than "quit" is answered with an
// error.
int Start(Answers& answers, bool drawn) {
  Game game(drawn);
  if (!game.Opened()) return answers.Send(Failure(game, game.OpenError())), 1;
  if (!game.ReachLogin()) return answers.Send(Failure(game, "no login window")), 1;
  answers.Send("ready" + Figure("process_cpu", ProcessSeconds()) + Outcome(game));
  return Serve(answers, [](const std::string&) { return std::string("error nothing to measure"); });
}

int Enter(Answers& answers) {
  // Headless: frames cost next to nothing, so the fades and timed waits of the loading screen stay aside.
  Game game(false);
  if (!game.Opened()) return answers.Send(Failure(game, game.OpenError())), 1;
  if (!game.ReachLobby()) return answers.Send(Failure(game, "no lobby")), 1;
  answers.Send("ready" + Outcome(game));
  return Serve(answers, [&game](const std::string&) {
    // Process time less main thread time is what the other threads spent on the load, so both are
    // read.
    double wall = WallSeconds(), cpu = ThreadSeconds(), process = ProcessSeconds();
    Game::Shown<LobbyWindow>()->EnterWorld();
    if (!game.WaitUntil([] { return Game::InWorld(kLargestWorld); }, 120))
      return Failure(game, "the largest world did not open");
    return Figure("wall", WallSeconds() - wall) + Figure("main_cpu", ThreadSeconds() - cpu) +
           Figure("process_cpu", ProcessSeconds() - process) + Outcome(game);
  });
}

int Frame(Answers& answers, const std::string& where) {
  Game game(true);
  if (!game.Opened()) return answers.Send(Failure(game, game.OpenError())), 1;
  bool fight = where == "fight";
  if (!game.ReachLobby() || !game.EnterWorld(fight ? kLargestWorld : kHubWorld))
    return answers.Send(Failure(game, "no world")), 1;
  // Declared after the game and therefore destroyed before it, while the entity registry its
  // destructor asks for can still be there. In the hub the crowd is empty, and Keep then only
  // heals the hero.
  Crowd crowd(fight ? kFightMobs : 0);
  crowd.Spawn();
  game.Wait(3);
  answers.Send("ready" + Figure("context", engine::Graphics::HasContext()) + Outcome(game));
  int frames = 0;
  return Serve(answers, [&](const std::string& request) {
    // "shot FILE" saves what the last frame showed, to compare the look before and after a change.
    if (request.rfind("shot ", 0) == 0)
      return engine::Graphics::SaveScreenshot(request.substr(5)) ? "saved" + Outcome(game)
                                                                 : Failure(game, "no picture");
    // Runs before the readings below, so healing and replacing mobs is not charged to the frame.
    // Screenshot requests have returned by now and do not move the count.
    if (++frames % 10 == 0) crowd.Keep();
    Allocations before = ThreadAllocations();
    double wall = WallSeconds(), cpu = ThreadSeconds(), process = ProcessSeconds();
    game.Step(kFrame);
    cpu = ThreadSeconds() - cpu;
    process = ProcessSeconds() - process;
    wall = WallSeconds() - wall;
    // Taken before the answer is put together, because building its strings allocates on this same
    // thread.
    Allocations after = ThreadAllocations();
    const auto& stats = engine::Graphics::Stats();
    return Figure("wall", wall) + Figure("main_cpu", cpu) + Figure("process_cpu", process) +
           Figure("allocations", static_cast<double>(after.count - before.count)) +
           Figure("draw_calls", stats.drawCalls + engine::Widgets::LastDrawCalls()) +
           Figure("world_draw_calls", stats.drawCalls) + Figure("shadow_draw_calls", stats.shadowDrawCalls) +
           Figure("shadow_casters", stats.shadowCasters) + Figure("triangles", stats.triangles) +
           Figure("fighting", crowd.Fighting()) + Outcome(game);
  });
}

// Everything is measured in the setup: ten rounds of one second, each ending with Keep so that the
// fight lasts. The peak is the process's high-water mark, so it also covers booting and loading.
int Memory(Answers& answers, bool drawn) {
  Game game(drawn);
  if (!game.Opened()) return answers.Send(Failure(game, game.OpenError())), 1;
  if (!game.ReachLobby() || !game.EnterWorld(kLargestWorld)) return answers.Send(Failure(game, "no world")), 1;
  Crowd crowd(kFightMobs);
  crowd.Spawn();
  for (int i = 0; i < 10; ++i) {
    game.Wait(1);
    crowd.Keep();
  }
  answers.Send("ready" + Figure("peak_rss_mb", PeakResidentMegabytes()) + Figure("rss_mb", ResidentMegabytes()) +
               Outcome(game));
  return Serve(answers, [](const std::string&) { return std::string("error nothing to measure"); });
}

int Worlds(Answers& answers) {
  Game game(false);
  if (!game.Opened()) return answers.Send(Failure(game, game.OpenError())), 1;
  if (!game.ReachLobby() || !game.EnterWorld(kLargestWorld)) return answers.Send(Failure(game, "no world")), 1;
  answers.Send("ready" + Figure("rss_mb", ResidentMegabytes()) + Outcome(game));
  int changes = 0;
  return Serve(answers, [&](const std::string&) {
    // The session starts in the largest world, so odd changes go to the hub and even ones back:
    // changes 1, 2, 3 lead to hub, largest, hub. Each request thus really leaves the present
    // world.
    int next = ++changes % 2 ? kHubWorld : kLargestWorld;
    double wall = WallSeconds();
    if (!game.Travel(next)) return Failure(game, "a world did not open");
    // The clock stops before the second of settling below, which belongs to the memory readings
    // alone.
    wall = WallSeconds() - wall;
    game.Wait(1);
    // Bytes malloc has handed out and not got back. The resident size also holds freed pages the
    // allocator keeps, so the two together tell live growth from retained memory.
    double heap = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
    return Figure("wall", wall) + Figure("rss_mb", ResidentMegabytes()) + Figure("heap_mb", heap) + Outcome(game);
  });
}

}  // namespace

// The exit code is 0 after "quit" or a closed link, 1 when a scenario fails and 2 for an unknown
// kind.
int RunSession(const std::vector<std::string>& arguments) {
  Answers answers;
  std::string kind = arguments.empty() ? "" : arguments[0];
  std::string argument = arguments.size() > 1 ? arguments[1] : "";
  if (kind == "start") return Start(answers, argument == "drawn");
  if (kind == "enter") return Enter(answers);
  if (kind == "frame") return Frame(answers, argument);
  if (kind == "memory") return Memory(answers, argument == "drawn");
  if (kind == "worlds") return Worlds(answers);
  answers.Send("error unknown session " + kind);
  return 2;
}

}  // namespace bench
