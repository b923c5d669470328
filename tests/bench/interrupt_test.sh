#!/usr/bin/env bash
# Ctrl-C ends a bench run. The terminal sends SIGINT to every process of its foreground group: here the bench while
# its headless game loads, and a session that waits for its next request. The signal leaves the run's data folder
# behind; the next run removes it, and keeps the folders of processes that live.
set -euo pipefail
bench=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
# Each background job is a process group of its own, as a command typed at a terminal is.
set -m

# await PID FILE WORD: waits (at most 120 s) until FILE holds WORD, while PID lives.
await() {
  for _ in $(seq 1200); do
    grep -qs "$3" "$2" && return 0
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  echo "$2 never said \"$3\"" >&2
  return 1
}

# interrupted NAME PID: sends SIGINT to the group of PID and expects it to end by that signal within 20 s.
interrupted() {
  kill -INT -- "-$2"
  for _ in $(seq 200); do
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$2" 2>/dev/null; then
    kill -KILL -- "-$2"
    wait "$2" || true
    echo "$1: still running 20 s after Ctrl-C" >&2
    return 1
  fi
  local status=0
  wait "$2" || status=$?
  if [ "$status" -ne 130 ]; then
    echo "$1: ended with status $status after Ctrl-C, not by the signal" >&2
    return 1
  fi
}

"$bench" --benchmark_filter='^Save$' >"$work/bench.log" 2>&1 &
pid=$!
await "$pid" "$work/tarnmain-bench-$pid/data/log.txt" started || { cat "$work/bench.log" >&2; exit 1; }
interrupted "the bench with its game open" "$pid"
left=$work/tarnmain-bench-$pid
[ -d "$left" ] || { echo "the interrupted bench left no data folder to clear" >&2; exit 1; }
# A folder named after a process that lives: this script.
mkdir "$work/tarnmain-bench-$$"

mkfifo "$work/requests"
exec 5<>"$work/requests"
"$bench" --session start headless 3<&5 4>"$work/answers" >"$work/session.log" 2>&1 &
pid=$!
await "$pid" "$work/answers" ready || { cat "$work/session.log" >&2; exit 1; }
status=0
if [ -d "$left" ]; then
  echo "the next run left the interrupted run's data folder in place" >&2
  status=1
fi
if [ ! -d "$work/tarnmain-bench-$$" ]; then
  echo "the next run removed the data folder of a process that lives" >&2
  status=1
fi
interrupted "a session between requests" "$pid" || status=1
exec 5>&-
exit "$status"
