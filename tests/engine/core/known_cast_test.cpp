#include "engine/core/known_cast.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

struct Base {
  virtual ~Base() = default;
};
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 0;
};
// Base is not at the start of a Mid, so a cast to it moves the pointer.
struct Mid : Tagged, Base {};
struct Leaf : Mid {};
struct Other : Base {};
struct Handler {
  virtual ~Handler() = default;
  int pressed = 0;
};
struct Button : Handler, Mid {};

TEST(KnownCastTest, AnswersAsADynamicCastForEveryClassAskedAgainAndAgain) {
  std::vector<std::unique_ptr<Base>> objects;
  objects.push_back(std::make_unique<Base>());
  objects.push_back(std::make_unique<Mid>());
  objects.push_back(std::make_unique<Leaf>());
  objects.push_back(std::make_unique<Other>());
  objects.push_back(std::make_unique<Button>());
  for (int round = 0; round < 2; ++round) {
    for (auto& object : objects) {
      EXPECT_EQ(KnownCast<Mid>(object.get()), dynamic_cast<Mid*>(object.get()));
      EXPECT_EQ(KnownCast<Leaf>(object.get()), dynamic_cast<Leaf*>(object.get()));
    }
    EXPECT_EQ(KnownCast<Mid>(static_cast<Base*>(nullptr)), nullptr);
  }
}

}  // namespace
}  // namespace engine
