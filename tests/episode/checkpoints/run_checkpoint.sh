#!/bin/bash
# Plays a checkpoint from the menu, then soaks from there on a fresh user
# folder: run_checkpoint.sh DORNO7 GAMEDIR CHECKPOINT.play FRAMES [SEED...]
# (default seed 1). Each seed is a run of its own.
set -u
dorno7=$1
game=$2
play=$3
frames=$4
shift 4
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1)
for seed in "${seeds[@]}"; do
  user=$(mktemp -d)
  "$dorno7" "$game" --windowed --user-dir "$user" --play "$play" --monkey "$frames" \
    --seed "$seed" </dev/null 2>"$user/stderr" | grep '^monkey'
  code=${PIPESTATUS[0]}
  if [ "$code" -ne 0 ]; then
    tail -n 5 "$user/stderr" >&2
    echo "run_checkpoint: $(basename "$play") seed $seed failed (exit $code)" >&2
    rm -rf "$user"
    exit 1
  fi
  rm -rf "$user"
done
