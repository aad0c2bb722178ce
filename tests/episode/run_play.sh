#!/bin/bash
# Runs play files one after the other on one fresh user folder (so a later
# file finds the savegames of an earlier one): run_play.sh DORNO7 GAMEDIR FILE...
set -u
dorno7=$1
game=$2
shift 2
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
for play in "$@"; do
  if ! "$dorno7" "$game" --windowed --user-dir "$user" --play "$play"; then
    echo "run_play: $play failed" >&2
    exit 1
  fi
done
