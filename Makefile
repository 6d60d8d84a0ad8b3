# Two commands on a fresh machine: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build demo test test-share test-sanitize test-thread lint fuzz install uninstall package release bench bench-server bench-micro clean \
        windows test-windows package-windows

all: build

# Each target first installs the Debian packages it needs when one is
# missing: setup-<list> for its list in scripts/setup.sh (`make setup`: every
# list).
setup:
	@scripts/setup.sh
setup-%:
	@scripts/setup.sh $*

# $(BUILD) is configured once; for the tests again when it was configured
# without them (by `make demo`, before GoogleTest was installed).
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja
# What `make demo` runs: the program and its mode links.
DEMO_TARGETS = tessaryn
# What `make install` and `make package` install: the program, its mode
# links, man pages and changelog.
INSTALL_TARGETS = tessaryn man_pages debian_changelog

build: setup-test
	@[ -f $(BUILD)/build.ninja ] && [ -f $(BUILD)/CTestTestfile.cmake ] || $(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

# The main job on the sample site in examples/site; builds the program alone.
demo: setup-demo
	@[ -f $(BUILD)/build.ninja ] || $(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@examples/demo.sh $(BUILD)

# The failed tests in full, then a short summary (scripts/run_tests.sh).
# The tests on a file server are left out: `make test-share` runs them.
test: build
	@scripts/run_tests.sh $(BUILD) $(JOBS) -LE share

# The tests on a real file server (label share): smbd on 127.0.0.1 and two
# smbnetfs mounts of its share, two workstations (scripts/share_server.sh),
# up for the run and stopped after it. Where there is no server to start
# (no smbd, smbnetfs or FUSE, not root) it says so in one line and passes;
# in CI (CI=true) that fails. The Windows build's runs on the share (under
# Wine, the second workstation's mount as drive S:) need $(WINDOWS_BUILD),
# so it is built first.
test-share: setup-share build windows
	@scripts/share_server.sh -m 2 scripts/run_tests.sh $(BUILD) $(JOBS) -L share; \
	  status=$$?; [ $$status -eq 77 ] && status=0; exit $$status

# The whole suite built under AddressSanitizer and UndefinedBehaviorSanitizer
# in a build directory of its own; any report fails the test it came from.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: setup-test
	@[ -f $(SANITIZE_BUILD)/build.ninja ] || cmake -S . -B $(SANITIZE_BUILD) -G Ninja \
	  -DTESSARYN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@scripts/run_tests.sh $(SANITIZE_BUILD) $(JOBS) -LE share

# The tests of the threaded parts (the header read-ahead, the tune player and
# the timer tick that drives it, and the runs of the program that use them)
# built under ThreadSanitizer in a build directory of its own; any report
# fails the test it came from. THREAD_TESTS names their suites.
THREAD_BUILD ?= build-thread
THREAD_TESTS = ^(ThreadedReadAheadTest|ReadAheadEndToEnd|WalkAheadEndToEnd|TreeScanAheadTest|TunePlayer|Tunes/TuneTicks|TunesEndToEnd|$\
  EndTunes|OutputBeforeTheTune|LinuxTimerTick|LinuxSound|TickLogDevice|WavDevice)[.]
test-thread: setup-thread
	@[ -f $(THREAD_BUILD)/build.ninja ] || cmake -S . -B $(THREAD_BUILD) -G Ninja \
	  -DTESSARYN_THREAD_SANITIZE=ON
	cmake --build $(THREAD_BUILD) -j $(JOBS)
	@scripts/run_tests.sh $(THREAD_BUILD) $(JOBS) -R '$(THREAD_TESTS)'

# clang-tidy with the checks of .clang-tidy over the sources of the Linux
# build and those of platform/windows/ as the MinGW-w64 build compiles them
# (scripts/lint.sh), in build directories of their own that only hold their
# compile commands; any finding fails, and so does any function,
# constructor or lambda over six parameters (scripts/long_parameter_lists.sh,
# itself checked on a small tree first).
LINT_BUILD ?= build-lint
LINT_WINDOWS_BUILD ?= build-lint-windows
lint: setup-lint
	@scripts/lint.sh $(LINT_BUILD) $(JOBS) $(LINT_WINDOWS_BUILD)
	@scripts/long_parameter_lists_test.sh
	@scripts/long_parameter_lists.sh $(LINT_BUILD) $(JOBS)

# Every fuzz harness (fuzz/README.md) built with clang and libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer, then run FUZZ_SECONDS each,
# all at once.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
SANITIZERS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
fuzz: setup-fuzz
	@[ -f $(FUZZ_BUILD)/build.ninja ] || cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_CXX_COMPILER=clang++ -DTESSARYN_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS) -fsanitize=fuzzer-no-link"
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Installs the program (stripped), its mode links, man pages, bash
# completion, docs and examples under PREFIX (and DESTDIR, when set);
# `make uninstall` removes them again, and the directories the install made
# (scripts/install.sh, scripts/uninstall.sh).
PREFIX ?= /usr/local
install: setup-demo
	@[ -f $(BUILD)/build.ninja ] || $(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	@DESTDIR=$(DESTDIR) scripts/install.sh $(BUILD) $(PREFIX)

uninstall:
	@scripts/uninstall.sh $(BUILD)

# A Debian package (for /usr, configuration in /etc/tessaryn) in $(BUILD)/packages.
# Configured again each time, so that a build configured before dpkg-buildflags
# was installed gets Debian's hardening flags (cmake/hardening.cmake).
package: setup-package
	@$(CONFIGURE) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	cd $(BUILD) && cpack --config CPackConfig.cmake -B packages

# The side-by-side benchmark (bench/run.sh) on a release build of its own.
# (The release build leaves the tests out.)
RELEASE ?= build-release
release: setup-bench
	@[ -f $(RELEASE)/build.ninja ] || cmake -S . -B $(RELEASE) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	cmake --build $(RELEASE) -j $(JOBS)

bench: release
	bench/run.sh $(RELEASE)

# The benchmark on a real file server (bench/server.sh): the bench's site on
# the Samba share of scripts/share_server.sh with smbd counting its requests
# and eight workstations' mounts; each mode beside find, grep -r -m1, fd and
# rg, the SMB requests of a login beside the floor of its work, and the login
# storms BENCH_STORMS (LOGINSxMOUNTS; 100x4 400x8 when empty). It runs in a network of its own
# (unshare -n), so that its server takes no port another one uses.
# BENCH_SERVER_FLAGS=--tiny: a small site and storm, to see that it runs.
BENCH_STORMS ?=
BENCH_SERVER_FLAGS ?=
bench-server: release setup-share
	@unshare -n sh -c 'ip link set lo up && exec scripts/share_server.sh -p -m 8 \
	  bench/server.sh $(BENCH_SERVER_FLAGS) $(RELEASE) $(BENCH_STORMS)'

# Micro-benchmarks of the read-status list (Google Benchmark).
bench-micro: release
	$(RELEASE)/bench/read_status_benchmark

# Windows: tessaryn.exe cross-built with MinGW-w64 (cmake/mingw-w64.cmake) in
# $(WINDOWS_BUILD), checked by running `tessaryn.exe --version` under Wine.
# What a packager finds there: $(WINDOWS_BUILD)/tessaryn.exe (static: no DLL
# beyond Windows' own), and skelmor.exe, quelp.exe, vorlund.exe and
# tessary.exe, copies of it (the mode follows the name without ".exe"). Any
# Windows program of the build runs under Wine with
#   scripts/wine-run.sh $(WINDOWS_BUILD)/tessaryn.exe ARGUMENTS...
# (its own WINEPREFIX, $(WINDOWS_BUILD)/wineprefix, made on first use).
WINDOWS_BUILD ?= build-windows
WINE_RUN = scripts/wine-run.sh
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_BUILD) -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
windows: setup-windows
	@[ -f $(WINDOWS_BUILD)/build.ninja ] || $(WINDOWS_CONFIGURE)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target tessaryn
	$(WINE_RUN) $(WINDOWS_BUILD)/tessaryn.exe --version

# The unit tests cross-built and the end-to-end tests, all run under Wine
# through CTest's cross-compiling emulator, with one wineserver kept running
# for the whole run (the tests of Linux-only things carry the label
# linux-only, those too slow under Wine wine-slow, those still open on
# Windows windows-open; all three are left out). The
# checks of the Windows packages compare the Windows program with the Linux
# build's, so that is built too. No test may take more than ten minutes:
# one that hangs under Wine fails instead of holding the run. A failed test
# is run once more: on a loaded machine Wine now and then fails to start a
# test program at all (it fails at once, with no output); a fault of the
# program fails both times.
test-windows: setup-test-windows windows build
	@# Configured again when it was configured without the tests (by make windows).
	@[ -f $(WINDOWS_BUILD)/CTestTestfile.cmake ] || $(WINDOWS_CONFIGURE)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@# One wineserver for the whole run (one that runs already is kept), with
	@# Wine's own services started under it before the tests, so that none of
	@# them holds a test's output open.
	WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wineprefix wineserver -p 2>/dev/null || true
	$(WINE_RUN) $(WINDOWS_BUILD)/tessaryn.exe --version </dev/null >/dev/null 2>&1
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) --timeout 600 \
	  --repeat until-pass:2 -LE "linux-only|wine-slow|windows-open"; \
	  status=$$?; WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wineprefix wineserver -k; exit $$status

# The Windows packages (packaging/windows/make_packages.sh) in
# $(WINDOWS_BUILD)/packages: tessaryn-<version>-win64.zip, to unpack anywhere,
# and tessaryn-<version>-win64.msi, which installs to Program Files and adds
# that folder to the system PATH.
package-windows: setup-package-windows windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target package-windows

clean:
	rm -rf $(BUILD) $(RELEASE) $(WINDOWS_BUILD)
