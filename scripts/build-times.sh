#!/usr/bin/env bash
# The build's two speed figures (docs/PERFORMANCE.md), with the compiler
# cache off so that every object is compiled:
#  1. a clean build plus every test (what `make test` does on a fresh tree),
#  2. the rebuild after a change to one business file: the file compiled,
#     the job-costing library and that file's test program linked again.
# Each line gives the wall time and the CPU time (user + system) of the step
# with the load average before it: on a shared machine the load says how far
# the wall time is from a quiet one.
# Usage: scripts/build-times.sh [BUILD_DIR [JOBS [FILE TARGET]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-times}
jobs=${2:-$(nproc)}
file=${3:-reports/analysis/AnalysisRun.cpp}
target=${4:-test_reports_analysis}
export CCACHE_DISABLE=1

step() {  # name, then the command
  local name=$1 load
  shift
  load=$(cut -d' ' -f1 /proc/loadavg)
  local t0 c0 t1 c1
  t0=$(date +%s.%N)
  c0=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  "$@"
  t1=$(date +%s.%N)
  # the children's CPU time (this shell waited for them), in clock ticks
  c1=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  awk -v n="$name" -v l="$load" -v t0="$t0" -v t1="$t1" -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v j="$jobs" \
    'BEGIN { printf "%-32s %7.1f s wall %8.1f s CPU  (load %s before, -j%s)\n", n, t1 - t0, c / hz, l, j }'
}

log=$dir/build-times.log
trap 'echo "failed: see $log" >&2' ERR
rm -rf "$dir"
mkdir -p "$dir"
build_and_test() {
  cmake -S "$root" -B "$dir" -G Ninja >"$log" &&
    cmake --build "$dir" -j "$jobs" >>"$log" &&
    { (cd "$dir" && ctest -j "$jobs" --timeout 600 >>"$log") || echo "some tests failed: see $log" >&2; }
}
step "clean build + every test" build_and_test
touch "$root/$file"
rebuild() { cmake --build "$dir" -j "$jobs" --target "$target" >>"$log"; }
step "one file changed, test relinked" rebuild
