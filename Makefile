# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing first, then configure with CMake + Ninja.
JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)
RELEASE := build/release

.PHONY: all deps build run test bench install clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	@scripts/run-standalone $(RELEASE)

test: deps
	@scripts/run-tests

bench: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE) -j $(JOBS) --target varek_bench
	$(RELEASE)/bench/varek_bench $(BENCH_ARGS)

install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf build
