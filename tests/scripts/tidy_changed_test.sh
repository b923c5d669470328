#!/usr/bin/env bash
# ./check runs clang-tidy only on the files that changed since they last passed (a header through the files that
# include it), and again on one that failed.
set -euo pipefail
common=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo 'Checks: -*' >.clang-tidy
echo 'int a;' >a.cpp
echo 'int b;' >b.cpp
mkdir -p out
printf '[\n{\n  "file": "%s/a.cpp"\n},\n{\n  "file": "%s/b.cpp"\n}\n]\n' "$PWD" "$PWD" >out/compile_commands.json
# A build whose dependency log says that a.cpp includes a.hpp and that b.cpp includes nothing of the project's.
echo 'int header;' >a.hpp
cat >out/build.ninja <<'NINJA'
rule compile
  command = printf '%s: %s %s\n' $out $in "$extra" >$out.d && touch $out
  depfile = $out.d
  deps = gcc
build a.o: compile ../a.cpp
  extra = ../a.hpp /usr/include/stdio.h
build b.o: compile ../b.cpp
  extra = /usr/include/stdio.h
NINJA
ninja -C out >/dev/null
# A stand-in that notes each file it is given and finds fault with any that says "bad".
cat >fake-tidy <<'TIDY'
#!/bin/sh
for file; do :; done
echo "$file" >>"$(dirname "$0")/seen"
! grep -q bad "$file" || { echo "$file:1:1: warning: bad [test-check]"; exit 1; }
TIDY
chmod +x fake-tidy
export CLANG_TIDY=$PWD/fake-tidy
source "$common"

expect_seen() {
  local seen=""
  if [ -f seen ]; then seen=$(sort seen | xargs); fi
  rm -f seen
  if [ "$seen" != "$1" ]; then
    echo "after $2: looked at '$seen', expected '$1'" >&2
    exit 1
  fi
}

tidy_changed out >/dev/null
expect_seen "a.cpp b.cpp" "the first run"
tidy_changed out >/dev/null
expect_seen "" "a second run of the same files"
echo 'int bad;' >>a.cpp
if tidy_changed out >/dev/null; then
  echo "a file with a finding passed" >&2
  exit 1
fi
expect_seen "a.cpp" "an edit"
tidy_changed out >/dev/null || true
expect_seen "a.cpp" "a file that failed"
echo 'int a;' >a.cpp
tidy_changed out >/dev/null
expect_seen "a.cpp" "the mended file"
echo 'int header2;' >>a.hpp
tidy_changed out >/dev/null
expect_seen "a.cpp" "an edit of the header it includes"
echo 'Checks: -*,misc-*' >.clang-tidy
tidy_changed out >/dev/null
expect_seen "a.cpp b.cpp" "a change of the checks"
