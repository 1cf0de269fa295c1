# The two commands of the README (`make run`, `make test`) install what is
# missing, build and go. Everything else is a convenience.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
PROGRAM := $(BUILD)/bin/tallyra

.PHONY: deps configure build test run bench fuzz sanitize clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

run: build
	@if [ -x $(PROGRAM) ]; then $(PROGRAM) $(ARGS); \
	 else echo "The program is not built yet: the window layer has not landed."; fi

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

fuzz: deps
	@CC=clang CXX=clang++ CFLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
	  CXXFLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
	  cmake -S . -B build-fuzz -G Ninja -DTLY_FUZZ=ON -DTLY_QT=OFF -DTLY_TESTS=OFF -DTLY_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@bash scripts/run-fuzzers.sh build-fuzz 60

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# tests that run threads (runtime, tables, data, reports) under
# ThreadSanitizer. Leaks are reported except those inside system libraries
# listed, with their reasons, in scripts/sanitize-leaks.supp.
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitize-leaks.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize: deps
	@cmake -S . -B build-asan -G Ninja -DTLY_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_FLAGS="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
	  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 1800
	@cmake -S . -B build-tsan -G Ninja -DTLY_QT=OFF -DTLY_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_FLAGS="-O1 -fsanitize=thread" -DCMAKE_CXX_FLAGS="-O1 -fsanitize=thread" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target test_rt test_db test_data test_report test_ui
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800 -R '^(Queue|Shared|Errors|Decimal|DbTest|ManagerTest|ViewTest|Globals|ReportEngine|ReportProgressTest|PageFile|WaitWindow)'

clean:
	rm -rf $(BUILD) build-fuzz build-asan build-tsan
