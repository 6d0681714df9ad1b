# Entry points: `make test` (install, build, run every test), `make run` (start the
# player), `make sanitize` (ASan+UBSan test build), `make bench`, `make fuzz`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
export CCACHE_DIR ?= $(HOME)/.cache/duzad-ccache
CMAKE_FLAGS ?=

.PHONY: all deps configure build test sanitize bench fuzz run clean

all: build

deps:
	./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 1200 -j $$(nproc)

sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDUZAD_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure --timeout 2400 -j $$(nproc)

bench: build
	@for b in $(BUILD)/bin/*_bench; do [ -x "$$b" ] && "$$b" || exit 1; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUZAD_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD)
	@for f in $(FUZZ_BUILD)/bin/fuzz_*; do \
		[ -x "$$f" ] || continue; \
		echo "== $$f"; \
		"$$f" -max_total_time=$(FUZZ_SECONDS) $(FUZZ_BUILD)/fuzz-corpus/$$(basename $$f) || exit 1; \
	done

run: build
	./tools/run-player.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
