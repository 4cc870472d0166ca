# Entry points: `make run`, `make test`, `make bench`, `make conformance`, `make fuzz`. Each installs
# what is missing, then builds: build/ is the full build, build-asan/ the engine with AddressSanitizer
# and UBSan, build-fuzz/ the engine's fuzz targets (clang, libFuzzer).
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Seconds each fuzz target runs in `make fuzz-run`.
FUZZ_SECONDS ?= 60
# What `make run` plays; FILE=path plays another file (relative paths are taken from here).
FILE ?= media/sample.mp4

.PHONY: all deps display-check build asan run test bench conformance fuzz fuzz-run format format-check clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The engine, its tests and tansy-swf with -fsanitize=address,undefined; no Qt side.
asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DTANSY_ENGINE_ONLY=ON -DTANSY_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)

# The player finds ./mplayer and ./icon/ relative to its working directory, so it runs from build/.
# The display is checked before anything is installed or built.
run: display-check
	@$(MAKE) --no-print-directory build
	@f='$(FILE)'; case "$$f" in /*|media/sample.mp4) ;; *) f="$$(pwd)/$$f";; esac; \
	    cd $(BUILD_DIR) && ./tansy-player "$$f"

display-check:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    echo "No display: set DISPLAY (or run under xvfb-run) to see the window."; exit 1; fi

# Both trees' tests and the format check run even when one fails; the target fails if any did.
test: build asan
	@status=0; \
	scripts/check-format.sh || status=1; \
	(cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)) || status=1; \
	echo "== sanitizer build ($(ASAN_DIR))"; \
	(cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)) || status=1; \
	exit $$status

# Benchmarks: speed and memory goals are measured here, never in tests. Every program runs; the
# target fails when any failed (a case's error, or a comparison whose other half is missing).
# The programs append their figures to $(BENCH_ROWS); the table of them against their goals
# comes last.
BENCH_ROWS ?= $(BUILD_DIR)/bench-rows.tsv
bench: build
	@rm -f $(BENCH_ROWS); status=0; for b in $(BUILD_DIR)/bench/*_bench; do echo "== $$b"; \
	    TANSY_BENCH_ROWS=$(BENCH_ROWS) $$b || { echo "== $$b FAILED"; status=1; }; done; \
	    scripts/bench_table.py $(BENCH_ROWS); exit $$status

# Trace output of the peer conformance movies against their recordings: a report, never a gate
# (it fails only when it cannot run). CONFORMANCE_ARGS passes options and name filters.
CONFORMANCE_ARGS ?=
conformance: build
	@scripts/conformance.py --tool "$(BUILD_DIR)/tansy-swf" $(CONFORMANCE_ARGS)

# Builds the fuzz targets and fills their corpora (build-fuzz/corpus/); fuzz-run runs each one.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANSY_FUZZ=ON \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	fuzz/prepare_corpus.sh $(FUZZ_DIR)

# FUZZ_START_INPUTS=N starts each target from at most N of its corpus inputs (CI: the minute fuzzes
# instead of replaying the whole corpus).
FUZZ_START_INPUTS ?=
fuzz-run: fuzz
	fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_START_INPUTS)

# The C++ sources follow .clang-format: `make format` applies it, `make test` checks it.
format: deps
	scripts/check-format.sh --fix

format-check: deps
	scripts/check-format.sh

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
