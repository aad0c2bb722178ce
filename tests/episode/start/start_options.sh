#!/bin/bash
# Starts from a save slot and from a scene: start_options.sh DORNO7 GAMEDIR
#   --load of a free slot is an error (exit 1, the slot named on stderr);
#   --load of a saved slot continues that game, and a play file and a soak
#   follow it; --scene of the home scene and of a scene without a walk map
#   starts as a new game would, so a soak from there keeps its checks.
set -u
dorno7=$1
game=$2
here=$(dirname "$0")
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
fail() { echo "start_options: $*" >&2; exit 1; }
run() { "$dorno7" "$game" --windowed --user-dir "$user" "$@" </dev/null; }

out=$(run --load 2 --frames 400 2>&1) && fail "--load of a free slot exited 0"
grep -q -- "--load 2: slot 2 holds no savegame" <<<"$out" || fail "no error for a free slot: $out"

run --play "$here/save_slot2.play" >/dev/null 2>&1 || fail "save_slot2.play failed"
run --load 2 --play "$here/loaded_slot2.play" >/dev/null || fail "--load 2 --play failed"
out=$(run --load 2 --play "$here/loaded_slot2.play" --monkey 300 --seed 4 2>&1) ||
  fail "--load 2 --play --monkey failed: $(tail -3 <<<"$out")"
grep -q "monkey: seed 4, 300 frames" <<<"$out" || fail "no soak summary: $out"

head -c 200 /dev/urandom >"$user/Dorno7Save5.sav"
out=$(run --load 5 --frames 400 2>&1) && fail "--load of a damaged slot exited 0"
grep -q -- "--load 5: slot 5" <<<"$out" || fail "no error for a damaged slot: $out"

for scene in Doma Bouda; do
  out=$(run --scene "\\Scenes\\$scene\\$scene.scn" --monkey 300 --seed 3 2>&1) ||
    fail "--scene $scene soak failed: $(tail -3 <<<"$out")"
done
exit 0
