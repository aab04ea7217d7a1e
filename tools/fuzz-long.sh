#!/usr/bin/env bash
# The long fuzz run, for a scheduled job (nightly, say), not for CI: sets up, builds the harnesses
# with clang and runs each for NETPAGES_FUZZ_LONG_SECONDS (default 900). Findings land in
# BUILD/fuzz-findings/ and make the run fail (docs/fuzzing.md).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
build=${NETPAGES_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DNETPAGES_FUZZ=ON -DNETPAGES_GUI=OFF -DNETPAGES_BENCHMARKS=OFF \
      -DNETPAGES_FUZZ_LONG_SECONDS="${NETPAGES_FUZZ_LONG_SECONDS:-900}"
cmake --build "$build" -j "$(nproc)" --target netpages_fuzz_long
