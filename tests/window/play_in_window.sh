#!/usr/bin/env bash
# Plays the real game in a window on a virtual screen, with real mouse and key events: agrees to the terms, plays
# offline, makes a warden, enters the first world, walks to the wolves and fights them, then ends the game with
# SIGTERM and looks for the hero in the save. Pictures of each stage go to OUT_DIR.
# Usage: play_in_window.sh GAME_BINARY [OUT_DIR]
set -euo pipefail

game=$(realpath "$1")
out=$(realpath -m "${2:-build/screenshots/window}")
hero=Brenna
work=$(mktemp -d)
data=$work/data
log=$data/log.txt
xvfb_pid='' game_pid=''
mkdir -p "$out"

cleanup() {
  [ -z "$game_pid" ] || kill -KILL "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "play_in_window: $*" >&2
  if [ -f "$log" ]; then
    echo "--- the game's log:" >&2
    tail -n 30 "$log" >&2
  fi
  [ -z "$xvfb_pid" ] || shot failed || true
  echo "(the last picture is $out/failed.png)" >&2
  exit 1
}

# wait_log PATTERN SECONDS WHAT: waits until the game's log has a line matching the pattern.
wait_log() {
  local deadline=$((SECONDS + $2))
  until [ -f "$log" ] && grep -qE "$1" "$log"; do
    [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null || fail "the game ended before $3"
    [ $SECONDS -lt $deadline ] || fail "no sign after $2 s that $3"
    sleep 0.2
  done
}

shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png"; }

# pixel X Y: the colour at a point of the screen, as "R G B".
pixel() { xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width 1 -height 1 | pnmtoplainpnm | tail -n 1 | xargs; }

# compass_offset: how far (0 to 119 pixels) the compass's first letter stands to the left of a letter grid at x 640.
compass_offset() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left 434 -top 31 -width 412 -height 1 | pnmtoplainpnm |
    tail -n +4 | tr -s ' \n' '\n' | grep -v '^$' | paste - - - |
    awk '$1 + $2 + $3 > 360 { x = NR - 1 + 434; print ((640 - x) % 120 + 120) % 120; found = 1; exit }
         END { if (!found) print -1 }'
}

# wait_pixel X Y CONDITION SECONDS WHAT: waits until the colour at the point ($r $g $b) meets the condition.
wait_pixel() {
  local deadline=$((SECONDS + $4)) r g b
  while :; do
    read -r r g b <<<"$(pixel "$1" "$2")"
    eval "$3" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before $5"
    [ $SECONDS -lt $deadline ] || fail "no sign after $4 s that $5"
    sleep 0.5
  done
}

# click X Y [PAUSE]: positions are those of the game's layout in a 1280x720 window.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep "${3:-1.5}"
}

hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# A virtual screen of the window's size on a free display.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "the virtual screen did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")

SDL_AUDIODRIVER=dummy "$game" --window 1280x720 --seed 7 --data-dir "$data" >"$work/game.out" 2>&1 &
game_pid=$!

wait_log 'All Ready!' 60 "the login window opened"
sleep 2
shot 1-login
# The window bears the game's name as the game writes it.
window=$(xdotool search --limit 1 --pid "$game_pid" 2>/dev/null || true)
title=$([ -z "$window" ] || xdotool getwindowname "$window")
[ "$title" = Tarnmain ] || fail "the window's title is \"$title\", not \"Tarnmain\""
click 640 607 # I agree
click 640 321 # Play offline
click 640 459 6 # OK, play offline
shot 2-creator
# Continue leads from the looks to the calling, then asks for the name: its field is dark where the hero stood.
named=no
for _ in 1 2 3 4; do
  click 1100 646 2 # Continue
  read -r r g b <<<"$(pixel 640 300)"
  if [ $((r + g + b)) -lt 120 ]; then
    named=yes
    break
  fi
done
[ $named = yes ] || fail "the creator did not ask for a name"
click 640 300 0.5
xdotool type --delay 60 "$hero"
sleep 0.5
click 513 406 1 # Create
# The lobby lists the new hero on a gold button at the top of its list, however long the machine takes to get there.
wait_pixel 226 217 '[ "$r" -gt 110 ] && [ "$r" -gt $((b + 30)) ]' 60 "the lobby listed the new hero"
sleep 1
shot 3-lobby
click 1086 646 # Enter the world
# The world's HUD shows the hero's health as a red bar at the top left.
wait_pixel 220 35 '[ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]' 120 "the first world was entered"
sleep 3
shot 4-world
click 1137 257 # Don't show again (the sprint tip)

# The wolves roam to the north-east of the place where new characters begin, where the camera faces north. The
# compass at the top shows a letter every 90 degrees, 120 pixels apart, centred at x 640 when facing north: the
# camera turns right until they stand halfway, 60 pixels off. The HUD's lock-on button (its gold centre) shows once
# a foe is near; locked on, the hero faces it.
approach() {
  for _ in $(seq 40); do
    [ "$(compass_offset)" -ge 45 ] && [ "$(compass_offset)" -le 75 ] && break
    hold Right 0.08
    sleep 0.3
  done
  near=no
  for step in $(seq 20); do
    if [ "$step" -le 10 ]; then hold w 0.5; else sleep 0.5; fi # there they come at the hero
    read -r r g b <<<"$(pixel 1102 444)"
    if [ "$r" -gt 220 ] && [ "$g" -gt 140 ] && [ "$g" -lt 220 ] && [ "$b" -lt 140 ]; then
      near=yes
      break
    fi
  done
}

# The fight: locked on, the hero faces the nearest foe; it closes in and strikes. When no foe can be locked, or a
# round of blows lands none (the foe ran, or died to another's hand), the hero walks on a little, turns and tries
# again. The game logs each lock and each blow that lands.
landed() { grep -q "the hero's blow lands" "$log"; }
locked() { grep "the hero locks on to" "$log" | tail -n 1 | grep -qv "to nothing$"; }
fight() {
  for round in $(seq 6); do
    locked || {
      xdotool key q # lock on to the nearest foe, as bound
      sleep 0.6
    }
    if locked; then
      for _ in $(seq 12); do
        hold w 0.2
        xdotool key j # the attack, as bound
        sleep 0.7
        landed && break 2
        locked || break
      done
    fi
    [ "$round" -lt 6 ] || break
    hold w 1
    hold Right 0.15
    sleep 0.3
  done
}

# The hero's health bar is red from its left end while it lives.
alive() {
  read -r r g b <<<"$(pixel 100 35)"
  [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]
}
# A hero felled by the pack before its blow lands comes back from its death and goes again.
for life in 1 2; do
  approach
  [ "$life" -gt 1 ] || shot 5-wolves
  fight
  landed && break
  ! alive || break
  click 640 485 3 # Return
  wait_pixel 220 35 '[ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]' 60 "the fallen hero came back"
  sleep 2
done
sleep 0.5
shot 6-fight
landed || fail "no blow of the hero landed in the fight (see $out/5-wolves.png and $out/6-fight.png)"

kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=''
[ "$code" -eq 0 ] || fail "the game ended with $code after SIGTERM"
! grep -q '\[error\]' "$log" || fail "the game logged an error"

settings=$data/settings.json
[ -f "$settings" ] || fail "no save in $data"
save=$(grep -o '"PlayerDataTarnmain": *"[^"]*"' "$settings" | sed 's/.*: *"//; s/"$//' | base64 -d 2>/dev/null || true)
grep -q "\"CharacterName\":\"$hero\"" <<<"$save" || fail "the save does not hold the hero $hero"
echo "play_in_window: logged in, made $hero, entered the world, landed a blow, found the hero in the save"
