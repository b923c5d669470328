// The server program as an operator runs it, and the embedded form a game starts in its own process.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "service_fixtures.hpp"
#include "services/identity/login_service.hpp"
#include "services/server/server.hpp"
#include "services/tree/tree_client.hpp"

namespace services::testing {
namespace {

/// A plain HTTP GET on loopback; gives the whole answer.
std::string HttpGet(uint16_t port, const std::string& target) {
  // Returns an empty string when no connection can be made, so callers that search the answer for
  // a status simply do not find it.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return {};
  }
  timeval limit{5, 0};
  // Without a limit on receiving, a server that accepts but never answers would hold the test
  // forever. With it, read fails after 5 s and the loop below ends with what has arrived.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  // Asking for the connection to be closed lets the read loop use the end of the stream as the end
  // of the answer, with no need to parse a length.
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
  (void)!write(fd, request.data(), request.size());
  std::string answer;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) answer.append(buffer, got);
  close(fd);
  return answer;
}

TEST(ServerProgram, AnswersHealthAndStopsCleanlyOnTerm) {
  TempFolder folder;
  ServerProcess server({"--store", folder.Path() + "/s.db", "--room-code", "SECRET1"});
  ASSERT_FALSE(server.Url().empty()) << server.Log();
  // rfind with position 0 can match only at the start, so this is a prefix test; the port after
  // the colon is left open.
  EXPECT_EQ(server.Url().rfind("ws://127.0.0.1:", 0), 0u);
  std::string health = HttpGet(server.Port(), "/health");
  EXPECT_NE(health.find("200 OK"), std::string::npos) << health;
  EXPECT_NE(health.find("\"status\":\"ok\""), std::string::npos) << health;
  EXPECT_NE(HttpGet(server.Port(), "/elsewhere").find("404"), std::string::npos);
  // The log is read after this call, when the program has ended, so its last line is included.
  // Exit status 0 tells an orderly stop from a death by the signal.
  EXPECT_EQ(server.Terminate(), 0) << server.Log();
  std::string log = server.Log();
  EXPECT_NE(log.find("stopped"), std::string::npos) << log;
  EXPECT_EQ(log.find("SECRET1"), std::string::npos) << "the log holds no secret";
}

TEST(ServerProgram, TakesItsSettingsFromTheEnvironmentToo) {
  TempFolder folder;
  setenv("TARNMAIN_STORE", (folder.Path() + "/env.db").c_str(), 1);
  setenv("TARNMAIN_REQUIRED_VERSION", "2353", 1);
  // The empty argument list leaves the environment as the only source for the store and the
  // version. The child process inherits the variables when it starts.
  ServerProcess server({});
  // Both variables are removed before the first assertion. A fatal failure returns at once and
  // would otherwise leave them set for later tests in this process.
  unsetenv("TARNMAIN_STORE");
  unsetenv("TARNMAIN_REQUIRED_VERSION");
  ASSERT_FALSE(server.Url().empty()) << server.Log();
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/env.db"));
  tree::TreeClientOptions options;
  options.server_url = server.Url();
  tree::TreeClient client(options);
  client.GoOnline();
  // The server publishes its required version under "vr", so reading it back shows that the
  // variable was taken over.
  EXPECT_EQ(GetNow(client.Root().Child("vr")).snapshot.Text(), "2353");
}

TEST(ServerProgram, RefusesToListenOffLoopbackWithoutTls) {
  TempFolder folder;
  ServerProcess server({"--store", folder.Path() + "/s.db", "--listen", "0.0.0.0:0"});
  EXPECT_TRUE(server.Url().empty());
  EXPECT_NE(server.Log().find("needs a TLS certificate"), std::string::npos) << server.Log();
}

TEST(ServerProgram, ServesTlsThatTheClientVerifies) {
  TempFolder folder;
  std::string cert = folder.Path() + "/cert.pem", key = folder.Path() + "/key.pem";
  std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
      "subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "the openssl program cannot make a test certificate";
  ServerProcess server({"--store", folder.Path() + "/s.db", "--tls-cert", cert, "--tls-key", key});
  ASSERT_EQ(server.Url().rfind("wss://127.0.0.1:", 0), 0u) << server.Log();

  tree::TreeClientOptions trusting;
  trusting.server_url = server.Url();
  // The certificate is self-signed, so it serves as its own authority: trusting this file is
  // enough to verify the server.
  trusting.ca_file = cert;
  tree::TreeClient client(trusting);
  client.GoOnline();
  auto version = GetNow(client.Root().Child("vr"));
  ASSERT_TRUE(version.result.Succeeded()) << version.result.error;
  EXPECT_EQ(version.snapshot.Text(), "2404");

  tree::TreeClientOptions doubting;
  doubting.server_url = server.Url();
  // Bounds the wait for a request that cannot succeed, since this client has not been given the
  // certificate.
  doubting.request_timeout = std::chrono::milliseconds(3000);
  tree::TreeClient stranger(doubting);
  stranger.GoOnline();
  EXPECT_FALSE(GetNow(stranger.Root().Child("vr")).result.Succeeded()) << "an unknown certificate is refused";
}

TEST(EmbeddedServer, RunsInProcessWithItsStoreInTheDataFolder) {
  TempFolder folder;
  std::vector<std::string> lines;
  auto options = server::ServerOptions::Embedded(folder.Path());
  // Differs from the 2404 that a server without this setting reports in the TLS test, so reading
  // 2353 proves that the option was used.
  options.required_version = 2353;
  // The server's threads write its lines as the test reads them.
  std::mutex written;
  // The function holds references to lines and written. Both are declared before the server and so
  // are destroyed after it, which keeps late lines from its threads valid.
  options.log = [&lines, &written](const std::string& line) {
    std::lock_guard lock(written);
    lines.push_back(line);
  };
  std::string error;
  auto embedded = server::Server::Start(options, &error);
  ASSERT_TRUE(embedded) << error;
  EXPECT_EQ(embedded->Url().rfind("ws://127.0.0.1:", 0), 0u);
  auto told = [&lines, &written](const std::string& what) {
    std::lock_guard lock(written);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(what) != std::string::npos; });
  };
  // The store is told as an absolute path, so the expected text is made absolute too.
  EXPECT_TRUE(told(embedded->Url() + " with the sqlite store " +
                   std::filesystem::absolute(folder.Path() + "/server.db").string()))
      << "it tells its address and its store";
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/server.db"));

  {
    // The client lives only inside this block; its destruction at the end is what makes the server
    // report that a game left.
    tree::TreeClientOptions client_options;
    client_options.server_url = embedded->Url();
    tree::TreeClient client(client_options);
    client.GoOnline();
    EXPECT_EQ(GetNow(client.Root().Child("vr")).snapshot.Text(), "2353");
    EXPECT_TRUE(told("a game connected to the data tree")) << "it tells of a game that reached it";
  }
  // The server notices the departure on its own threads, so the line may come late. The loop waits
  // at most 200 times 10 ms, about 2 s, and the check after it decides.
  for (int waited = 0; waited < 200 && !told("a game left the data tree"); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(told("a game left the data tree")) << "and of one that left";
  embedded->Stop();
  // Stopping a stopped server has to be harmless. The object itself is still alive when the next
  // server starts, so Stop alone must have given up the store.
  embedded->Stop();

  // A second start on the same folder finds what the first stored.
  auto again = server::Server::Start(server::ServerOptions::Embedded(folder.Path()), &error);
  ASSERT_TRUE(again) << error;
}

TEST(DeviceKey, IsKeptInAFileOnlyTheUserReads) {
  TempFolder folder;
  std::string error;
  auto first = identity::Credentials::LoadOrCreate(folder.Path(), &error);
  ASSERT_TRUE(first) << error;
  auto status = std::filesystem::status(folder.Path() + "/device.key");
  // The mask leaves just the permission bits, and equality rules out any access for group or
  // others as well as the execute bit.
  EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto second = identity::Credentials::LoadOrCreate(folder.Path(), &error);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->DeviceKey(), second->DeviceKey());
  EXPECT_EQ(first->DeviceKey().size(), 64u);
  // The temporary stream replaces the old content and is closed at the end of this statement, so
  // the next load reads the damaged file.
  std::ofstream(folder.Path() + "/device.key") << "garbage\n";
  EXPECT_FALSE(identity::Credentials::LoadOrCreate(folder.Path(), &error)) << "a damaged key is not replaced silently";
}

TEST(IdentityStandIn, AnswersOnlyInPollWithItsConfiguredId) {
  identity::StandInLoginService login("GPC", "g-4411");
  std::vector<std::string> heard;
  // Asked before Initialize, so it has to fail, but its answer also waits for Poll. The word
  // "early" tells it apart from the second login.
  login.LogIn([&](const identity::LoginResult& result) { heard.push_back("early " + result.error); });
  login.Initialize([&](bool ready) { heard.push_back(ready ? "ready" : "not ready"); });
  login.LogIn([&](const identity::LoginResult& result) { heard.push_back("in " + result.user_id); });
  std::optional<identity::Picture> picture;
  login.RequestPicture([&](std::optional<identity::Picture> got) { picture = std::move(got); });
  EXPECT_TRUE(heard.empty()) << "no callback runs inside the call";
  login.Poll();
  // Answers come in the order of the requests. The second login succeeds although "ready" had not
  // been reported yet when it was asked for.
  EXPECT_EQ(heard, (std::vector<std::string>{"early not initialized", "ready", "in g-4411"}));
  EXPECT_TRUE(login.IsLoggedIn());
  EXPECT_EQ(login.UserId(), "g-4411");
  ASSERT_TRUE(login.Proof());
  EXPECT_EQ(login.Proof()->provider, "GPC");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 128);
  EXPECT_EQ(picture->height, 128);
  // Four bytes for each pixel: 128 * 128 * 4 = 65536.
  EXPECT_EQ(picture->rgba.size(), 128u * 128u * 4u);

  login.LogOut();
  EXPECT_FALSE(login.Proof()) << "a signed-out service proves nothing";
  EXPECT_EQ(login.UserId(), "");

  identity::StandInLoginService unset("FB", "");
  identity::LoginResult result;
  // An empty function is passed as the callback, so Poll must cope with a request that has nobody
  // to tell.
  unset.Initialize({});
  unset.LogIn([&](const identity::LoginResult& got) { result = got; });
  unset.Poll();
  EXPECT_FALSE(result.Succeeded());
  EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace services::testing
