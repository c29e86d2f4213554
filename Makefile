# The two commands of the README: `make play` and `make test`. Each installs what it needs and this machine lacks.
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
TSAN  ?= build-tsan
PACKAGE ?= build-package
# Each target's sources compiled several to a translation unit (cmake/VelUnityBuild.cmake).
UNITY ?= ON
# The sanitizer tree is built by Clang, whose sanitizers check at least as much as GCC's, so that `make test` builds
# the project with both compilers. The other trees are built by the compilers CC and CXX name when a tree is first
# configured (GCC, the system's cc and c++, unless given: `CC=clang CXX=clang++ make play`).
ASAN_CC  ?= clang
ASAN_CXX ?= clang++

CONFIGURE = cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEL_UNITY_BUILD=$(UNITY)
# The trees `make test` builds take every warning as an error, so that a new warning fails the tests; the runnable
# tree of `make play` alone does not, so that a player's newer compiler never stops the game being built.
STRICT = -DVEL_WERROR=ON
# A tree that `make play` configures first leaves out the tests and the benchmarks, whose packages play does not
# install; a tree that exists keeps what it was configured with, so that play after test takes no tests away.
PLAY_OPTIONS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF)

.PHONY: play test deps-play deps dist build build-tree bench build-asan build-tsan build-package test-main test-asan \
	test-tsan test-package format-check clean install uninstall

# What building and playing need (scripts/install-deps.sh play).
deps-play:
	./scripts/install-deps.sh play

# That and what the tests, the benchmarks and the format check need (scripts/install-deps.sh test).
deps:
	./scripts/install-deps.sh test

# The runnable tree alone ($(BUILD)/dist/): the programs, their libraries and the demo data.
dist: deps-play
	$(CONFIGURE) -B $(BUILD) $(PLAY_OPTIONS)
	cmake --build $(BUILD) -j$(JOBS) --target dist

# The runnable tree, the tools and the tests.
build-tree: deps
	$(CONFIGURE) -B $(BUILD) $(STRICT) -DVEL_BUILD_TESTS=ON -DVEL_BUILD_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS)

# The benchmarks, into $(BUILD)/bench/.
bench: build-tree
	cmake --build $(BUILD) -j$(JOBS) --target benchmarks

build: build-tree bench

build-asan: deps
	$(CONFIGURE) -B $(ASAN) $(STRICT) -DCMAKE_C_COMPILER=$(ASAN_CC) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) -DVEL_SANITIZE=ON \
	  -DVEL_BUILD_BENCH=OFF
	cmake --build $(ASAN) -j$(JOBS)

# The HTTP service's tests under ThreadSanitizer: only their program and what it links are built.
build-tsan: deps
	$(CONFIGURE) -B $(TSAN) $(STRICT) -DVEL_SANITIZE_THREAD=ON -DVEL_BUILD_BENCH=OFF
	cmake --build $(TSAN) -j$(JOBS) --target http_tests

# A packager's build as `make test` makes it (scripts/packager-configure.sh): CMake by hand with Debian's flags,
# Clang, file by file, every warning an error; the runnable tree, the commands and the desktop's files, no tests.
PACKAGE_VARIANT ?= clang-files-RelWithDebInfo-hardening
build-package: deps
	./scripts/packager-configure.sh $(PACKAGE_VARIANT) $(PACKAGE) $(STRICT) -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF
	cmake --build $(PACKAGE) -j$(JOBS) --target dist velmorine dobranth desktop_files

# That build installed into a folder of the check's own and run headless by two unprivileged players from another
# folder (tests/install_check.py).
test-package: build-package
	python3 tests/install_check.py $(PACKAGE) $(PACKAGE)/install-check

# The runnable tree, the commands and the desktop's files installed under PREFIX (the tree's own when not given;
# /usr/local at first), below DESTDIR when it is set (cmake/VelInstall.cmake).
install: dist
	cmake --build $(BUILD) -j$(JOBS) --target velmorine dobranth desktop_files
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# What the last install put, by its manifest; DESTDIR as it was for the install.
uninstall:
	cmake --build $(BUILD) --target uninstall

play: dist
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
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(PACKAGE)
