/*
 * Checks the lists that run one phase of a game state over queued participants, and the switcher
 * that enters, disposes and replaces the states. The list tests drive a TaskListExecutor by hand:
 * participants are queued, oncompleted is set, Next starts the run, and a participant's ready
 * callback moves it on. The switcher tests go through the application root instead: AddNextState
 * leaves a request, running frames carries it out, and Settled is awaited before the scene is
 * checked. Slow work is imitated by keeping a callback until the test calls it.
 */
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/states/task_list_executor.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "tests/game/app/app_fixture.hpp"

namespace {

/// A participant that records the operations it is asked for and answers at once or when told.
class Participant : public engine::Component, public IStateTaskExecutor, public IGameStateMethods {
 public:
  // When true, a call is recorded but not answered, so the list stays at this participant until
  // Answer is called.
  bool holds = false;
  std::vector<std::string> calls;
  // There is one slot, so the callback of a later list replaces that of an earlier one.
  engine::Action<> ready;

  void SetFallBack(engine::Action<std::string>) override {}
  void SetOnReady(engine::Action<> callback) override { ready = std::move(callback); }
  void EnterGameState() override { Called("EnterGameState"); }
  void LoginState() override { Called("LoginState"); }
  void LobbyState() override { Called("LobbyState"); }
  void CharacterCreationState() override { Called("CharacterCreationState"); }
  void GamePlayState() override { Called("GamePlayState"); }
  void DisconnectState() override { Called("DisconnectState"); }
  void Dispose() override { Called("Dispose"); }
  void Answer() { ready(); }

 private:
  // Records before answering, because ready can run the following participants and the list's
  // completion inside this call.
  void Called(const char* name) {
    calls.emplace_back(name);
    if (!holds) ready();
  }
};

// The reference owns nothing: the component lives on the scene object created here.
Participant& MakeParticipant(bool holds = false) {
  auto* participant = engine::Object::Create("participant")->AddComponent<Participant>();
  participant->holds = holds;
  return *participant;
}

/// A window manager whose dispose phase waits until the test lets it go on, and which counts its disposals.
class SlowWindows : public UISingleton {
 public:
  int disposals = 0;
  engine::Action<> waiting;
  // Keeps a copy of _ready instead of calling it, which leaves the dispose phase open until the
  // test calls waiting.
  void Dispose() override {
    ++disposals;
    waiting = _ready;
  }
};

using TaskListTest = GameTest;

TEST_F(TaskListTest, EachPhaseNameBindsTheOperationOfThatName) {
  for (const char* name : {"EnterGameState", "LoginState", "LobbyState", "CharacterCreationState", "GamePlayState",
                           "DisconnectState", "Dispose"}) {
    auto& participant = MakeParticipant();
    int completed = 0;
    auto phase = TaskListExecutor::Create(name);
    phase->Enqueue(participant);
    phase->oncompleted = [&completed] { ++completed; };
    // The participant answers inside its own call, so the whole phase is over when Next returns
    // and the checks can follow directly.
    phase->Next();
    EXPECT_EQ(participant.calls, std::vector<std::string>{name});
    EXPECT_EQ(completed, 1) << name;
  }
}

TEST_F(TaskListTest, ParticipantsRunInQueueOrderEachAfterThePreviousAnswered) {
  auto& first = MakeParticipant();
  auto& slow = MakeParticipant(true);
  auto& last = MakeParticipant();
  int completed = 0;
  auto phase = TaskListExecutor::Create("LobbyState");
  for (auto* participant : {&first, &slow, &last}) phase->Enqueue(*participant);
  phase->oncompleted = [&completed] { ++completed; };
  phase.reset();  // the participants' ready callbacks keep the list alive
  first.ready();  // starting: the first participant's continuation is the list's first step
  EXPECT_TRUE(first.calls.empty()) << "a ready call of a participant that was not asked continues nothing";

  auto list = TaskListExecutor::Create("LobbyState");
  for (auto* participant : {&first, &slow, &last}) list->Enqueue(*participant);
  // Both lists count into the same variable, so the 0 expected below covers the first list as
  // well.
  list->oncompleted = [&completed] { ++completed; };
  // Runs through first, which answers at once, and stops at slow, which holds; last is not asked
  // yet.
  list->Next();
  EXPECT_EQ(first.calls.size(), 1u);
  EXPECT_EQ(slow.calls.size(), 1u);
  EXPECT_TRUE(last.calls.empty());
  EXPECT_EQ(completed, 0);
  first.Answer();  // a second answer of a participant that is done changes nothing
  EXPECT_TRUE(last.calls.empty());
  slow.Answer();
  EXPECT_EQ(last.calls.size(), 1u);
  EXPECT_EQ(completed, 1);
  // The count reached 1 inside the previous slow.Answer(), when last answered at once; these
  // repeated answers must not raise it.
  slow.Answer();
  last.Answer();
  EXPECT_EQ(completed, 1) << "each phase completes once";
}

TEST_F(TaskListTest, AParticipantTakenByANewListNoLongerContinuesTheOldOne) {
  auto& shared = MakeParticipant(true);
  int oldCompleted = 0, newCompleted = 0;
  auto old = TaskListExecutor::Create("LobbyState");
  old->Enqueue(shared);
  old->oncompleted = [&oldCompleted] { ++oldCompleted; };
  old->Next();
  auto fresh = TaskListExecutor::Create("Dispose");
  fresh->Enqueue(shared);
  fresh->oncompleted = [&newCompleted] { ++newCompleted; };
  fresh->Next();
  // The participant was asked twice, for LobbyState and then Dispose, but its one answer reaches
  // only the list that took it last.
  shared.Answer();
  EXPECT_EQ(oldCompleted, 0);
  EXPECT_EQ(newCompleted, 1);
}

TEST_F(TaskListTest, AParticipantThatIsGoneIsPassedOver) {
  auto& gone = MakeParticipant(true);
  auto& after = MakeParticipant();
  int completed = 0;
  auto phase = TaskListExecutor::Create("GamePlayState");
  phase->Enqueue(gone);
  phase->Enqueue(after);
  phase->oncompleted = [&completed] { ++completed; };
  // Destroyed after queuing, so the list still has an entry for it when Next runs. It would hold
  // if asked, so the phase can complete only by skipping it.
  engine::Object::Destroy(&gone.GetObject());
  phase->Next();
  EXPECT_TRUE(gone.calls.empty());
  EXPECT_EQ(after.calls.size(), 1u);
  EXPECT_EQ(completed, 1);
}

TEST(StateEvents, AHandlerAddedTwiceRunsOnce) {
  auto state = GameState::Make(GameStates::LoginState);
  int runs = 0;
  engine::Action<> handler([&runs] { ++runs; });
  state->DataLoaded += handler;
  // The same Action object is added again, so one Raise must give a count of 1, not 2.
  state->DataLoaded += handler;
  state->DataLoaded.Raise();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(state->VoidByState(), "LoginState");
}

using GameStatesTest = AppTest;

TEST_F(GameStatesTest, TheFirstStateIsTheEntryInItsSceneWithItsLogicDone) {
  UISingleton::Current();
  // The request is made from Init's callback inside a deferred action, so the single frame below
  // has to both make the machine and enter the state.
  app->DeferredInvoke([this] { GameStateSwitcher::Init([this] { app->AddNextState(GameStates::EnterGameState); }); });
  RunFrames(1);
  ASSERT_NE(GameStateSwitcher::Instance(), nullptr);
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::EnterGameState) << "entered in the step that made the machine";
  // Set by hand so that the false expected at the end must come from entering the state, not from
  // a starting value.
  GameJudge::InOpenWorld = true;
  ASSERT_TRUE(FramesUntil(Settled));
  EXPECT_EQ(ActiveScene(), "Entry");
  EXPECT_FALSE(GameJudge::InOpenWorld);
}

TEST_F(GameStatesTest, ADisconnectionEndsInTheLoginStateAtTheNextStep) {
  GameStateSwitcher::Init(nullptr);
  // Starts from a state whose scene is Hall, so that finding Entry at the end proves a scene
  // change.
  app->AddNextState(GameStates::CharacterCreationState);
  RunFrames(1);
  ASSERT_TRUE(FramesUntil(Settled));
  EXPECT_EQ(ActiveScene(), "Hall");
  app->AddNextState(GameStates::DisconnectState);
  RunFrames(1);
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::DisconnectState);
  // The test requests nothing here: the disconnect state itself leads on to the login state, one
  // frame later.
  RunFrames(1);
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::LoginState);
  ASSERT_TRUE(FramesUntil(Settled));
  EXPECT_EQ(ActiveScene(), "Entry") << "the login state brings the entry scene back";
}

TEST_F(GameStatesTest, OnlyTheLastRequestOfAFrameIsEntered) {
  GameStateSwitcher::Init(nullptr);
  app->AddNextState(GameStates::EnterGameState);
  RunFrames(1);
  ASSERT_TRUE(FramesUntil(Settled));
  app->AddNextState(GameStates::LobbyState);
  // Made before the next frame runs, so it replaces the lobby request, which is never entered.
  app->AddNextState(GameStates::CharacterCreationState);
  RunFrames(1);
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::CharacterCreationState);
  ASSERT_TRUE(FramesUntil(Settled));
  EXPECT_EQ(ActiveScene(), "Hall");
}

TEST_F(GameStatesTest, TheSameStateIsEnteredAgainOnlyWhenForced) {
  GameStateSwitcher::Init(nullptr);
  app->AddNextState(GameStates::LoginState);
  RunFrames(1);
  ASSERT_TRUE(FramesUntil(Settled));
  // Kept only to compare identity: the type is LoginState before and after, so a new object is the
  // sign of a second entry.
  auto* visited = Switcher().currentState.get();
  app->AddNextState(GameStates::LoginState, false);
  RunFrames(3);
  EXPECT_EQ(Switcher().currentState.get(), visited);
  app->RestartCurrentState();
  RunFrames(1);
  EXPECT_NE(Switcher().currentState.get(), visited);
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::LoginState);
}

TEST_F(GameStatesTest, ARequestDuringADisposePhaseDisposesOnceAndCreatesOnlyTheLatest) {
  auto* windows = engine::Object::Create("windows")->AddComponent<SlowWindows>();
  KeepAlive(*windows);
  // The dispose phase is held open only if this manager is the current one.
  ASSERT_EQ(UISingleton::Current(), windows);
  GameStateSwitcher::Init(nullptr);
  app->AddNextState(GameStates::CharacterCreationState);
  RunFrames(1);
  ASSERT_TRUE(FramesUntil(Settled));
  // Weak, so that the test itself does not keep the replaced state alive and upset the last check.
  std::weak_ptr<GameState> creation = Switcher().currentState;
  app->AddNextState(GameStates::LobbyState);
  RunFrames(1);
  app->AddNextState(GameStates::LoginState);
  RunFrames(2);
  EXPECT_EQ(windows->disposals, 1);
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::CharacterCreationState) << "the dispose phase still waits";
  // Ends the dispose phase, and the latest request is entered inside this call, with no frame run:
  // the login state, not the lobby that began the disposal.
  windows->waiting();
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::LoginState);
  EXPECT_EQ(windows->disposals, 1);
  auto disposed = creation.lock();
  // Either outcome will do: the state is freed, or something still holds it but it no longer
  // counts as alive.
  EXPECT_TRUE(!disposed || !disposed->IsAlive()) << "the replaced state is dropped";
}

TEST_F(GameStatesTest, WorkThatADisposedStateWaitedForDoesNothingWhenItArrives) {
  GameStateSwitcher::Init(nullptr);
  app->AddNextState(GameStates::LoginState);
  RunFrames(1);
  ASSERT_TRUE(FramesUntil(Settled));
  app->AddNextState(GameStates::CharacterCreationState);
  // One frame and no wait for Settled, which leaves the creation state unfinished when the next
  // request comes.
  RunFrames(1);
  // The creation state's data phase loads its scene; before it is in place a disconnection arrives.
  app->AddNextState(GameStates::DisconnectState);
  RunFrames(1);
  ASSERT_TRUE(FramesUntil([] { return GameStateSwitcher::Instance()->CurrentStateType() == GameStates::LoginState; }));
  ASSERT_TRUE(FramesUntil(Settled));
  // Gives late work of the dropped state time to arrive, so that the checks below would show it
  // changing the state or the scene, or making an entity.
  RunFrames(10);
  EXPECT_EQ(Switcher().CurrentStateType(), GameStates::LoginState);
  EXPECT_EQ(ActiveScene(), "Entry");
  EXPECT_TRUE(EntityManager::Current()->controlledEntities.empty()) << "no creation preview was made afterwards";
}

}  // namespace
