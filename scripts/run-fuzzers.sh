#!/usr/bin/env bash
# Runs each fuzz target for the given number of seconds with its own corpus
# folder. Every target runs its time whatever another found; the end lists
# the targets that failed (the input that failed is kept beside the corpus,
# as libFuzzer names it: crash-*, leak-*, timeout-*) and the status says
# whether any did.
set -uo pipefail
build=${1:-build-fuzz}; secs=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
targets=("$build"/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz target in $build/bin: build the \`fuzzers\` target first." >&2
  exit 2
fi
failed=()
for f in "${targets[@]}"; do
  name=$(basename "$f")
  corpus="$build/corpus/$name"; artifacts="$build/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  seeds="$here/fuzz/seeds/$name"
  echo "== $name ($secs s)"
  # An input that takes 25 s is a hang: it fails the target.
  args=(-max_total_time="$secs" -timeout=25 -artifact_prefix="$artifacts/" "$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  if ! "$f" "${args[@]}"; then failed+=("$name"); fi
done
echo
echo "${#targets[@]} fuzz targets ran for $secs s each."
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed (${#failed[@]}), inputs under $build/artifacts/<target>/:"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "None failed."
