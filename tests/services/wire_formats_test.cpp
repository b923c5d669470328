// The formats both ends share: keys and their order, and the relay's values.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/rooms/relay_protocol.hpp"
#include "services/tree/tree_value.hpp"

namespace services::testing {
namespace {

// Checks tree keys and paths against fixed expected results, and relay values by writing them to
// bytes and reading them back. The writer's buffer feeds a reader that reports failure by
// returning false, while the stream reader works directly on a list of values in memory. The tests
// share no state, so their order does not matter.
TEST(TreeKeys, SortIntegersByValueBeforeTheRest) {
  std::vector<std::string> keys = {"b", "10", "_ReservedSlot", "2", "A", "0", "007", "-1", "18", "a1"};
  // Plain text order would put "10" before "2". The keys that are not integers do follow byte
  // order, so '-' comes before '0', and '_' falls between 'A' and 'a'.
  std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) { return tree::KeyLess(a, b); });
  // "007" and "-1" are not integer keys: no leading zeros, no sign.
  EXPECT_EQ(keys, (std::vector<std::string>{"0", "2", "10", "18", "-1", "007", "A", "_ReservedSlot", "a1", "b"}));
}

TEST(TreeKeys, AcceptOnlyPlainKeysAndPaths) {
  struct Case {
    std::string path;
    bool valid;
  };
  // Sixteen segments (a to p) pass and a seventeenth (q) fails. One leading slash is accepted, but
  // an empty segment in the middle or at the end is not. The byte \xff can never occur in UTF-8.
  std::vector<Case> cases = {
      {"", true},
      {"vr", true},
      {"/Ch/abc/Inventory/7", true},
      {"Ch/Ω-名前", true},
      {"Ch//x", false},
      {"Ch/x/", false},
      {std::string("Ch/a\x01"), false},
      {std::string("Ch/\xff"), false},
      {std::string(257, 'k'), false},
      {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p", true},
      {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tree::IsValidPath(c.path), c.valid) << c.path;
  EXPECT_EQ(tree::SplitPath("/Ch/g/Level"), (std::vector<std::string>{"Ch", "g", "Level"}));
  EXPECT_EQ(tree::JoinPath({"Ch", "g"}), "Ch/g");
  EXPECT_EQ(tree::Leaf(-5).Text(), "-5");
  EXPECT_NE(tree::Leaf("5"), tree::Leaf(5)) << "a text and a number stay apart";
}

TEST(RelayValues, RoundTripEveryKindAndRefuseTruncation) {
  rooms::NetValues values = {int32_t{-7},
                             1.5f,
                             true,
                             std::string("syncCube"),
                             glm::vec2(1, 2),
                             glm::vec3(0, -999, 0),
                             glm::quat(0.5f, 0.1f, 0.2f, 0.3f),
                             std::vector<int32_t>{1, 2, 3},
                             std::vector<bool>{true, false},
                             std::vector<std::string>{"a", ""},
                             rooms::PlayerRef{4}};
  rooms::ByteWriter writer;
  writer.Values(values);
  rooms::NetValues read;
  rooms::ByteReader reader(writer.Data());
  ASSERT_TRUE(reader.Values(&read));
  // Floats are compared exactly, so 0.1f must come back without any rounding.
  EXPECT_EQ(read, values);
  auto quaternion = std::get<glm::quat>(read[6]);
  EXPECT_EQ(quaternion.w, 0.5f) << "w travels last and comes back as w";

  // Cuts fall at 1, 8, 15 and so on; a prefix fails the test only if it reads successfully and
  // still yields the full count.
  for (size_t cut = 1; cut < writer.Data().size(); cut += 7) {
    rooms::NetValues partial;
    rooms::ByteReader truncated(std::string_view(writer.Data()).substr(0, cut));
    EXPECT_FALSE(truncated.Values(&partial) && partial.size() == values.size()) << cut;
  }
  rooms::ByteWriter huge;
  huge.U8(7);
  huge.U32(1u << 30);
  rooms::NetValue value;
  EXPECT_FALSE(rooms::ByteReader(huge.Data()).Value(&value)) << "an array larger than allowed is refused";
}

TEST(StreamReading, StopsAtTheFirstValueOfAnotherType) {
  // The 0.5f after the mismatched 7 would satisfy the last read if the reader skipped ahead.
  rooms::NetValues values = {glm::vec3(1, 2, 3), 7, 0.5f};
  rooms::StreamReader reader(values);
  glm::vec3 position;
  glm::quat rotation;
  float vertical = 0;
  EXPECT_TRUE(reader.Read(position));
  EXPECT_FALSE(reader.Read(rotation));
  EXPECT_FALSE(reader.Read(vertical)) << "after a mismatch nothing more is read";
  EXPECT_EQ(position, glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace services::testing
