// tarnmain-bench: how fast the real game runs on the real content, on this machine.
//
//   Crowd/N        CPU time of one 0.02 s step and frame, nothing drawn, with N mobs fighting in view
//   Save           main-thread cost of one mob's death (the blow and the frame after it) with seven characters of
//                  200 items each in the stored account
//   Frame/hub      a drawn frame with the HUD at 1280x720 in the keep; Frame/fight the same in the largest world
//                  with a fight in view; on whatever GL driver there is (here the CPU rasteriser)
//   Start          process start to the login window
//   EnterWorld     loading the largest world, entered from the lobby
//   Memory/MODE    peak resident size in the largest world, nothing drawn or drawn
//   WorldChanges   resident size after the second and after the twentieth world change
//
// Crowd and Save play in this process, headless; the others each in a process of their own (see SessionLink), so
// this process's CPU column means nothing for them: their Time column and counters are the figures. As the library
// would judge their iteration counts by this process's CPU time, they run a fixed number of times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/allocation_count.hpp"
#include "bench/game/game_driver.hpp"
#include "bench/game/game_session.hpp"
#include "bench/game/session_link.hpp"
#include "engine/host/huge_pages.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/world/ai/ai_entity.hpp"

namespace bench {
namespace {

/// Seconds a session may take to set itself up, and to answer one request.
constexpr double kSetupSeconds = 300, kAnswerSeconds = 120;
/// Mobs die by this blow.
constexpr int kDeadlyBlow = 100000000;
/// At most this many allocations in the median frame of a steady fight, in a run of at least so many frames (the
/// library's shorter runs, and a run of 200 mobs of two seconds, start while the pools of effects still fill).
constexpr std::uint64_t kSteadyFrameAllocations = 4;
constexpr std::int64_t kSteadyFrames = 400;

// The headless game of this process, set up on first use: in the largest world with the large account.
std::unique_ptr<Game> headless;
std::string headlessError;
std::unique_ptr<Crowd> crowd;
int crowdSize = 0;

Game* Headless() {
  if (headless || !headlessError.empty()) return headless.get();
  headless = std::make_unique<Game>(false);
  // The set-up's waits let the data being read come in before each frame: the loading lasts as many frames in every
  // run, so the crowd spawns at the same clock with the same draws behind it and plays the same fight in every
  // process (where the frames real time let pass made each run's fight its own, and its cost with it).
  headless->SetReadsFirst(true);
  if (!headless->Opened())
    headlessError = headless->OpenError();
  else if (!headless->ReachLobby(PrepareLargeAccount) || !headless->EnterWorld(kLargestWorld))
    headlessError = "the largest world did not open" +
                    (headless->Errors() ? " (first error: " + headless->FirstError() + ")" : std::string());
  if (!headlessError.empty()) headless.reset();
  return headless.get();
}

/// Steps of fighting before a crowd is timed: for the first half minute the rows walk to their foes and change them
/// as blows land (at 200 mobs most of the crowd walks for the first ten seconds); after it, the crowd fights where
/// it stands and a step's cost holds.
constexpr int kSettleSteps = 1500;

/// The crowd of `size` mobs in the headless game, after `kSettleSteps` steps of fighting.
void SetCrowd(Game& game, int size) {
  if (size == crowdSize && crowd) return;
  crowd.reset();
  crowdSize = size;
  if (size == 0) return;
  crowd = std::make_unique<Crowd>(size);
  crowd->Spawn();
  for (int i = 0; i < kSettleSteps; ++i) {
    game.Step(kStep);
    if (i % 10 == 0) crowd->Keep();
  }
}

void AddErrors(benchmark::State& state, int errors) {
  state.counters["errors"] = errors;
  if (errors) state.SkipWithError("the game logged errors (see the first above)");
}

void CrowdBenchmark(benchmark::State& state, int size) {
  Game* game = Headless();
  if (!game) return state.SkipWithError(headlessError.c_str());
  SetCrowd(*game, size);
  FrameAllocations allocated;
  for (auto _ : state) {
    allocated.Count([game] { game->Step(kStep); });
    if (allocated.Frames() % 10 == 0) {
      state.PauseTiming();
      crowd->Keep();
      state.ResumeTiming();
    }
  }
  state.counters["allocations_per_frame"] = allocated.CountPerFrame();
  state.counters["allocated_bytes_per_frame"] = allocated.BytesPerFrame();
  state.counters["allocations_median_frame"] = static_cast<double>(allocated.MedianFrame());
  state.counters["mobs_alive"] = crowd->Alive();
  state.counters["mobs_fighting"] = crowd->Fighting();
  AddErrors(state, game->Errors());
  if (allocated.Frames() >= kSteadyFrames && allocated.MedianFrame() > kSteadyFrameAllocations)
    state.SkipWithError(("a steady fight's median frame allocates " + std::to_string(allocated.MedianFrame()) +
                         " times in " + std::to_string(allocated.Frames()) + " frames, more than a handful")
                            .c_str());
}

void SaveBenchmark(benchmark::State& state) {
  Game* game = Headless();
  if (!game) return state.SkipWithError(headlessError.c_str());
  SetCrowd(*game, 0);
  auto* registry = EntityManager::Current();
  double baseline = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* hero = Game::Hero();
    engine::Vec3 at = hero->MovementComponent->CurrentPosition() + engine::Vec3(2, 0.5f, 2);
    auto* mob = registry->CreateNPC<AIEntity>("Bandit", 1, true, true, at, engine::Vec3(0), true, false);
    if (!mob) return state.SkipWithError("no mob to kill");
    std::string guid = mob->InfoComponent->GUID;
    for (int i = 0; i < 20; ++i) game->Step(kFrame);
    double cpu = ThreadSeconds();
    game->Step(kFrame);
    baseline += ThreadSeconds() - cpu;
    state.ResumeTiming();
    registry->SetDamage(guid, PlayerEntity::MainCharacterGUID(), kDeadlyBlow, 0,
                        mob->MovementComponent->CurrentPosition(), false);
    game->Step(kFrame);
    state.PauseTiming();
    for (int i = 0; i < 10; ++i) game->Step(kFrame);
    registry->RemoveControlledEntity(guid);
    state.ResumeTiming();
  }
  // What one write of the whole account record costs, for comparing with a death's cost.
  double write = ThreadSeconds();
  PlayerEntity::SavePlayerLocalData();
  write = ThreadSeconds() - write;
  state.counters["account_write_ms"] = 1000 * write;
  // What the periodic store of the hero's position asks of the allocator: a changed position, then a store.
  PlayerEntity::Position(PlayerEntity::MainCharacterGUID(), 1, PlayerSaveHandler::PositionText(1, 2, 3));
  Allocations before = ThreadAllocations();
  PlayerEntity::SavePlayerLocalData();
  state.counters["position_store_allocations"] = static_cast<double>(ThreadAllocations().count - before.count);
  state.counters["frame_without_death_ms"] = 1000 * baseline / static_cast<double>(state.iterations());
  state.counters["stored_items"] = static_cast<double>(StoredItems());
  state.counters["characters"] = PlayerEntity::AccData ? PlayerEntity::AccData->CharacterSlots.size() : 0;
  AddErrors(state, game->Errors());
}

/// The headless game's hero carrying `size` items (of the stored kind, each its own entry), his inventory window
/// opened once and closed again, as a player looks into it; each iteration is one frame of 1/60 s. Counters: the
/// main thread's allocations per frame and the objects in the scenes.
void InventoryBenchmark(benchmark::State& state, int size) {
  Game* game = Headless();
  if (!game) return state.SkipWithError(headlessError.c_str());
  SetCrowd(*game, 0);
  SetCarried(size);
  if (!OpenAndCloseInventory(*game)) return state.SkipWithError("the inventory window did not open");
  game->Wait(1);
  FrameAllocations allocated;
  for (auto _ : state) allocated.Count([game] { game->Step(kFrame); });
  state.counters["allocations_per_frame"] = allocated.CountPerFrame();
  state.counters["carried_items"] = static_cast<double>(Carried());
  state.counters["scene_objects"] = static_cast<double>(SceneObjects());
  AddErrors(state, game->Errors());
}

/// The one child session kept between calls of a benchmark (the library calls it more than once).
std::unique_ptr<SessionLink> session;
std::vector<std::string> sessionArguments;

SessionLink& Session(const std::vector<std::string>& arguments) {
  if (!session || arguments != sessionArguments || !session->Good()) {
    session.reset();
    sessionArguments = arguments;
    session = std::make_unique<SessionLink>(arguments, kSetupSeconds);
  }
  return *session;
}

void FrameBenchmark(benchmark::State& state, const char* where) {
  SessionLink& link = Session({"frame", where});
  if (!link.Good()) return state.SkipWithError(link.Error().c_str());
  Figures sum;
  double drawCalls = 0, errors = 0;
  for (auto _ : state) {
    auto figures = link.Ask("measure", kAnswerSeconds);
    if (!figures) return state.SkipWithError(link.Error().c_str());
    for (auto& [name, value] : *figures) sum[name] += value;
    drawCalls = std::max(drawCalls, (*figures)["draw_calls"]);
    errors = (*figures)["errors"];
  }
  double each = 1.0 / static_cast<double>(state.iterations());
  state.counters["main_cpu_ms"] = 1000 * sum["main_cpu"] * each;
  state.counters["process_cpu_ms"] = 1000 * sum["process_cpu"] * each;
  state.counters["draw_calls_max"] = drawCalls;
  state.counters["draw_calls"] = sum["draw_calls"] * each;
  state.counters["world_draw_calls"] = sum["world_draw_calls"] * each;
  state.counters["shadow_draw_calls"] = sum["shadow_draw_calls"] * each;
  state.counters["shadow_casters"] = sum["shadow_casters"] * each;
  state.counters["triangles"] = sum["triangles"] * each;
  state.counters["allocations_per_frame"] = sum["allocations"] * each;
  state.counters["mobs_fighting"] = sum["fighting"] * each;
  AddErrors(state, static_cast<int>(errors));
}

void StartBenchmark(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    SessionLink link({"start", "drawn"}, kSetupSeconds);
    if (!link.Good()) return state.SkipWithError(link.Error().c_str());
    state.PauseTiming();
    cpu += link.Setup().at("process_cpu");
    if (link.Setup().at("errors") > 0) return state.SkipWithError("the game logged errors (see bench-logs/start.log)");
    state.ResumeTiming();
  }
  state.counters["process_cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
}

void EnterWorldBenchmark(benchmark::State& state) {
  // Each entry is a first one, in a session of its own that waits in the lobby.
  Figures sum;
  for (auto _ : state) {
    state.PauseTiming();
    auto link = std::make_unique<SessionLink>(std::vector<std::string>{"enter"}, kSetupSeconds);
    if (!link->Good()) return state.SkipWithError(link->Error().c_str());
    state.ResumeTiming();
    auto figures = link->Ask("measure", kAnswerSeconds);
    state.PauseTiming();
    if (!figures) return state.SkipWithError(link->Error().c_str());
    for (auto& [name, value] : *figures) sum[name] += value;
    link.reset();
    state.ResumeTiming();
  }
  double each = 1.0 / static_cast<double>(state.iterations());
  state.counters["main_cpu_ms"] = 1000 * sum["main_cpu"] * each;
  state.counters["process_cpu_ms"] = 1000 * sum["process_cpu"] * each;
  AddErrors(state, static_cast<int>(sum["errors"]));
}

void MemoryBenchmark(benchmark::State& state, const char* mode) {
  Figures figures;
  for (auto _ : state) {
    SessionLink link({"memory", mode}, kSetupSeconds);
    if (!link.Good()) return state.SkipWithError(link.Error().c_str());
    figures = link.Setup();
  }
  state.counters["peak_rss_mb"] = figures["peak_rss_mb"];
  state.counters["rss_mb"] = figures["rss_mb"];
  AddErrors(state, static_cast<int>(figures["errors"]));
}

void WorldChangesBenchmark(benchmark::State& state) {
  constexpr int kChanges = 20;
  // Each run is a fresh process; the figures are means over the runs, the growth also at its largest.
  Figures sum;
  double largestGrowth = -1e9, errors = 0;
  for (auto _ : state) {
    SessionLink link({"worlds"}, kSetupSeconds);
    if (!link.Good()) return state.SkipWithError(link.Error().c_str());
    std::vector<Figures> changes;
    for (int i = 0; i < kChanges; ++i) {
      auto figures = link.Ask("measure", kAnswerSeconds);
      if (!figures) return state.SkipWithError(link.Error().c_str());
      changes.push_back(*figures);
      errors = std::max(errors, (*figures)["errors"]);
    }
    Figures& second = changes[1];
    Figures& last = changes.back();
    sum["rss_after_2nd_mb"] += second["rss_mb"];
    sum["rss_after_20th_mb"] += last["rss_mb"];
    sum["heap_after_2nd_mb"] += second["heap_mb"];
    sum["heap_after_20th_mb"] += last["heap_mb"];
    largestGrowth = std::max(largestGrowth, last["rss_mb"] - second["rss_mb"]);
  }
  double each = 1.0 / static_cast<double>(state.iterations());
  for (auto& [name, value] : sum) state.counters[name] = value * each;
  state.counters["rss_growth_mb"] = (sum["rss_after_20th_mb"] - sum["rss_after_2nd_mb"]) * each;
  state.counters["heap_growth_mb"] = (sum["heap_after_20th_mb"] - sum["heap_after_2nd_mb"]) * each;
  state.counters["rss_growth_largest_mb"] = largestGrowth;
  AddErrors(state, static_cast<int>(errors));
}

void Register() {
  using benchmark::kMillisecond;
  for (int size : {50, 200})
    benchmark::RegisterBenchmark(("Crowd/" + std::to_string(size)).c_str(), CrowdBenchmark, size)->Unit(kMillisecond);
  benchmark::RegisterBenchmark("Frame/hub", FrameBenchmark, "hub")->Unit(kMillisecond);
  benchmark::RegisterBenchmark("Frame/fight", FrameBenchmark, "fight")->Unit(kMillisecond);
  benchmark::RegisterBenchmark("Start", StartBenchmark)->Unit(kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("EnterWorld", EnterWorldBenchmark)->Unit(kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("Save", SaveBenchmark)->Unit(kMillisecond);
  for (int size : {50, 600})
    benchmark::RegisterBenchmark(("Inventory/" + std::to_string(size)).c_str(), InventoryBenchmark, size)
        ->Unit(kMillisecond);
  benchmark::RegisterBenchmark("Memory/headless", MemoryBenchmark, "headless")->Unit(kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Memory/drawn", MemoryBenchmark, "drawn")->Unit(kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("WorldChanges", WorldChangesBenchmark)->Unit(kMillisecond)->Iterations(3);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  engine::AskForHugePages(argv);
  if (argc > 1 && std::string(argv[1]) == "--session")
    return bench::RunSession(std::vector<std::string>(argv + 2, argv + argc));
  bench::Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::session.reset();
  bench::crowd.reset();
  bench::headless.reset();
  return 0;
}
