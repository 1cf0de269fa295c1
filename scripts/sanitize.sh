#!/usr/bin/env bash
# `make sanitize`: three steps, each run to its end whatever another found.
#  1. The one-definition check (`make odr`, cmake/OdrCheck.cmake): the
#     libraries together and each test program, merged as link-time IR in
#     a tree of their own (build-odr/), objects only.
#  2. Every test under AddressSanitizer and UndefinedBehaviorSanitizer
#     (build-asan/), built the ordinary way (no link-time objects).
#  3. The tests that run threads (tsan_default below), the server
#     company's included, under ThreadSanitizer (build-tsan/).
# Prints what each step found and how long it took (wall and CPU, with the
# load average at its end); fails when any failed.
# SANITIZE_STEPS (default "odr asan tsan") runs fewer; TSAN_PROGRAMS gives
# other ThreadSanitizer runs, in tsan_default's form (to check one).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
cd "$root"

asan_flags="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# The sanitizer trees keep line tables only (-g1): reports still name each
# frame's function, file and line, inlined frames included, and the objects
# cost a third less CPU to compile and are half the size as with -g.
debug_info="-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1"
# The ThreadSanitizer runs: a program whose code runs threads, every test
# of it (the runtime's queues and per-thread data, the table layer's
# connections, the report engine's spooler, the calculation's reading
# threads on a server company, the kits); or, after "=", the tests (a ctest
# name pattern) of a program in which only those start threads: two
# imports, two stations, error states and preview pages per thread, a row
# changed meanwhile, two detail listings sharing the sort queues, the
# equipment usage report's reading worker, a field-report pass while
# another station commits, the waiting window's Cancel reaching its worker
# on real widgets.
tsan_default=(test_rt test_db test_data test_report test_ui test_calc test_kits
              "test_tables_closing=^EstimateImport\.TwoImportsAtOnce"
              "test_classlib=^(BrowseForm\.ChangedByAnotherStationOnSave|Eip\.ARowChangedByAnotherStation)"
              "test_frame=^(LibraryFrameTest\.EachThreadReportsIntoItsOwnErrorStatus|PreviewPageNames\.)"
              "test_reports_analysis=CommitmentsTest\.ARowChangedMeanwhile"
              "test_reports_detail=^DetailTest\.TwoListingsAtOnce"
              "test_reports_universal=EquipmentUsageTest\."
              "test_reports_field=Posting\.AChangeCommittedElsewhere"
              "test_ui_qt=^QtDriver\.WaitWindowCancelReachesTheWorker")
read -r -a tsan_runs <<< "${TSAN_PROGRAMS:-${tsan_default[*]}}"
tsan_programs=("${tsan_runs[@]%%=*}")
steps=" ${SANITIZE_STEPS:-odr asan tsan} "

cpu() {  # CPU seconds of the commands this script has waited for so far
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($16 + $17) / hz }' /proc/$$/stat
}
took() {  # since: wall seconds, then CPU seconds; says both and the load now
  echo "$(((SECONDS - $1 + 59) / 60)) min, CPU $((($(cpu) - $2 + 59) / 60)) min, load $(cut -d' ' -f1 /proc/loadavg)"
}

half() {  # name, then the command; its status and times are kept
  local name=$1 start=$SECONDS cpu0
  cpu0=$(cpu)
  shift
  echo "== $name (load $(cut -d' ' -f1 /proc/loadavg))"
  "$@"
  local rc=$?
  eval "${name}_rc=$rc"
  printf -v "${name}_took" '%s' "$(took "$start" "$cpu0")"
}

odr() {
  # Build type None: the flags are these alone (the default type's -O2
  # would come after -O0 and cost a fifth more).
  cmake -S . -B build-odr -G Ninja -DTLY_BENCH=OFF -DTLY_ODR_CHECK=ON -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="-O0" -DCMAKE_CXX_FLAGS="-O0" >/dev/null || return 1
  cmake --build build-odr -j "$jobs" --target odr_check
}

asan() {
  cmake -S . -B build-asan -G Ninja -DTLY_BENCH=OFF -DTLY_ODR_CHECK=OFF -DCMAKE_BUILD_TYPE=Debug $debug_info \
    -DCMAKE_C_FLAGS="$asan_flags" -DCMAKE_CXX_FLAGS="$asan_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null || return 1
  local start=$SECONDS cpu0
  cpu0=$(cpu)
  cmake --build build-asan -j "$jobs" || return 1
  echo "-- built: $(took "$start" "$cpu0")"
  # intercept_tls_get_addr=0: a library opened at first use (hunspell) has
  # its thread-local block made by malloc; the runtimes of GCC 12 and
  # clang 14 take such a block that starts 16 bytes into a page for one
  # with a glibc 2.19 header, read the allocator's chunk header before it
  # as its start and size, and the leak check's tracer then reads that
  # bogus range and dies at exit. Without the interception the block is
  # still reached through the thread's own table, so no leak goes unseen.
  (cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0 \
    LSAN_OPTIONS=suppressions=$root/scripts/sanitize-leaks.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs" --timeout 1800)
}

tsan() {
  # Qt on: the report programs print through its renderers.
  cmake -S . -B build-tsan -G Ninja -DTLY_QT=ON -DTLY_BENCH=OFF -DTLY_TEST_LABELS=ON -DCMAKE_BUILD_TYPE=Debug $debug_info \
    -DCMAKE_C_FLAGS="-O1 -fsanitize=thread" -DCMAKE_CXX_FLAGS="-O1 -fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null ||
    return 1
  local start=$SECONDS cpu0
  cpu0=$(cpu)
  cmake --build build-tsan -j "$jobs" --target "${tsan_programs[@]}" || return 1
  echo "-- built: $(took "$start" "$cpu0")"
  local whole=() run rc=0
  for run in "${tsan_runs[@]}"; do [[ $run == *=* ]] || whole+=("$run"); done
  cd build-tsan || return 1
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  if [ ${#whole[@]} -gt 0 ]; then
    ctest --output-on-failure -j "$jobs" --timeout 1800 -L "^($(IFS='|'; echo "${whole[*]}"))\$" || rc=1
  fi
  for run in "${tsan_runs[@]}"; do
    [[ $run == *=* ]] || continue
    ctest --output-on-failure -j "$jobs" --timeout 1800 -L "^${run%%=*}\$" -R "${run#*=}" || rc=1
  done
  cd "$root"
  return $rc
}

for step in odr asan tsan; do
  if [[ $steps == *" $step "* ]]; then half "$step" "$step"; fi
done

verdict() {  # status, times
  if [ -z "$1" ]; then echo "not run"; elif [ "$1" -eq 0 ]; then echo "clean, $2"; else echo "FAILED (see above), $2"; fi
}
echo
echo "One-definition check: $(verdict "${odr_rc:-}" "${odr_took:-}")"
echo "AddressSanitizer, UndefinedBehaviorSanitizer: $(verdict "${asan_rc:-}" "${asan_took:-}")"
echo "ThreadSanitizer (${tsan_programs[*]}): $(verdict "${tsan_rc:-}" "${tsan_took:-}")"
[ "${odr_rc:-0}" -eq 0 ] && [ "${asan_rc:-0}" -eq 0 ] && [ "${tsan_rc:-0}" -eq 0 ]
