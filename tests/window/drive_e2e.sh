#!/usr/bin/env bash
# Runs under with_xvfb.sh: starts dorno7, drives its window with xdotool,
# waits until the game has logged the expected line, then ends the game with
# SIGTERM (which closes it like the window's close button).
#   click:  a left click at (300,200); waits for the release event
#   resize: the window resized to 800x600; waits for the corrected 800x500
# Usage: drive_e2e.sh click|resize DORNO7 LOGFILE USERDIR GAMEDIR
set -u
mode=$1 dorno7=$2 log=$3 user=$4 game=$5
"$dorno7" "$game" --windowed --log-events --user-dir "$user" >"$log" 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Dorno 7 Extra$' | head -n 1)
if [ -z "$win" ]; then
  kill -KILL "$pid" 2>/dev/null
  echo "no window appeared"
  exit 3
fi
case "$mode" in
  click)
    xdotool mousemove --window "$win" 300 200 sleep 0.3 click 1
    expect='^Event 3 '
    ;;
  resize)
    sleep 0.3
    xdotool windowsize "$win" 800 600
    expect='^WM_SIZE 800,500$'
    ;;
esac
for _ in $(seq 200); do
  grep -q "$expect" "$log" && break
  sleep 0.05
done
[ "$mode" = resize ] && xdotool getwindowgeometry "$win"
kill -TERM "$pid"
wait "$pid"
echo "dorno7 exit $?"
