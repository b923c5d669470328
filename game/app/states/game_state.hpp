#pragma once
#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/app/game_states.hpp"

class TaskListExecutor;

/// What the state machine asks of every state.
class IState {
 public:
  virtual ~IState() = default;
  virtual void OnDataLoad() = 0;
  virtual void OnLogicLoad() = 0;
  virtual void Dispose() = 0;
};

/// An event of a game state: adding a handler first removes an equal one, so no handler is subscribed twice.
template <class... A>
class StateEvent {
 public:
  void operator+=(engine::Action<A...> action) {
    event_.Remove(action);
    event_.Add(std::move(action));
  }
  void operator-=(const engine::Action<A...>& action) { event_.Remove(action); }
  void Raise(A... args) const { event_.Raise(args...); }
  std::size_t Count() const { return event_.Count(); }

 private:
  engine::Event<A...> event_;
};

/// The base of the six game states. A visit runs a data phase, a logic phase and, on the next change, a dispose
/// phase; each phase is a list of participants (`TaskListExecutor`) and raises its event when done. Once its dispose
/// phase has begun, a state ignores what its earlier phases still had pending; once dropped, it ignores everything.
class GameState : public IState, public engine::Referable, public std::enable_shared_from_this<GameState> {
 public:
  /// The class name of the state; it names the participant operation of the data and logic phases.
  virtual std::string VoidByState() const = 0;
  void OnDataLoad() override { DataLoaded.Raise(); }
  void OnLogicLoad() override { LogicLoaded.Raise(); }
  void Dispose() override;

  /// Makes a new state of the class of that enum member.
  static std::shared_ptr<GameState> Make(GameStates state);

  StateEvent<> DataLoaded;
  StateEvent<> LogicLoaded;
  StateEvent<> DisposeAction;
  /// Never raised by the states.
  StateEvent<std::string> FallbackAction;

  bool Disposing() const { return disposing_; }
  /// The state has been replaced: every callback still pending on it does nothing from now on.
  void Retire() { MarkDestroyed(); }

 protected:
  /// Marks the dispose phase begun; the states' own `Dispose` call it first.
  void BeginDispose() { disposing_ = true; }
  /// A phase list named after this state's participant operation, or "Dispose"; it stops once the state no longer
  /// wants it (data and logic lists when the dispose phase has begun, every list once the state is dropped).
  std::shared_ptr<TaskListExecutor> NewPhase(const std::string& methodName);
  /// A step of the data or logic phase: it runs only while the state is neither disposed nor being disposed.
  template <class T>
  engine::Action<> Step(void (T::*method)()) {
    std::weak_ptr<GameState> weak = weak_from_this();
    return engine::Action<>([weak, method] {
      auto self = weak.lock();
      if (self && self->IsAlive() && !self->disposing_) (static_cast<T&>(*self).*method)();
    });
  }
  /// A step of the dispose phase: it runs while the state has not been dropped.
  template <class T>
  engine::Action<> DisposeStep(void (T::*method)()) {
    std::weak_ptr<GameState> weak = weak_from_this();
    return engine::Action<>([weak, method] {
      auto self = weak.lock();
      if (self && self->IsAlive()) (static_cast<T&>(*self).*method)();
    });
  }
  void RaiseDataLoaded() { DataLoaded.Raise(); }
  void RaiseLogicLoaded() { LogicLoaded.Raise(); }
  void RaiseDisposed() { DisposeAction.Raise(); }

 private:
  bool disposing_ = false;
};

/// The entry: the entry scene, the camera and the registry, then the login window.
class EnterGameState : public GameState {
 public:
  std::string VoidByState() const override { return "EnterGameState"; }
  void OnDataLoad() override;
  void OnLogicLoad() override;

 private:
  void FullBegin();
};

/// After a disconnection: the entry scene and the login window again.
class LoginState : public GameState {
 public:
  std::string VoidByState() const override { return "LoginState"; }
  void OnDataLoad() override;
  void OnLogicLoad() override;

 private:
  void ShowLogin();
};

/// The character creator with its preview.
class CharacterCreationState : public GameState {
 public:
  std::string VoidByState() const override { return "CharacterCreationState"; }
  void OnDataLoad() override;
  void OnLogicLoad() override;
  void Dispose() override;

 private:
  void HideScreenSplash();
};

/// The lobby with the roster of the account's characters.
class LobbyState : public GameState {
 public:
  std::string VoidByState() const override { return "LobbyState"; }
  void OnDataLoad() override;
  void OnLogicLoad() override;
  void Dispose() override;

 private:
  void BeginExecution();
  void Loaded();
  void Disposed();
};

/// Play in a world: the world's master scene, the character record, the camera and the main character.
class GamePlayState : public GameState {
 public:
  std::string VoidByState() const override { return "GamePlayState"; }
  void OnDataLoad() override;
  void OnLogicLoad() override;
  void Dispose() override;

 private:
  void BeginExecution();
  void DefferedBExec();
  void Uploaded();
  void Invade();
  void Prepare();
  void EnableInput();
  void DisposeParticipants();
};

/// A failed cloud request: goes on to the login state.
class DisconnectState : public GameState {
 public:
  std::string VoidByState() const override { return "DisconnectState"; }
  void OnLogicLoad() override;
};
