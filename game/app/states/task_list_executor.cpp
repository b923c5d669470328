/*
 * Runs the participants of a phase one after another. `Enqueue` turns the phase name into a bound
 * operation and gives the participant a ready callback that knows its place. `Next` starts one
 * operation and returns; that participant's ready callback leads through `Continue` to the next
 * one, until the queue is empty and `oncompleted` runs.
 */
#include "game/app/states/task_list_executor.hpp"

#include <string_view>

namespace {
enum class PhaseOperation {
  None,
  EnterGameState,
  LoginState,
  LobbyState,
  CharacterCreationState,
  GamePlayState,
  DisconnectState,
  Dispose
};

PhaseOperation OperationOf(std::string_view name) {
  struct Named {
    std::string_view name;
    PhaseOperation operation;
  };
  static constexpr Named kNames[] = {
      {"EnterGameState", PhaseOperation::EnterGameState},
      {"LoginState", PhaseOperation::LoginState},
      {"LobbyState", PhaseOperation::LobbyState},
      {"CharacterCreationState", PhaseOperation::CharacterCreationState},
      {"GamePlayState", PhaseOperation::GamePlayState},
      {"DisconnectState", PhaseOperation::DisconnectState},
      {"Dispose", PhaseOperation::Dispose},
  };
  for (const auto& named : kNames)
    if (named.name == name) return named.operation;
  return PhaseOperation::None;
}
}  // namespace

std::shared_ptr<TaskListExecutor> TaskListExecutor::Create(std::string methodName) {
  return std::shared_ptr<TaskListExecutor>(new TaskListExecutor(std::move(methodName)));
}

engine::Action<> TaskListExecutor::Bind(IGameStateMethods& methods, const engine::Referable& life,
                                        const std::string& name) {
  IGameStateMethods* target = &methods;
  engine::Action<> bound;
  switch (OperationOf(name)) {
    case PhaseOperation::EnterGameState: bound = [target] { target->EnterGameState(); }; break;
    case PhaseOperation::LoginState: bound = [target] { target->LoginState(); }; break;
    case PhaseOperation::LobbyState: bound = [target] { target->LobbyState(); }; break;
    case PhaseOperation::CharacterCreationState: bound = [target] { target->CharacterCreationState(); }; break;
    case PhaseOperation::GamePlayState: bound = [target] { target->GamePlayState(); }; break;
    case PhaseOperation::DisconnectState: bound = [target] { target->DisconnectState(); }; break;
    case PhaseOperation::Dispose: bound = [target] { target->Dispose(); }; break;
    case PhaseOperation::None: return nullptr;
  }
  // The lambda holds a bare pointer; this tie is what lets `Next` find out that the participant is
  // gone.
  bound.TiedTo(life);
  return bound;
}

void TaskListExecutor::Enqueue(IStateTaskExecutor& executor, IGameStateMethods& methods,
                               const engine::Referable& life) {
  auto operation = Bind(methods, life, StateMethodName);
  // Leaves before a place is taken, so places keep matching queue order.
  if (operation.Empty()) return;
  executor.SetFallBack(falback);
  int place = enqueued_++;
  auto self = shared_from_this();
  executor.SetOnReady([self, place] { self->Continue(place); });
  queue.push_back(std::move(operation));
}

void TaskListExecutor::Continue(int place) {
  // With `running_` starting at -1, the first `Next` makes it 0. Place 0 reports ready and `Next`
  // makes it 1, so a repeated call from place 0 no longer matches.
  if (place != running_) return;  // a second call, or one from a participant that no longer runs here
  Next();
}

void TaskListExecutor::Next() {
  auto self = shared_from_this();  // a participant may drop its ready callback, the last holder, while it runs
  // Stops without taking from the queue or running `oncompleted`.
  if (mayContinue && !mayContinue()) return;
  while (!queue.empty()) {
    auto operation = std::move(queue.front());
    queue.pop_front();
    // Counts skipped participants too: if place 0 is gone, the loop reaches 1 and place 1 can
    // still continue the list.
    ++running_;
    // A participant that is gone can never call back; the list goes on without it.
    if (!operation.IsLive()) continue;
    operation();
    return;
  }
  // Matches no place: after three participants it is 3, so a repeated call from place 2 cannot
  // complete the phase twice.
  running_ = enqueued_;
  auto completed = oncompleted;
  completed();
}
