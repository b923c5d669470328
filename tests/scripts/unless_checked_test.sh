#!/usr/bin/env bash
# ./check skips a check that passed on the same sources, and runs it again after a change or a failure.
set -euo pipefail
common=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q .
printf '/build/\n' >.gitignore
echo 'int a;' >a.cpp
git add . && git -c user.name=t -c user.email=t@t commit -qm start
source "$common"

runs=0
count() { runs=$((runs + 1)); }
fails() { return 1; }
expect_runs() {
  if [ "$runs" -ne "$1" ]; then
    echo "after $2: $runs runs, expected $1" >&2
    exit 1
  fi
}

unless_checked unit "$(sources_hash)" count >/dev/null
unless_checked unit "$(sources_hash)" count >/dev/null
expect_runs 1 "a second check of the same tree"
echo 'int b;' >>a.cpp
unless_checked unit "$(sources_hash)" count >/dev/null
expect_runs 2 "an edit of a tracked file"
echo 'int c;' >new.cpp
unless_checked unit "$(sources_hash)" count >/dev/null
expect_runs 3 "a new file"
mkdir -p build && echo x >build/out.o
unless_checked unit "$(sources_hash)" count >/dev/null
expect_runs 3 "a change to an ignored file only"
unless_checked other "$(sources_hash '*.hpp')" count >/dev/null
unless_checked other "$(sources_hash '*.hpp')" count >/dev/null
expect_runs 4 "another check, of no header"
rm new.cpp && git rm -qf a.cpp
unless_checked unit "$(sources_hash)" count >/dev/null
expect_runs 5 "removed files"

echo 'int d;' >d.cpp
hash=$(sources_hash)
if (unless_checked unit "$hash" fails >/dev/null); then
  echo "a failing check passed" >&2
  exit 1
fi
unless_checked unit "$hash" count >/dev/null
expect_runs 6 "a check that failed"
outside=$(mktemp -d)
cd "$outside"
first=$(sources_hash)
unless_checked unit "$first" count >/dev/null
unless_checked unit "$(sources_hash)" count >/dev/null
rm -rf "$outside"
expect_runs 8 "two checks outside a git work tree"
echo "1 passed, 0 failed"
