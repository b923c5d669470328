#!/usr/bin/env bash
# The first build of ./play and ./check configures without a word, and shows the configuring's whole log when it fails.
set -euo pipefail
common=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat >CMakePresets.json <<'JSON'
{
  "version": 6,
  "configurePresets": [{"name": "release", "generator": "Ninja", "binaryDir": "${sourceDir}/build/${presetName}",
                        "cacheVariables": {"CMAKE_BUILD_TYPE": "Release"}}]
}
JSON
cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(Quiet LANGUAGES NONE)
add_custom_target(thing ALL COMMAND ${CMAKE_COMMAND} -E touch made)
CMAKE
source "$common"

fail() {
  echo "$1:" >&2
  cat out >&2
  exit 1
}

TARNMAIN_JOBS=1 build release >out 2>&1 || fail "the build failed"
[ -f build/release/made ] || fail "the build made nothing"
! grep -q 'Preset CMake variables\|Configuring done\|Build files have been written\|Entering directory' out ||
  fail "the configuring talked"
grep -q 'Configuring done' build/release/configure.log || fail "the configuring's log was not kept"

rm -rf build
echo 'message(FATAL_ERROR "a fault in the build files")' >>CMakeLists.txt
if TARNMAIN_JOBS=1 build release >out 2>&1; then fail "a configuring that failed passed"; fi
grep -q 'a fault in the build files' out || fail "the failed configuring's log was not shown"
grep -q 'build/release/configure.log' out || fail "the failed configuring's log was not named"
