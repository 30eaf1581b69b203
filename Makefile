# Orvanti: `make run` starts the game, `make test` runs every test.
# Both install what they need first (scripts/install-deps.sh).

BUILD_TYPE ?= Debug
BUILD_DIR ?= build/debug
RELEASE_DIR ?= build/release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run release bench gallery board-photo sounds asan clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target orvanti

run: release
	@$(RELEASE_DIR)/orvanti

bench: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

# Engine and controller tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTI_SANITIZE=ON \
	  -DORVANTI_BUILD_BENCH=OFF -DORVANTI_BUILD_TOOLS=OFF >/dev/null
	@cmake --build build/asan -j $(JOBS) --target test_engine test_controller
	@cd build/asan && ctest --output-on-failure -R '^(engine|controller)$$'

clean:
	rm -rf build
