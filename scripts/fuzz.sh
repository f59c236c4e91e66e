#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
shopt -s nullglob
# Each layer's fuzz/ folder holds its targets (one per file) and their seed inputs (corpus/<target>).
for src in shared/fuzz/*.cpp engine/fuzz/*.cpp client/fuzz/*.cpp; do
  name="$(basename "$src" .cpp)"
  seeds="$(dirname "$src")/corpus/$name"
  corpus="$(mktemp -d)"
  if [ -d "$seeds" ]; then cp -r "$seeds/." "$corpus/"; fi
  echo "fuzz: $name for ${seconds}s"
  if ! "build/fuzz/fuzzers/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 "$corpus" >"build/fuzz/$name.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 60 "build/fuzz/$name.log"; status=1
  else
    grep -E 'stat::number_of_executed_units' "build/fuzz/$name.log" || true
  fi
  rm -rf "$corpus"
done
if [ $status -eq 0 ]; then echo "fuzz: no findings"; fi
exit $status
