#!/usr/bin/env bash
# The build's two speed figures (docs/PERFORMANCE.md), with the compiler
# cache off so that every object is compiled:
#  1. a clean build plus every test (what `make test` does on a fresh tree),
#  2. the rebuild after a change to one business file: the file compiled,
#     the job-costing library and that file's test program linked again.
# The first is printed as its two parts, the build and the tests, then their
# sum. Each line gives the wall time and the CPU time (user + system) of the
# step with the load average before it: on a shared machine the load says how
# far the wall time is from a quiet one.
# Usage: scripts/build-times.sh [BUILD_DIR [JOBS [FILE TARGET]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-times}
jobs=${2:-$(nproc)}
file=${3:-reports/analysis/AnalysisRun.cpp}
target=${4:-test_reports_analysis}
export CCACHE_DISABLE=1

total_wall=0 total_cpu=0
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
  read -r wall cpu < <(awk -v t0="$t0" -v t1="$t1" -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.1f %.1f\n", t1 - t0, c / hz }')
  report "$name" "$wall" "$cpu" "load $load before, -j$jobs"
  total_wall=$(awk -v a="$total_wall" -v b="$wall" 'BEGIN { print a + b }')
  total_cpu=$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN { print a + b }')
}
report() {  # name, wall, CPU, note
  printf "%-32s %7.1f s wall %8.1f s CPU  (%s)\n" "$1" "$2" "$3" "$4"
}

log=$dir/build-times.log
trap 'echo "failed: see $log" >&2' ERR
rm -rf "$dir"
mkdir -p "$dir"
build() {
  cmake -S "$root" -B "$dir" -G Ninja >"$log" &&
    cmake --build "$dir" -j "$jobs" >>"$log"
}
every_test() {
  (cd "$dir" && ctest -j "$jobs" --timeout 600 >>"$log") || echo "some tests failed: see $log" >&2
}
step "  clean build" build
step "  every test" every_test
report "clean build + every test" "$total_wall" "$total_cpu" "the two lines above"
touch "$root/$file"
rebuild() { cmake --build "$dir" -j "$jobs" --target "$target" >>"$log"; }
step "one file changed, test relinked" rebuild
