#!/usr/bin/env bash
# Runs each fuzz target for the given number of seconds with its own corpus folder.
set -euo pipefail
build=${1:-build-fuzz}; secs=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
for f in "$build"/bin/fuzz_*; do
  name=$(basename "$f")
  corpus="$build/corpus/$name"; mkdir -p "$corpus"
  seeds="$here/fuzz/seeds/$name"
  echo "== $name ($secs s)"
  if [ -d "$seeds" ]; then "$f" -max_total_time="$secs" "$corpus" "$seeds"; else "$f" -max_total_time="$secs" "$corpus"; fi
done
