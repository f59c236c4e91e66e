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
for src in shared/fuzz/*.cpp; do
  name="$(basename "$src" .cpp)"
  corpus="$(mktemp -d)"
  if [ -d "shared/fuzz/corpus/$name" ]; then cp -r "shared/fuzz/corpus/$name/." "$corpus/"; fi
  echo "fuzz: $name for ${seconds}s"
  if ! "build/fuzz/shared/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 "$corpus" >"build/fuzz/$name.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 60 "build/fuzz/$name.log"; status=1
  else
    grep -E 'stat::number_of_executed_units' "build/fuzz/$name.log" || true
  fi
  rm -rf "$corpus"
done
if [ $status -eq 0 ]; then echo "fuzz: no findings"; fi
exit $status
