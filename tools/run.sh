#!/usr/bin/env bash
# Sets up, builds and opens the host with the module's pages on the simulated machine. Without a
# display it runs under Xvfb, writes a screenshot of each page and prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what runs: the hosts, the module and what they load (not the tests or benchmarks).
cmake --build build -j "$(nproc)" --target netpages_app
export NETPAGES_REGISTRY=${NETPAGES_REGISTRY:-$PWD/examples/registry.ini}
export NETPAGES_SERVICE=${NETPAGES_SERVICE:-sim}

if [ -x build/bin/netpages-host ]; then
  if [ -n "${DISPLAY:-}" ]; then
    exec build/bin/netpages-host "$@"
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/netpages-host --screenshots build/screenshots "$@"
fi
# Without the GUI host: the headless host on the shipped session.
exec build/bin/netpages-headless --actions examples/tour.actions --pretty
