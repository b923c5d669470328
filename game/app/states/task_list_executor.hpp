#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/app/states/state_participant.hpp"

/// One phase of a game state: participants in queue order, each asked to do its part with the operation named
/// `StateMethodName` and continuing the list through its ready callback; `oncompleted` runs after the last one.
/// The list lives as long as someone holds it: the state while it starts the list, then the ready callbacks that the
/// participants keep.
class TaskListExecutor : public std::enable_shared_from_this<TaskListExecutor> {
 public:
  /// A new empty list for the operation of that name ("LobbyState", ... or "Dispose").
  static std::shared_ptr<TaskListExecutor> Create(std::string methodName);

  std::string StateMethodName;
  engine::Action<> oncompleted;
  /// The failure callback handed to the participants; empty.
  engine::Action<std::string> falback;
  /// Checked before each step: false once the list's state no longer wants it to go on (it is being disposed).
  std::function<bool()> mayContinue;

  /// Binds the participant's operation named `StateMethodName`, hands it the failure callback and this list's
  /// continuation, and appends it to the queue.
  template <class P>
  void Enqueue(P& participant) {
    Enqueue(participant, participant, participant);
  }
  void Enqueue(IStateTaskExecutor& executor, IGameStateMethods& methods, const engine::Referable& life);

  /// Runs `oncompleted` when the queue is empty, otherwise the operation of the first participant in it.
  void Next();

  /// The operation of a participant named after a phase; empty for a name that is no phase.
  static engine::Action<> Bind(IGameStateMethods& methods, const engine::Referable& life, const std::string& name);

 private:
  explicit TaskListExecutor(std::string methodName) : StateMethodName(std::move(methodName)) {}
  /// The ready callback of the participant at that place: it continues the list once, and only while that
  /// participant is the one running.
  void Continue(int place);

  std::deque<engine::Action<>> queue;
  int enqueued_ = 0;
  int running_ = -1;
};
