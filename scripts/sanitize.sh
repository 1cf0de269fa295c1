#!/usr/bin/env bash
# `make sanitize`: two halves, each run to its end whatever the other found.
#  1. Every test under AddressSanitizer and UndefinedBehaviorSanitizer
#     (build-asan/), with the one-definition check of the libraries and of
#     each test program (cmake/OdrCheck.cmake) as part of the build.
#  2. The test programs of the parts that run threads (runtime, database
#     layer, data, report engine, window layer, calculation, kits), every
#     test of each,
#     the server company's included, under ThreadSanitizer (build-tsan/).
# Prints what each half found and how long it took; fails when either failed.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
cd "$root"

asan_flags="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
tsan_programs=(test_rt test_db test_data test_report test_ui test_calc test_kits)

half() {  # name, then the command; its status and minutes are kept
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  local rc=$?
  eval "${name}_rc=$rc ${name}_min=$(((SECONDS - start + 59) / 60))"
}

asan() {
  cmake -S . -B build-asan -G Ninja -DTLY_BENCH=OFF -DTLY_ODR_CHECK=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="$asan_flags" -DCMAKE_CXX_FLAGS="$asan_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null || return 1
  cmake --build build-asan -j "$jobs" || return 1
  (cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
    LSAN_OPTIONS=suppressions=$root/scripts/sanitize-leaks.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs" --timeout 1800)
}

tsan() {
  cmake -S . -B build-tsan -G Ninja -DTLY_QT=OFF -DTLY_BENCH=OFF -DTLY_TEST_LABELS=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS="-O1 -fsanitize=thread" -DCMAKE_CXX_FLAGS="-O1 -fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null ||
    return 1
  cmake --build build-tsan -j "$jobs" --target "${tsan_programs[@]}" || return 1
  local labels
  labels="^($(IFS='|'; echo "${tsan_programs[*]}"))\$"
  (cd build-tsan &&
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --output-on-failure -j "$jobs" --timeout 1800 -L "$labels")
}

half asan asan
half tsan tsan

verdict() { [ "$1" -eq 0 ] && echo "clean" || echo "FAILED (see above)"; }
echo
echo "AddressSanitizer, UndefinedBehaviorSanitizer, one-definition check: $(verdict "$asan_rc"), ${asan_min} min"
echo "ThreadSanitizer (${tsan_programs[*]}): $(verdict "$tsan_rc"), ${tsan_min} min"
[ "$asan_rc" -eq 0 ] && [ "$tsan_rc" -eq 0 ]
