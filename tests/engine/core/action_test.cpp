/*
 * Checks callbacks that may be bound to an object, and events that call a list of them. The main
 * concern is lifetime: an action must fall silent when its object goes, and an event must
 * withstand handlers that change its list while it is being raised. The last tests look at
 * arguments, counting memory allocations to show where copies are made.
 */
#include "engine/core/action.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/allocations/counted_new.hpp"

using namespace engine;

namespace {
// Being Referable is what lets an action notice that the object is gone. Measure takes its text by
// reference, so it adds no copy to the allocation count.
struct Counter : Referable {
  int calls = 0;
  void Hit() { ++calls; }
  void Add(int amount) { calls += amount; }
  std::size_t length = 0;
  void Measure(const std::string& name) { length += name.size(); }
};
}  // namespace

TEST(Action, MethodActionsCompareByObjectAndMethod) {
  Counter a, b;
  EXPECT_EQ(Action<>(&a, &Counter::Hit), Action<>(&a, &Counter::Hit));
  EXPECT_NE(Action<>(&a, &Counter::Hit), Action<>(&b, &Counter::Hit));
  auto closure = Action<>([] {});
  // Closures have nothing to compare by, so a copy equals its original while a second closure with
  // the same body does not.
  auto copy = closure;
  EXPECT_EQ(closure, copy);
  EXPECT_NE(closure, Action<>([] {}));
  Action<> empty;
  empty();  // harmless
  EXPECT_FALSE(empty);
}

TEST(Action, DoesNothingOnceItsObjectIsGone) {
  auto counter = std::make_unique<Counter>();
  // Kept outside the counter, so it can still be read after the counter is destroyed.
  int tiedCalls = 0;
  Action<int> method(counter.get(), &Counter::Add);
  // The closure itself never touches the counter; TiedTo alone makes its life depend on it.
  Action<> tied = Action<>([&] { ++tiedCalls; }).TiedTo(*counter);
  method(2);
  tied();
  EXPECT_EQ(counter->calls, 2);
  counter.reset();
  method(2);
  tied();
  EXPECT_EQ(tiedCalls, 1);
  // An action whose object is gone tests false, just like an empty one.
  EXPECT_FALSE(method);
}

TEST(Event, HandlersMayUnsubscribeOrDieWhileRaised) {
  Event<> event;
  auto dying = std::make_unique<Counter>();
  std::vector<std::string> order;
  // Declared ahead and captured by reference, because the token is known after Add returns but
  // needed inside the handler.
  Event<>::Token selfToken = 0;
  selfToken = event.Add([&] {
    order.push_back("self");
    event.Remove(selfToken);
  });
  event.Add([&] {
    order.push_back("killer");
    // Destroys the counter whose own handler is next in line; the raise has to pass over it and go
    // on to the clearer.
    dying.reset();
  });
  event.Add(Action<>(dying.get(), &Counter::Hit));
  event.Add([&] {
    order.push_back("clearer");
    event.Clear();
    // Added after the clearing, during the raise: it must wait for the next raise, where it is the
    // one handler left.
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
  // Takes off one of the two equal handlers, not both, so the raise still calls Hit once.
  event -= Action<>(&counter, &Counter::Hit);
  event();
  EXPECT_EQ(counter.calls, 1);
  EXPECT_TRUE(event.Contains(Action<>(&counter, &Counter::Hit)));
}

TEST(Action, HandsItsArgumentsOnWithoutCopies) {
  // Longer than a string keeps inside itself, so that any copy of it allocates.
  const std::string name = "a name too long to be kept inside the string";
  Counter counter;
  std::size_t seen = 0;
  Action<std::string> method(&counter, &Counter::Measure);
  Action<std::string> closure([&](const std::string& text) { seen += text.size(); });
  Event<std::string> event;
  event += method;
  event += closure;
  // Read after the string, the actions and the event are set up, so that their own allocations
  // stay out of the count.
  std::uint64_t before = engine_test::AllocationsSoFar();
  method(name);
  closure(name);
  std::uint64_t called = engine_test::AllocationsSoFar() - before;
  event.Raise(name);
  // Takes off the direct calls' share: with 100 before, none for the calls and 101 now, the raise
  // made 1.
  std::uint64_t raised = engine_test::AllocationsSoFar() - before - called;
  if (engine_test::AllocationsCounted()) {
    EXPECT_EQ(called, 0u);
    EXPECT_EQ(raised, 1u) << "a raise keeps one copy of what it was given, whatever its handlers";
  }
  // Each handler got the text twice, once called directly and once through the event.
  EXPECT_EQ(counter.length, 2 * name.size());
  EXPECT_EQ(seen, 2 * name.size());
}

TEST(Event, EachHandlerSeesWhatTheRaiseWasGiven) {
  std::string source = "the name as it was raised";
  std::string second;
  Event<std::string> event;
  // Changes the very string that was handed to Raise. The second handler still gets the old text
  // because the raise works from its own copy.
  event += Action<std::string>([&](const std::string&) { source = "changed by the first handler"; });
  event += Action<std::string>([&](const std::string& text) { second = text; });
  event.Raise(source);
  EXPECT_EQ(second, "the name as it was raised");
}
