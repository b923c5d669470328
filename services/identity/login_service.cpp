/*
 * Imitates a login service without any network. Each request settles its outcome and changes the
 * state at once, then queues its callback in due_, and Poll later runs the queue. The expected
 * order is Initialize, then LogIn, after which Proof and RequestPicture have something to give.
 */
#include "services/identity/login_service.hpp"

#include <cstring>

namespace services::identity {
namespace {
constexpr char kStandInPrefix[] = "standin:";
constexpr int kPictureSide = 128;
}  // namespace

StandInLoginService::StandInLoginService(std::string provider, std::string configured_id)
    : provider_(std::move(provider)), id_(std::move(configured_id)) {}

void StandInLoginService::Initialize(std::function<void(bool)> done) {
  initialized_ = true;
  due_.push_back([done = std::move(done)] {
    if (done) done(true);
  });
}

// The result is captured by value, so a LogOut before the next Poll does not alter what the
// callback receives. Calling this before Initialize yields an error result.
void StandInLoginService::LogIn(std::function<void(const LoginResult&)> done) {
  LoginResult result;
  if (!initialized_) {
    result.error = "not initialized";
  } else if (id_.empty()) {
    result.error = "no id is configured for the development login";
  } else {
    result.user_id = id_;
    logged_in_ = true;
  }
  due_.push_back([done = std::move(done), result] {
    if (done) done(result);
  });
}

void StandInLoginService::RequestPicture(std::function<void(std::optional<Picture>)> done) {
  std::optional<Picture> picture;
  if (logged_in_) picture = DrawPicture(id_);
  due_.push_back([done = std::move(done), picture = std::move(picture)] {
    if (done) done(picture);
  });
}

std::optional<LoginProof> StandInLoginService::Proof() const {
  if (!logged_in_) return std::nullopt;
  return LoginProof{provider_, TokenFor(id_)};
}

void StandInLoginService::Poll() {
  // Callbacks queued by a callback run in the next poll.
  auto due = std::move(due_);
  // A moved-from deque has unspecified contents, so it is emptied explicitly. The loop walks the
  // local queue, which callbacks adding to due_ cannot disturb.
  due_.clear();
  for (auto& call : due) call();
}

// For the id "abc" this gives "standin:abc".
std::string StandInLoginService::TokenFor(const std::string& id) { return kStandInPrefix + id; }

Picture StandInLoginService::DrawPicture(const std::string& id) {
  // A symmetric 8x8 pattern of blocks in a colour taken from the id, like a badge.
  uint32_t hash = 2166136261u;
  for (unsigned char c : id) hash = (hash ^ c) * 16777619u;
  // Each channel lies between 64 and 191, so a coloured block stays darker than the 235 grey
  // background.
  uint8_t red = 64 + (hash & 127), green = 64 + ((hash >> 7) & 127), blue = 64 + ((hash >> 14) & 127);
  Picture picture{kPictureSide, kPictureSide, std::vector<uint8_t>(kPictureSide * kPictureSide * 4)};
  constexpr int kCell = kPictureSide / 8;
  for (int y = 0; y < kPictureSide; ++y) {
    for (int x = 0; x < kPictureSide; ++x) {
      // Mirrors the right half onto the left: with 16-pixel cells, x = 127 is in cell 7 and uses
      // column 0, just as x = 0 does.
      int column = x / kCell < 4 ? x / kCell : 7 - x / kCell;
      // Each of the 8 rows uses 4 bits of the hash, one per mirrored column; row 7, column 3 reads
      // bit 31, the last one.
      bool on = (hash >> ((y / kCell) * 4 + column) % 32) & 1;
      uint8_t* pixel = &picture.rgba[(y * kPictureSide + x) * 4];
      pixel[0] = on ? red : 235;
      pixel[1] = on ? green : 235;
      pixel[2] = on ? blue : 235;
      pixel[3] = 255;
    }
  }
  return picture;
}

}  // namespace services::identity
