// The character-list load when the server goes between the list and the heroes' records, against a server process
// of the test's own that it pauses and ends by its id.
#include <atomic>
#include <chrono>

#include "tests/game/support/cloud_game_test.hpp"
#include "tests/services/service_fixtures.hpp"

namespace {

namespace st = services::testing;

class CharacterListLoad : public CloudGameTest {
 protected:
  void SetUp() override {
    server = std::make_unique<st::ServerProcess>(std::vector<std::string>{"--store", store.Path() + "/cloud.db"});
    ASSERT_FALSE(server->Url().empty()) << server->Log();
    CloudLink::serverUrl = server->Url();
    CloudGameTest::SetUp();
  }
  void TearDown() override {
    CloudGameTest::TearDown();
    server.reset();
  }

  st::TempFolder store;
  std::unique_ptr<st::ServerProcess> server;
};

TEST_F(CharacterListLoad, AHeroThatCannotBeReadEndsTheLoadInsteadOfStartingItAgain) {
  std::atomic<bool> created = false;
  cloud->CreateCharacter(engine::text::NewGuid(), "Ann", "wrap", std::vector<std::string>(19, "-1"), {}, {}, 1, {},
                         [&created] { created = true; });
  ASSERT_TRUE(RunUntil([&] { return created.load(); }));

  int completions = 0;
  cloud->UploadCharList([&completions] { ++completions; });
  // The list arrives while no frame runs, so the heroes' reads wait for the next one; the server stops before it.
  // Answers come in the order they were asked: once a read asked after the list is answered and the client has run
  // what its answers call, the list is in, however long a busy machine took.
  ASSERT_TRUE(st::GetNow(CloudLink::Tree()->Root().Child("vr")).result.Succeeded());
  CloudLink::Tree()->Drain();
  server->Pause();
  RunFrames(1);
  ASSERT_TRUE(cloud->callbackRequiredCheckSum) << "the list arrived and the heroes were asked for";
  server->Kill();
  ASSERT_TRUE(RunUntil([&] { return Refusals() > 0; }, std::chrono::seconds(15)));
  int failed = Refusals();
  // Well past the load's time limit: a load that started again would fail again.
  for (int second = 0; second < 12; ++second) RunFrames(50);
  RunUntil([] { return false; }, std::chrono::seconds(1));
  EXPECT_FALSE(cloud->callbackRequiredCheckSum);
  EXPECT_NE(cloud->checkSumUploadedCharacters, 99) << "no list was asked for again";
  EXPECT_EQ(completions, 0) << "no roster is handed on";
  EXPECT_EQ(Refusals(), failed) << "the load ended with its failure";
}

}  // namespace
