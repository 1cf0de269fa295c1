# The two commands of the README (`make run`, `make test`) install what is
# missing, build and go. Everything else is a convenience.
BUILD   ?= build
JOBS    ?= $(shell nproc)
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
PROGRAM := $(BUILD)/bin/tallyra

.PHONY: deps configure build test run bench fuzz sanitize odr clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The program runs in a folder of the build's own, so the settings files and
# PDFs it writes beside itself never land in the source tree.
run: build
	@if [ -x $(PROGRAM) ]; then mkdir -p $(BUILD)/run && cd $(BUILD)/run && $(abspath $(PROGRAM)) $(ARGS); \
	 else echo "tallyra was not built: this build has its windows turned off (TLY_QT=OFF in CMAKE_FLAGS). Build without that setting to run the program."; exit 1; fi

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

fuzz: deps
	@CC=clang CXX=clang++ CFLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
	  CXXFLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
	  cmake -S . -B build-fuzz -G Ninja -DTLY_FUZZ=ON -DTLY_QT=OFF -DTLY_TESTS=OFF -DTLY_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# The one-definition check, every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the programs that run threads under
# ThreadSanitizer; each step runs to its end (scripts/sanitize.sh). Leaks
# are reported except those inside system libraries listed, with their
# reasons, in scripts/sanitize-leaks.supp.
sanitize: deps
	@JOBS=$(JOBS) bash scripts/sanitize.sh

# The one-definition check alone (the first step of `make sanitize`).
odr: deps
	@SANITIZE_STEPS=odr JOBS=$(JOBS) bash scripts/sanitize.sh

clean:
	rm -rf $(BUILD) build-fuzz build-odr build-asan build-tsan
