BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local

.PHONY: run test test-plain test-sanitize setup build build-sanitize bench clean install package

run: build
	./$(BUILD)/gearcalc

# The whole suite twice: the ordinary build, then one under AddressSanitizer
# and UndefinedBehaviorSanitizer.
test: test-plain test-sanitize

test-plain: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# DESTDIR=dir stages the files below dir instead.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DGEARCALC_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Release build of the benchmarks; the figures go in the README.
bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DGEARCALC_BENCH=ON -DGEARCALC_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target commands_bench window_bench drawing_bench
	./build-bench/commands_bench --benchmark_min_time=0.2
	./build-bench/window_bench --benchmark_min_time=0.2
	./build-bench/drawing_bench --benchmark_min_time=0.2

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) build-bench
