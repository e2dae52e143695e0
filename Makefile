# make play: install what is missing, build, and start the 480x640 game.
# make test: install what is missing, build with warnings as errors, run every test, then the
#            same tests again under the address and undefined-behaviour sanitizers.
# make bench: the benchmarks, each figure beside its peer (pixman, libsndfile, memcpy, the
#             plainest loop), the heap after loading, and instructions per pixel (callgrind).
JOBS ?= $(shell nproc)

.PHONY: deps build play play-small test test-plain test-sanitize bench clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

play: build
	cd build/Korvanes && ./Korvanes

play-small: build
	cd build/korvanes_ce3 && ./korvanes_ce3

test: test-plain test-sanitize

test-plain: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_WERROR=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORV_WERROR=ON -DKORV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps.sh --bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_TESTS=OFF -DKORV_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target korv_bench korv_bench_memory \
	  korv_bench_instructions
	build-bench/bench/korv_bench
	build-bench/bench/korv_bench_memory
	bench/instructions.sh build-bench

clean:
	rm -rf build build-test build-asan build-bench
