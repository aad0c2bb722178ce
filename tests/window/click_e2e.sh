#!/usr/bin/env bash
# Runs under with_xvfb.sh: starts dorno7, clicks its window at (300,200) with
# xdotool, waits until the release has been taken, then ends the game with
# SIGTERM (which closes it like the window's close button).
# Usage: click_e2e.sh DORNO7 LOGFILE USERDIR
set -u
dorno7=$1 log=$2 user=$3
"$dorno7" --windowed --log-events --user-dir "$user" >"$log" 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Dorno 7 Extra$' | head -n 1)
if [ -z "$win" ]; then
  kill -KILL "$pid" 2>/dev/null
  echo "no window appeared"
  exit 3
fi
xdotool mousemove --window "$win" 300 200 sleep 0.3 click 1
for _ in $(seq 200); do
  grep -q '^Event 3 ' "$log" && break
  sleep 0.05
done
kill -TERM "$pid"
wait "$pid"
echo "dorno7 exit $?"
