#include "engine/core/known_cast.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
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

// Many classes, every third a Mid: more than the table of recent answers has slots, so that classes share them.
template <int N>
struct Numbered : std::conditional_t<N % 3 == 0, Mid, Other> {};

template <int... N>
void AddNumbered(std::vector<std::unique_ptr<Base>>& objects, std::integer_sequence<int, N...>) {
  (objects.push_back(std::make_unique<Numbered<N>>()), ...);
}

TEST(KnownCastTest, ClassesSharingARecentSlotKeepTheirOwnAnswers) {
  std::vector<std::unique_ptr<Base>> objects;
  AddNumbered(objects, std::make_integer_sequence<int, 150>());
  for (int round = 0; round < 3; ++round) {
    for (auto& object : objects) {
      ASSERT_EQ(KnownCast<Mid>(object.get()), dynamic_cast<Mid*>(object.get()));
      ASSERT_EQ(KnownCast<Other>(object.get()), dynamic_cast<Other*>(object.get()));
    }
    // Back and forth between neighbours, which are the likeliest to share a slot.
    for (std::size_t i = 1; i < objects.size(); ++i)
      for (std::size_t k : {i - 1, i, i - 1})
        ASSERT_EQ(KnownCast<Mid>(objects[k].get()), dynamic_cast<Mid*>(objects[k].get())) << k;
  }
}

}  // namespace
}  // namespace engine
