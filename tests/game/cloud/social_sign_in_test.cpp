// The social sign-in through the login-service interface, on its development stand-in.
#include "engine/render/texture.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/cloud/fire_base_processor.hpp"
#include "game/cloud/user_authorization.hpp"
#include "services/identity/login_service.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

/// What the sign-in reported, in order.
struct Reports {
  std::vector<std::string> lines;
  std::shared_ptr<engine::Image> picture;
};

class SocialSignIn : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The services are polled by the database client's frame step.
    host = FireBaseProcessor::Current();
  }
  void TearDown() override {
    CloudLink::Shutdown();
    GameTest::TearDown();
  }

  void ConnectFb(Reports& reports) {
    UserAuthorization::ConnectFb([&reports](bool ok) { reports.lines.push_back(ok ? "connected" : "not connected"); },
                                 [&reports](bool ok) { reports.lines.push_back(ok ? "authorized" : "refused"); },
                                 [&reports](std::shared_ptr<engine::Image> picture) { reports.picture = picture; },
                                 *host);
  }

  FireBaseProcessor* host = nullptr;
};

TEST_F(SocialSignIn, FacebookSignsInKeepsTheIdAndDeliversTheSquarePicture) {
  CloudLink::standInLoginId = "fb-7";
  Reports reports;
  ConnectFb(reports);
  EXPECT_TRUE(reports.lines.empty()) << "nothing is reported inside the call";
  RunFrames(5);
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"connected", "authorized"}));
  EXPECT_EQ(UserAuthorization::FBLinkerID, "fb-7");
  ASSERT_TRUE(reports.picture);
  EXPECT_EQ(reports.picture->width, 128);
  EXPECT_EQ(reports.picture->height, 128);
  auto drawn = services::identity::StandInLoginService::DrawPicture("fb-7");
  EXPECT_EQ(std::vector<std::uint8_t>(drawn.rgba.begin(), drawn.rgba.begin() + 128 * 4),
            std::vector<std::uint8_t>(reports.picture->rgba.begin(), reports.picture->rgba.begin() + 128 * 4))
      << "the picture keeps its way up";

  // Up and signed in already: a second start reports within the call, with the id of the signed-in user.
  Reports again;
  UserAuthorization::FBLinkerID.clear();
  ConnectFb(again);
  EXPECT_EQ(again.lines, (std::vector<std::string>{"connected", "authorized"}));
  EXPECT_EQ(UserAuthorization::FBLinkerID, "fb-7");
}

TEST_F(SocialSignIn, ADroppedConnectionHearsNothingMoreAndKeepsNoId) {
  CloudLink::standInLoginId = "fb-8";
  Reports reports;
  ConnectFb(reports);
  RunFrames(1);
  UserAuthorization::FBDropConnect(*host);
  RunFrames(5);
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"connected"}));
  EXPECT_EQ(UserAuthorization::FBLinkerID, "");
  EXPECT_FALSE(reports.picture);
}

TEST_F(SocialSignIn, PlayGamesTakesThePlayerIdAndSignsOutOnRequest) {
  CloudLink::standInLoginId = "gpc-9";
  std::vector<std::string> lines;
  UserAuthorization::ConnectGPC([&lines](bool ok) { lines.push_back(ok ? "connected" : "not connected"); },
                                [&lines](bool ok) { lines.push_back(ok ? "authorized" : "refused"); }, *host);
  EXPECT_TRUE(UserAuthorization::wantConnect);
  RunFrames(5);
  // The id routine runs to its first wait as it starts, before the connection is told.
  EXPECT_EQ(lines, (std::vector<std::string>{"authorized", "connected"}));
  EXPECT_EQ(UserAuthorization::gettedGPCId, "gpc-9");
  UserAuthorization::GPCLogout();
  EXPECT_FALSE(UserAuthorization::wantConnect);
  EXPECT_FALSE(CloudLink::Login("GPC").IsLoggedIn());
}

TEST_F(SocialSignIn, WithoutAConfiguredIdTheSignInFailsAndTellsSo) {
  // Another server than the game's own: the stand-in has no id to sign in with.
  CloudLink::serverUrl = "ws://127.0.0.1:9";
  CloudLink::standInLoginId.clear();
  Reports reports;
  ConnectFb(reports);
  RunFrames(5);
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"connected", "refused"}));
  std::vector<std::string> lines;
  UserAuthorization::ConnectGPC([&lines](bool ok) { lines.push_back(ok ? "connected" : "not connected"); },
                                [&lines](bool ok) { lines.push_back(ok ? "authorized" : "refused"); }, *host);
  RunFrames(5);
  EXPECT_EQ(lines, (std::vector<std::string>{"not connected"})) << "a failed authentication is told as not connected";
}

}  // namespace
