# The two commands of the README: `make play` and `make test`. Both install what is missing first.
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
TSAN  ?= build-tsan
# Each target's sources compiled several to a translation unit (cmake/VelUnityBuild.cmake).
UNITY ?= ON

.PHONY: play test deps build build-tree bench build-asan build-tsan test-main test-asan test-tsan format-check clean

deps:
	./scripts/install-deps.sh

# The runnable tree, the tools and the tests.
build-tree: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEL_UNITY_BUILD=$(UNITY)
	cmake --build $(BUILD) -j$(JOBS)

# The benchmarks, into $(BUILD)/bench/.
bench: build-tree
	cmake --build $(BUILD) -j$(JOBS) --target benchmarks

build: build-tree bench

build-asan: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEL_UNITY_BUILD=$(UNITY) -DVEL_SANITIZE=ON -DVEL_BUILD_BENCH=OFF
	cmake --build $(ASAN) -j$(JOBS)

# The HTTP service's tests under ThreadSanitizer: only their program and what it links are built.
build-tsan: deps
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEL_UNITY_BUILD=$(UNITY) -DVEL_SANITIZE_THREAD=ON -DVEL_BUILD_BENCH=OFF
	cmake --build $(TSAN) -j$(JOBS) --target http_tests

play: build
	./scripts/play.sh $(BUILD)/dist

test-main: build-tree
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j$(JOBS)

test-asan: build-asan
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure --timeout 600 -j$(JOBS)

test-tsan: build-tsan
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure --timeout 300 -j$(JOBS) -L http

# Every C++ file in the project's format (.clang-format); a file that is not is named.
format-check: deps
	./scripts/check-format.sh

# The format check, then the three trees' tests in turn. The sanitizer trees and the benchmarks are built beside the
# tests that come before them, at the idle priority (scripts/test-all.sh).
test:
	BUILD=$(BUILD) ASAN=$(ASAN) TSAN=$(TSAN) MAKE=$(MAKE) ./scripts/test-all.sh

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN)
