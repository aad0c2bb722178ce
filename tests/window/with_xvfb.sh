#!/usr/bin/env bash
# Runs a command on a private Xvfb server with a 960x600 screen. Xvfb picks
# a free display number itself (-displayfd), so parallel tests do not race
# for one. Usage: with_xvfb.sh COMMAND [ARGS...]
set -u
dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 960x600x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:"
  cat "$dir/xvfb.log"
  exit 4
fi
export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
"$@"
