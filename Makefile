# Two entry points: `make run` and `make test`. Both install what is missing, then build into build/.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# What `make run` plays; FILE=path plays another file (relative paths are taken from here).
FILE ?= media/sample.mp4

.PHONY: all deps build run test bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The player finds ./mplayer and ./icon/ relative to its working directory, so it runs from build/.
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    echo "No display: set DISPLAY (or run under xvfb-run) to see the window."; exit 1; fi
	@f='$(FILE)'; case "$$f" in /*|media/sample.mp4) ;; *) f="$$(pwd)/$$f";; esac; \
	    cd $(BUILD_DIR) && ./tansy-player "$$f"

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Benchmarks: speed and memory goals are measured here, never in tests.
bench: build
	cd $(BUILD_DIR) && bench/frame_handover_bench

clean:
	rm -rf $(BUILD_DIR)
