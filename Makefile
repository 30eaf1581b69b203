# Orvanti: `make run` starts the game, `make test` runs every test.
# Both install what they need first (scripts/install-deps.sh).

BUILD_TYPE ?= Debug
BUILD_DIR ?= build/debug
RELEASE_DIR ?= build/release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# ON turns every warning in our own code into an error (CI builds with it).
WERROR ?= OFF

.PHONY: all deps configure build test run release bench tournament gallery board-photo sounds asan format format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DORVANTI_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target orvanti

run: release
	@$(RELEASE_DIR)/src/orvanti

bench: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

# A short ladder of the computer strengths (20 openings a seat a rung, Master on a fixed node budget so the
# figures repeat); tools/ai_tournament/main.cpp lists the options for longer runs.
tournament: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target ai_tournament
	@$(RELEASE_DIR)/tools/ai_tournament/ai_tournament --ladder --games 20 --a-nodes 20000

# Developer pictures and sounds (see README).
board-photo: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target board_photo
	@$(RELEASE_DIR)/tools/board_photo/board_photo assets/images/antique_wood_board_main.jpg

gallery: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target gallery gallery_characters gallery_robot
	@mkdir -p gallery/screen gallery/characters gallery/robot
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/gallery/gallery gallery/screen
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/gallery_characters/gallery_characters gallery/characters
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/gallery_robot/gallery_robot gallery/robot
	@echo "Pictures written to gallery/"

sounds: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target sound_render
	@mkdir -p build/sounds
	@$(BUILD_DIR)/tools/sound_render/sound_render build/sounds
	@echo "Effects written to build/sounds/"

# The whole suite (offscreen, PulseAudio and Xvfb tests included) under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer. Builds only what the tests run: no benchmarks,
# no developer tools beyond the one the end-to-end test asks for pit positions.
ASAN_DIR ?= build/asan
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:check_initialization_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests to leave out of the sanitized run (a ctest -E pattern); none today.
ASAN_CTEST_EXCLUDE ?=
asan: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTI_SANITIZE=ON \
	  -DORVANTI_BUILD_BENCH=OFF -DORVANTI_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS) --target test_programs
	@cd $(ASAN_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) $(ASAN_CTEST_EXCLUDE)

# Install and package the Release build: PREFIX defaults to /usr/local, DESTDIR stages the tree
# elsewhere (make install PREFIX=/usr DESTDIR=/tmp/stage); the package is written to RELEASE_DIR.
PREFIX ?= /usr/local
.PHONY: install package icons screenshot

install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"

package: release
	@cd $(RELEASE_DIR) && cpack -G DEB

# The committed launcher icons, rendered from the window icon's drawing, and the AppStream screenshot.
icons: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target app_icons
	@$(BUILD_DIR)/tools/app_icons/app_icons assets/icons

screenshot: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target gallery
	@mkdir -p build/screenshot
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/gallery/gallery build/screenshot move_drop_ripple
	@cp build/screenshot/move_drop_ripple.png assets/screenshots/orvanti-sowing.png

clean:
	rm -rf build

# Source formatting by the repository's .clang-format: `make format` rewrites, `make format-check`
# (run by CI) fails on any file the tool would change.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')
format: deps
	@clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run --Werror $(FORMAT_FILES)
