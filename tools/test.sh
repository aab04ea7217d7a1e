#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
build=${NETPAGES_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNETPAGES_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 -LE bench

# CMake's default generator builds it too (Ninja makes folders that Makefiles must make in the
# rules): a plain configure and build, without sanitizers, in a folder of its own.
default_build=${NETPAGES_DEFAULT_GENERATOR_BUILD:-build-default}
cmake -S . -B "$default_build"
cmake --build "$default_build" -j "$(nproc)"

# A brief run of every fuzz harness, in a clang build of its own (docs/fuzzing.md).
fuzz_build=${NETPAGES_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DNETPAGES_FUZZ=ON -DNETPAGES_GUI=OFF -DNETPAGES_BENCHMARKS=OFF
cmake --build "$fuzz_build" -j "$(nproc)" --target netpages_fuzzers
fuzz/run_fuzzers.sh "$fuzz_build" "${NETPAGES_FUZZ_SECONDS:-10}"

# The Debian package, installed, run, purged (docs/packaging.md).
bash tools/check-package.sh
