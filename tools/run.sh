#!/usr/bin/env bash
# Sets up, builds and opens the host with the module's pages on the simulated machine. Without a
# display it runs under Xvfb, writes a screenshot of each page and prints their paths.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
repo=$PWD

bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what runs: the hosts, the module and what they load (not the tests or benchmarks).
cmake --build build -j "$(nproc)" --target netpages_app
export NETPAGES_REGISTRY=${NETPAGES_REGISTRY:-$repo/examples/registry.ini}
export NETPAGES_SERVICE=${NETPAGES_SERVICE:-sim}

# Paths among the caller's options are taken from where the caller stands.
cd "$caller"
bin=$repo/build/bin
if [ -x "$bin/netpages-host" ]; then
  if [ -n "${DISPLAY:-}" ]; then
    exec "$bin/netpages-host" "$@"
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/netpages-host" --screenshots "$repo/build/screenshots" "$@"
fi
# Without the GUI host: the headless host on the shipped session.
exec "$bin/netpages-headless" --actions "$repo/examples/tour.actions" --pretty "$@"
