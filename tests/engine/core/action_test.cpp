#include "engine/core/action.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Counter : Referable {
  int calls = 0;
  void Hit() { ++calls; }
  void Add(int amount) { calls += amount; }
};
}  // namespace

TEST(Action, MethodActionsCompareByObjectAndMethod) {
  Counter a, b;
  EXPECT_EQ(Action<>(&a, &Counter::Hit), Action<>(&a, &Counter::Hit));
  EXPECT_NE(Action<>(&a, &Counter::Hit), Action<>(&b, &Counter::Hit));
  auto closure = Action<>([] {});
  auto copy = closure;
  EXPECT_EQ(closure, copy);
  EXPECT_NE(closure, Action<>([] {}));
  Action<> empty;
  empty();  // harmless
  EXPECT_FALSE(empty);
}

TEST(Action, DoesNothingOnceItsObjectIsGone) {
  auto counter = std::make_unique<Counter>();
  int tiedCalls = 0;
  Action<int> method(counter.get(), &Counter::Add);
  Action<> tied = Action<>([&] { ++tiedCalls; }).TiedTo(*counter);
  method(2);
  tied();
  EXPECT_EQ(counter->calls, 2);
  counter.reset();
  method(2);
  tied();
  EXPECT_EQ(tiedCalls, 1);
  EXPECT_FALSE(method);
}

TEST(Event, HandlersMayUnsubscribeOrDieWhileRaised) {
  Event<> event;
  auto dying = std::make_unique<Counter>();
  std::vector<std::string> order;
  Event<>::Token selfToken = 0;
  selfToken = event.Add([&] {
    order.push_back("self");
    event.Remove(selfToken);
  });
  event.Add([&] {
    order.push_back("killer");
    dying.reset();
  });
  event.Add(Action<>(dying.get(), &Counter::Hit));
  event.Add([&] {
    order.push_back("clearer");
    event.Clear();
    event.Add([&] { order.push_back("late"); });
  });
  event.Raise();
  EXPECT_EQ(order, (std::vector<std::string>{"self", "killer", "clearer"}));
  order.clear();
  event.Raise();
  EXPECT_EQ(order, (std::vector<std::string>{"late"}));
}

TEST(Event, RemovesTheLastEqualHandler) {
  Counter counter;
  Event<> event;
  event += Action<>(&counter, &Counter::Hit);
  event += Action<>(&counter, &Counter::Hit);
  event -= Action<>(&counter, &Counter::Hit);
  event();
  EXPECT_EQ(counter.calls, 1);
  EXPECT_TRUE(event.Contains(Action<>(&counter, &Counter::Hit)));
}
