# Orvel MonteCarlo Simulator: build, run, test, benchmark.
# Each target first installs what is missing (scripts/setup-deps).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
PREFIX ?= /usr/local

.PHONY: all setup build run demo test test-main test-asan test-fuzz bench fuzz install package clean

all: build

setup:
	@scripts/setup-deps

# Ninja where it is installed (scripts/setup-deps installs it): one graph of
# the whole build keeps both cores busy to the end. The generator is chosen
# when a build folder is first configured and kept after.
NINJA := $(if $(shell command -v ninja 2>/dev/null),-G Ninja)
generator = $(if $(wildcard $(1)/CMakeCache.txt),,$(NINJA))

CONFIGURE = cmake -S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=Release -DORVEL_BENCH=ON

$(BUILD)/CMakeCache.txt: | setup
	$(CONFIGURE)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Starts the window; without a display, runs the headless demo instead.
run: build
	@scripts/run-app $(BUILD)

demo: build
	@scripts/demo $(BUILD)

test: test-main test-asan test-fuzz

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The core library and its tests again, under AddressSanitizer and
# UndefinedBehaviorSanitizer, without Qt.
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) $(call generator,$(ASAN_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_GUI=OFF -DORVEL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets, each for a short while.
test-fuzz: setup
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(call generator,$(FUZZ_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_GUI=OFF -DORVEL_TESTS=OFF -DORVEL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure

# The libFuzzer targets, each for FUZZ_SECONDS.
fuzz: setup
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(call generator,$(FUZZ_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_GUI=OFF -DORVEL_TESTS=OFF -DORVEL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Installs both programs, the desktop entry, the icon, the metainfo and the
# man pages under PREFIX (default /usr/local); DESTDIR stages them elsewhere.
# The packaging tools are installed first and the build configured again,
# so that the man pages are never left out because help2man was missing
# when the build was first configured.
install:
	@scripts/setup-deps --package
	$(CONFIGURE) -DORVEL_PACKAGING=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD)

# The Debian package, its dependencies computed from the binaries, then
# checked: it holds both programs and their man pages, and its desktop entry
# and metainfo pass the desktop's own validators.
package:
	@scripts/setup-deps --package
	$(CONFIGURE) -DORVEL_PACKAGING=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB
	@scripts/check-package $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
