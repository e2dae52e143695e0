# make play: install what is missing, build the programs alone, and start the 480x640 game.
# make test: install what is missing, run the static analyser over the game's code and each
#            fuzz target for a few seconds on its seeds, then build with warnings as errors and
#            run every test (both programs among them, on a virtual X screen the tests start),
#            and the same tests again under the address and undefined-behaviour sanitizers and
#            under the thread sanitizer.
# make fuzz FUZZ_SECONDS=N: each fuzz target for N seconds, keeping what it finds in
#            build-fuzz/corpus.
# make golden: rebuild the tests and write every golden frame they draw as the expected one.
# make soak: the long soak, SOAK_FRAMES frames (100000 unless told) for each of nine seeds in
#            both programs, with what each run reached.
# make bench: the benchmarks, each figure beside its peer (pixman, libsndfile, memcpy, the
#             plainest loop), the whole game's heap beside each program's memory request,
#             instructions per pixel (callgrind), the real play screen's heaviest frame beside
#             the handheld's budget, and the desktop window's frame hand-off beside the menu's
#             own frame (both programs under Xvfb and callgrind).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 4

.PHONY: deps test-deps build play play-small test test-plain test-sanitize test-tsan test-tidy \
        build-fuzz fuzz test-fuzz golden soak bench clean

deps:
	@scripts/install-deps.sh play

test-deps:
	@scripts/install-deps.sh test

# Only the programs and their data: a player waits for the game alone.
build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_TESTS=OFF
	cmake --build build -j $(JOBS)

play: build
	cd build/Korvanes && ./Korvanes

play-small: build
	cd build/korvanes_ce3 && ./korvanes_ce3

test: test-tidy test-fuzz test-plain test-sanitize test-tsan

test-plain: test-deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_WERROR=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

test-sanitize: test-deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORV_WERROR=ON -DKORV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# A reported race fails the test that ran into it (the sanitizer's exit code).
test-tsan: test-deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_WERROR=ON -DKORV_TSAN=ON
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -j $(JOBS)

# The checks are listed in .clang-tidy; a finding in the game's code fails the target.
GAME_SOURCES = $(shell find platform kit layout images play shell sound programs -name '*.cpp')

test-tidy: test-deps
	cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=Debug -DKORV_TESTS=OFF \
	  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
	run-clang-tidy -quiet -j $(JOBS) -p build-tidy $(GAME_SOURCES)

SOAK_FRAMES ?= 100000

soak: test-deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_WERROR=ON
	cmake --build build-test -j $(JOBS) --target soak_vga_tests soak_qvga_tests
	cd build-test && KORV_SOAK_FRAMES=$(SOAK_FRAMES) ctest -R SoakRun -j $(JOBS) --timeout 0 -V \
	  > soak.log; status=$$?; sed -n 's/^[0-9]*: \(soak .*\)/\1/p' soak.log | sort; \
	  grep -E 'Failure|tests passed|tests failed' soak.log; exit $$status

build-fuzz: test-deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	cmake --build build-fuzz -j $(JOBS)

fuzz: build-fuzz
	scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS) build-fuzz/corpus

# A fresh corpus each time, so the check runs on the seeds alone.
test-fuzz: build-fuzz
	rm -rf build-fuzz/corpus-test
	scripts/run-fuzz.sh build-fuzz $(FUZZ_TEST_SECONDS) build-fuzz/corpus-test

bench:
	@scripts/install-deps.sh bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_TESTS=OFF -DKORV_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target korv_bench korv_bench_memory_vga \
	  korv_bench_memory_qvga korv_bench_instructions korv_bench_play_vga korv_bench_play_qvga \
	  Korvanes korvanes_ce3
	build-bench/bench/korv_bench
	build-bench/bench/korv_bench_memory_vga
	build-bench/bench/korv_bench_memory_qvga
	bench/instructions.sh build-bench
	bench/play_frame.sh build-bench
	bench/present.sh build-bench

golden: test-deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_WERROR=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && KORV_UPDATE_GOLDEN=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-test build-asan build-tsan build-tidy build-fuzz build-bench
