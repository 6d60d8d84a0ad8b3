# Two commands on a fresh machine: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build demo test install package bench clean

all: build

# Installs the packages the build and the tests need when one is missing
# (the list is in scripts/setup.sh).
setup:
	@scripts/setup.sh

build: setup
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD) -j $(JOBS)

# The main job on the sample site in examples/site.
demo: build
	@examples/demo.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Installs the program, its mode links, man pages, docs and examples under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (for /usr, configuration in /etc/tessaryn) in $(BUILD)/packages.
package: build
	cd $(BUILD) && cpack --config CPackConfig.cmake -B packages

# Speed of the read-status list on a very large file (needs libbenchmark-dev).
bench: build
	$(BUILD)/bench/read_status_benchmark

clean:
	rm -rf $(BUILD)
