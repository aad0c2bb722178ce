#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each.
#   fuzz/run_all.sh BUILD_DIR [SECONDS]
# An input that runs longer than FUZZ_TIMEOUT seconds (default 10) fails.
# Seeds come from fuzz/corpus/<target>/ and are copied to a scratch folder, so
# new inputs found on the way never land in the repository.
set -euo pipefail
build="$1"
seconds="${2:-20}"
timeout="${FUZZ_TIMEOUT:-10}"
here="$(cd "$(dirname "$0")" && pwd)"
status=0
found=0
for target in "$build"/fuzz/*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  found=1
  name="$(basename "$target")"
  work="$(mktemp -d)"
  [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$work/"
  # fuzz/options/<target>: further libFuzzer flags (a larger -max_len for
  # targets whose real inputs are large).
  extra=()
  [ -f "$here/options/$name" ] && read -r -a extra <"$here/options/$name"
  echo "== fuzz $name for ${seconds}s"
  # A hanging input fails in seconds, not after the 20-minute default.
  if ! "$target" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=0 \
       -detect_leaks=1 ${extra[@]+"${extra[@]}"} -artifact_prefix="$build/fuzz/$name-" \
       "$work" >"$build/fuzz/$name.log" 2>&1; then
    echo "fuzz target $name FAILED:"
    tail -n 60 "$build/fuzz/$name.log"
    status=1
  else
    grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$build/fuzz/$name.log" | tail -n 1 || true
  fi
  rm -rf "$work"
done
[ "$found" = 1 ] || echo "no fuzz targets built"
exit $status
