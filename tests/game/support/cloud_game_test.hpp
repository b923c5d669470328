#pragma once
// A clean game whose database client is online and signed in to a fresh account: on the game's own server, or on
// the one `CloudLink::serverUrl` names when it is set before SetUp.
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/text.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/fire_base_processor.hpp"
#include "game/cloud/user_authorization.hpp"
#include "tests/game/support/game_fixture.hpp"

class CloudGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Warning || !engine::text::StartsWith(line, "cloud request")) return;
      std::lock_guard guard(lock);
      ++refusals;
    });
    cloud = FireBaseProcessor::Current();
    bool ready = false;
    cloud->StartRoutine(cloud->Init([&ready] { ready = true; }));
    ASSERT_TRUE(RunUntil([&] { return ready; })) << "the server came up";
    UserAuthorization::CurrentGUID = engine::text::NewGuid();
    bool registered = false;
    cloud->StartWithCheckOfReg([&registered] { registered = true; });
    ASSERT_TRUE(RunUntil([&] { return registered; }));
  }

  void TearDown() override {
    CloudLink::Shutdown();
    engine::Log::SetListener(nullptr);
    GameTest::TearDown();
  }

  /// Runs frames until `done` holds, giving the server real time; false after `limit`.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  /// How many requests failed or were refused so far (each logs one warning).
  int Refusals() {
    std::lock_guard guard(lock);
    return refusals;
  }

  FireBaseProcessor* cloud = nullptr;

 private:
  std::mutex lock;
  int refusals = 0;
};
