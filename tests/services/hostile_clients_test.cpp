// Clients that break the rules, spoken to the real server over a plain socket: malformed frames and messages, a
// client that stops reading its answers, and one that asks for too many subscriptions. None of them may harm the
// server or any other client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "service_fixtures.hpp"
#include "services/tree/tree_client.hpp"

namespace services::testing {
namespace {

using nlohmann::json;

/// One WebSocket, spoken by hand, so that it can send what no client of ours would.
class RawSocket {
 public:
  /// Connects to the server on loopback; a small receive buffer when `receive_buffer` is set, so that what the
  /// client does not read piles up on the server rather than in this machine's socket buffers.
  explicit RawSocket(uint16_t port, int receive_buffer = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      Close();
      return;
    }
    std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!WriteAll(request)) {
      Close();
      return;
    }
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
      char c;
      if (!ReadExactly(&c, 1, std::chrono::seconds(5))) {
        Close();
        return;
      }
      head += c;
    }
    upgraded_ = head.rfind("HTTP/1.1 101", 0) == 0;
  }
  ~RawSocket() { Close(); }

  bool Upgraded() const { return fd_ >= 0 && upgraded_; }

  /// Sends one frame, masked as a client must unless `masked` is false.
  bool SendFrame(uint8_t opcode, const std::string& payload, bool masked = true, bool final = true) {
    std::string frame(1, static_cast<char>((final ? 0x80 : 0) | opcode));
    uint8_t mask_bit = masked ? 0x80 : 0;
    if (payload.size() < 126) {
      frame += static_cast<char>(mask_bit | payload.size());
    } else if (payload.size() < 65536) {
      frame += static_cast<char>(mask_bit | 126);
      frame += static_cast<char>(payload.size() >> 8);
      frame += static_cast<char>(payload.size() & 0xff);
    } else {
      frame += static_cast<char>(mask_bit | 127);
      for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((payload.size() >> shift) & 0xff);
    }
    // A mask of zeros leaves the payload as it is.
    if (masked) frame += std::string(4, '\0');
    return WriteAll(frame + payload);
  }
  bool SendText(const std::string& text) { return SendFrame(0x1, text); }

  /// The next text message, or none when the server closed the connection or `limit` passed.
  std::optional<std::string> Next(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    while (true) {
      uint8_t head[2];
      if (!ReadExactly(head, 2, limit)) return std::nullopt;
      // A frame has begun: its end is awaited however long it takes to come.
      limit = std::chrono::seconds(5);
      uint64_t length = head[1] & 0x7f;
      if (length >= 126) {
        uint8_t extended[8];
        int bytes = length == 126 ? 2 : 8;
        if (!ReadExactly(extended, bytes, limit)) return std::nullopt;
        length = 0;
        for (int i = 0; i < bytes; ++i) length = length << 8 | extended[i];
      }
      std::string payload(length, '\0');
      if (length && !ReadExactly(payload.data(), length, limit)) return std::nullopt;
      uint8_t opcode = head[0] & 0x0f;
      if (opcode == 0x8) {
        ended_ = true;
        return std::nullopt;
      }
      if (opcode == 0x1) return payload;
    }
  }
  /// The next answer that carries `id`.
  std::optional<json> Answer(int64_t id) {
    while (auto text = Next()) {
      json message = json::parse(*text, nullptr, false);
      if (message.is_object() && message.value("id", int64_t{-1}) == id) return message;
    }
    return std::nullopt;
  }
  /// True once the server has closed the connection or begun to (within `limit`), dropping what came before.
  bool ClosedByServer(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    ended_ = false;
    while (!ended_ && std::chrono::steady_clock::now() < deadline) Next(std::chrono::milliseconds(200));
    return ended_;
  }

 private:
  bool WriteAll(const std::string& bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
      ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
  }
  bool ReadExactly(void* into, size_t size, std::chrono::milliseconds limit) {
    auto* at = static_cast<char*>(into);
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (fd_ >= 0 && size > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd wait{fd_, POLLIN, 0};
      if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
      ssize_t got = recv(fd_, at, size, 0);
      if (got <= 0) {
        ended_ = true;
        return false;
      }
      at += got;
      size -= static_cast<size_t>(got);
    }
    return fd_ >= 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  bool upgraded_ = false;
  /// The server closed the connection or sent its closing frame.
  bool ended_ = false;
};

constexpr char kRoomCode[] = "K7Q2ZX";

/// 64 hexadecimal digits.
std::string DeviceKey(char digit) { return std::string(64, digit); }

class HostileClients : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--store", folder_.Path() + "/tree.db", "--room-code", kRoomCode});
    ASSERT_FALSE(server_->Url().empty()) << server_->Log();
  }

  /// A greeted tree connection of the device with that key.
  std::unique_ptr<RawSocket> TreeSocket(const std::string& key, int receive_buffer = 0) {
    auto raw = std::make_unique<RawSocket>(server_->Port(), receive_buffer);
    EXPECT_TRUE(raw->Upgraded());
    raw->SendText(json{{"op", "hello"}, {"service", "tree"}, {"version", "2404"}, {"device", key}}.dump());
    auto welcome = raw->Next();
    EXPECT_TRUE(welcome && welcome->find("welcome") != std::string::npos) << welcome.value_or("closed");
    return raw;
  }

  /// An account of the device with that key and one character of it, made by our own client; the character.
  std::string MakeCharacter(const std::string& key) {
    tree::TreeClientOptions options;
    options.server_url = server_->Url();
    options.credentials = identity::Credentials::InMemory(key);
    tree::TreeClient client(options);
    client.GoOnline();
    auto list = client.Root().Child("AccountsData").Child(NewGuid()).Child("Protected");
    std::string character = NewGuid();
    EXPECT_TRUE(SetNow(list.Child("_ReservedSlot"), "_ReservedSlot").Succeeded());
    EXPECT_TRUE(SetNow(list.Child(character), "Hero").Succeeded());
    return character;
  }

  /// The server still answers a well-behaved client promptly.
  void ExpectServerWell() {
    tree::TreeClientOptions options;
    options.server_url = server_->Url();
    options.credentials = identity::Credentials::InMemory("");
    tree::TreeClient client(options);
    client.GoOnline();
    auto started = std::chrono::steady_clock::now();
    auto version = GetNow(client.Root().Child("vr"));
    EXPECT_TRUE(version.result.Succeeded()) << version.result.error << "\n" << server_->Log();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  }

  TempFolder folder_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(HostileClients, MalformedMessagesGetErrorsAndChangeNothing) {
  const std::string key = DeviceKey('a');
  std::string character = MakeCharacter(key);
  auto raw = TreeSocket(key);
  struct Case {
    std::string message;
    std::string error;  // the start of the error answered
  };
  const std::string record = "Ch/" + character;
  const std::vector<Case> cases = {
      {"not json at all", "invalid: not a request"},
      {R"({"op":"get"})", "invalid: not a request"},
      {R"({"op":"get","id":"7"})", "invalid: not a request"},
      {R"([1,2,3])", "invalid: not a request"},
      {R"({"op":"get","id":1,"path":"Ch//x"})", "invalid: bad path"},
      {R"({"op":"get","id":2,"path":17})", "denied"},
      {R"({"op":"set","id":3,"path":")" + record + R"(/hp","value":1.5})", "invalid: bad value"},
      {R"({"op":"set","id":4,"path":")" + record + R"(/hp","value":4294967296})", "invalid: bad value"},
      {R"({"op":"set","id":5,"path":")" + record + R"(/hp","value":{"a":1}})", "invalid: bad value"},
      {R"({"op":"set","id":6,"path":")" + record + R"(/hp"})", "invalid: bad value"},
      {R"({"op":"update","id":7,"path":"","entries":"x"})", "invalid: no entries"},
      {R"({"op":"update","id":8,"path":"","entries":[["/)" + record + R"(/hp"]]})", "invalid: bad entry"},
      {R"({"op":"update","id":9,"path":"","entries":[[5,"x"]]})", "invalid: bad entry"},
      {R"({"op":"subscribe","id":10,"path":")" + record + R"("})", "invalid: no sub"},
      {R"({"op":"launch","id":11})", "invalid: unknown operation"},
      // Fields of the wrong kind.
      {R"({"op":5,"id":14})", "invalid: unknown operation"},
      {R"({"op":"prove","id":16,"provider":1,"token":[]})", "denied: the proof was not accepted"},
      {R"({"op":"remove","id":12,"path":""})", "denied"},
      // Nesting far deeper than any request: parsed and refused without exhausting the server's stack.
      {R"({"op":"set","id":13,"path":")" + record + R"(/hp","value":)" + std::string(100000, '[') +
           std::string(100000, ']') + "}",
       "invalid: bad value"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(raw->SendText(c.message)) << c.message.substr(0, 80);
    auto answer = raw->Next();
    ASSERT_TRUE(answer.has_value()) << "no answer to " << c.message.substr(0, 80) << "\n" << server_->Log();
    json reply = json::parse(*answer, nullptr, false);
    EXPECT_EQ(reply.value("ok", false), false) << *answer;
    EXPECT_EQ(reply.value("error", "").rfind(c.error, 0), 0u) << c.message.substr(0, 80) << " -> " << *answer;
  }
  // Bytes in a binary frame are read as a message like any other, and refused like any other.
  ASSERT_TRUE(raw->SendFrame(0x2, std::string("\x00\x01\xff", 3)));
  auto binary = raw->Next();
  ASSERT_TRUE(binary.has_value());
  EXPECT_NE(binary->find("invalid: not a request"), std::string::npos) << *binary;
  // The connection is still good, and nothing was written.
  ASSERT_TRUE(raw->SendText(json{{"op", "get"}, {"id", 20}, {"path", record + "/hp"}}.dump()));
  auto read = raw->Answer(20);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->value("ok", false), true) << read->dump();
  EXPECT_EQ(read->value("exists", true), false) << read->dump();

  // Frames no client may send end only that connection: an unmasked frame, a frame over the size
  // limit, a continuation with nothing to continue, and garbage where a frame should be.
  std::vector<std::function<bool(RawSocket&)>> frames = {
      [](RawSocket& s) { return s.SendFrame(0x1, R"({"op":"get","id":1,"path":"vr"})", false); },
      [](RawSocket& s) { return s.SendFrame(0x1, std::string(tree::kMaxMessageBytes + 16, ' ')); },
      [](RawSocket& s) { return s.SendFrame(0x0, "dangling"); },
      [](RawSocket& s) { return s.SendFrame(0xB, "reserved"); },
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    auto socket = TreeSocket(DeviceKey('b'));
    frames[i](*socket);
    EXPECT_TRUE(socket->ClosedByServer(std::chrono::seconds(5))) << "frame " << i;
  }
  {
    RawSocket garbage(server_->Port());
    ASSERT_TRUE(garbage.Upgraded());
    // A greeting for no service.
    garbage.SendText(R"({"op":"hello","service":"mail"})");
    EXPECT_TRUE(garbage.ClosedByServer(std::chrono::seconds(5)));
  }
  ExpectServerWell();
}

TEST_F(HostileClients, LobbyMessagesWithFieldsOfTheWrongKindAreRefusedOrIgnored) {
  // Greetings whose fields are of the wrong kind are refused, and the server goes on.
  for (const char* hello : {R"({"op":"hello","service":"rooms","nick":17,"auth":{"hex":"K7Q2ZX"}})",
                            R"({"op":"hello","service":"rooms","nick":"n1","auth":{"hex":5}})",
                            R"({"op":"hello","service":"rooms","nick":"n2","auth":"K7Q2ZX"})",
                            R"({"op":"hello","service":7})", R"({"op":["hello"]})"}) {
    RawSocket raw(server_->Port());
    ASSERT_TRUE(raw.Upgraded());
    raw.SendText(hello);
    EXPECT_TRUE(raw.ClosedByServer(std::chrono::seconds(5))) << hello;
  }
  RawSocket raw(server_->Port());
  ASSERT_TRUE(raw.Upgraded());
  raw.SendText(
      R"({"op":"hello","service":"rooms","nick":"raw-player","auth":{"hex":"K7Q2ZX"},"device":3,"proofs":[1,{"provider":2}]})");
  auto welcome = raw.Next();
  ASSERT_TRUE(welcome && welcome->find("welcome") != std::string::npos) << welcome.value_or("closed");
  raw.SendText(R"({"op":"join_lobby"})");
  ASSERT_TRUE(raw.Next().has_value());
  for (const char* message :
       {R"({"op":4})", R"("join_lobby")", R"({"op":"create_room","name":5})", R"({"op":"join_room","name":["a"]})"}) {
    ASSERT_TRUE(raw.SendText(message));
  }
  // A room asked for with options of the wrong kind takes the usual ones.
  raw.SendText(R"({"op":"create_room","name":"raw-room","max_players":"many","visible":"yes","open":1})");
  bool ticket = false;
  for (int i = 0; i < 10 && !ticket; ++i) {
    auto answer = raw.Next();
    if (!answer) break;
    ticket = answer->find("\"ticket\"") != std::string::npos;
  }
  EXPECT_TRUE(ticket) << "the room was handed out";
  ExpectServerWell();
}

TEST_F(HostileClients, AClientThatStopsReadingIsCutOffAndHarmsNoOther) {
  const std::string key = DeviceKey('c');
  std::string character = MakeCharacter(key);
  auto reader = TreeSocket(key, 4096);
  // A leaf of the largest size, then many reads of it that the client never takes in: far more than the server
  // keeps for a client that does not read.
  const std::string big(tree::kMaxTextBytes, 'x');
  ASSERT_TRUE(
      reader->SendText(json{{"op", "set"}, {"id", 1}, {"path", "Ch/" + character + "/big"}, {"value", big}}.dump()));
  ASSERT_TRUE(reader->Answer(1).has_value());
  const int reads = 600;  // about 39 MB of answers
  for (int i = 0; i < reads; ++i)
    ASSERT_TRUE(reader->SendText(json{{"op", "get"}, {"id", 100 + i}, {"path", "Ch/" + character + "/big"}}.dump()));
  // While it lets them pile up, others are served.
  ExpectServerWell();
  // The server answers at its own pace (slowly under the sanitizers): the client stays away long enough for every
  // answer to be made, so that what piles up is the server's and not still to come.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  // Reading now, the client meets the end of its connection before the last answer.
  int answered = 0;
  while (auto message = reader->Next(std::chrono::seconds(10)))
    if (message->find("\"ok\":true") != std::string::npos) ++answered;
  EXPECT_LT(answered, reads) << "the server kept every answer of a client that did not read";
  ExpectServerWell();
}

TEST_F(HostileClients, SubscriptionsAreBoundedPerConnection) {
  const std::string key = DeviceKey('d');
  std::string character = MakeCharacter(key);
  auto raw = TreeSocket(key);
  const std::string path = "Ch/" + character + "/SharingParams";
  // All at once, before any is answered, as a hostile client would.
  for (int sub = 1; sub <= 70; ++sub)
    ASSERT_TRUE(raw->SendText(json{{"op", "subscribe"}, {"id", sub}, {"path", path}, {"sub", sub}}.dump()));
  // Refusals come at once, acceptances once checked: the answers are gathered in any order.
  int accepted = 0, answered = 0;
  std::string refusal;
  while (answered < 70) {
    auto text = raw->Next();
    ASSERT_TRUE(text.has_value()) << answered << " answers";
    json answer = json::parse(*text, nullptr, false);
    if (!answer.is_object() || !answer.contains("id")) continue;
    ++answered;
    if (answer.value("ok", false))
      ++accepted;
    else if (refusal.empty())
      refusal = answer.value("error", "");
  }
  EXPECT_EQ(accepted, 64);
  EXPECT_EQ(refusal.rfind("busy", 0), 0u) << refusal;
  // A number used again replaces its subscription and takes no further place.
  for (int again = 0; again < 10; ++again) {
    ASSERT_TRUE(raw->SendText(json{{"op", "subscribe"}, {"id", 300 + again}, {"path", path}, {"sub", 1}}.dump()));
    auto answer = raw->Answer(300 + again);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->value("ok", false), true) << answer->dump();
  }
  // Giving one up makes room for one more.
  ASSERT_TRUE(raw->SendText(json{{"op", "unsubscribe"}, {"id", 200}, {"sub", 3}}.dump()));
  ASSERT_TRUE(raw->Answer(200).has_value());
  ASSERT_TRUE(raw->SendText(json{{"op", "subscribe"}, {"id", 201}, {"path", path}, {"sub", 99}}.dump()));
  auto again = raw->Answer(201);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->value("ok", false), true) << again->dump();
}

}  // namespace
}  // namespace services::testing
