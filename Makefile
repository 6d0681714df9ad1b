# Entry points: `make test` (install, build, run every test), `make run` (start the
# player), `make sanitize` (ASan+UBSan test build), `make tsan` (the threaded
# suites under ThreadSanitizer), `make bench`, `make fuzz`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
# Seconds one fuzz input may run before libFuzzer reports it as a hang.
FUZZ_TIMEOUT ?= 5
# Parallel build and test jobs.
JOBS ?= $(shell nproc)
export CCACHE_DIR ?= $(HOME)/.cache/duzad-ccache
# Paths below the checkout are hashed relative to it, so every clone of the
# repository shares the compile cache.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
CMAKE_FLAGS ?=

.PHONY: all deps configure build test sanitize tsan bench fuzz run clean

all: build

deps:
	./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every program that starts the player starts the sound system: the tests use
# SDL's silent audio driver.
test: build
	cd $(BUILD) && SDL_AUDIODRIVER=dummy ctest --output-on-failure --timeout 1200 -j $(JOBS)

# The managed runtime is never torn down, so what its own allocator holds at
# exit is suppressed (tests/Runtime/Mono/lsan-mono.supp) for every process a
# test starts: the programs a test's set-up runs (playerdata, arcade) inherit
# these options; tests with options of their own name the same file.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDUZAD_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/Runtime/Mono/lsan-mono.supp \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure --timeout 2400 -j $(JOBS)

# Only the suites that run threads (ctest label "threaded") are built and run;
# tools/tsan.supp lists the reports left alone, each with its reason.
# MONO_GC_DEBUG=disable-minor,disable-major: the managed runtime's collector
# stops the world with signals, and ThreadSanitizer holds a signal back from a
# thread waiting in a lock until the lock is taken; a collection then waits
# forever for that thread. The suites that start the runtime therefore run
# without collections here.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUZAD_TSAN=ON $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target threaded_tests
	cd $(TSAN_BUILD) && MONO_GC_DEBUG=disable-minor,disable-major \
		TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tools/tsan.supp" \
		ctest -L threaded --output-on-failure --timeout 600 -j $(JOBS)

bench: build
	@for b in $(BUILD)/bin/*_bench; do [ -x "$$b" ] && "$$b" || exit 1; done

# Every fuzz target runs for FUZZ_SECONDS; a crash, a sanitizer report or an
# input slower than FUZZ_TIMEOUT seconds is a finding, saved under
# $(FUZZ_BUILD)/fuzz-findings/. The run goes through all targets and fails at
# the end when any of them found something.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUZAD_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@mkdir -p $(FUZZ_BUILD)/fuzz-findings; failed=""; \
	for f in $(FUZZ_BUILD)/bin/fuzz_*; do \
		[ -x "$$f" ] || continue; \
		name=$$(basename $$f); \
		echo "== $$name"; \
		"$$f" -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) \
			-artifact_prefix=$(FUZZ_BUILD)/fuzz-findings/$$name- \
			$(FUZZ_BUILD)/fuzz-corpus/$$name || failed="$$failed $$name"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz findings in:$$failed (see $(FUZZ_BUILD)/fuzz-findings)"; exit 1; fi

run: build
	./tools/run-player.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
