#!/usr/bin/env bash
# Builds the Debian package and installs it with apt-get (root or sudo), so that netpages is in
# the menu and on the PATH. --build-only stops after building; the package's path is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

install=1
case "${1:-}" in
  --build-only) install=0 ;;
  "") ;;
  *) echo "usage: tools/package.sh [--build-only]" >&2; exit 2 ;;
esac

bash tools/setup.sh
build=${NETPAGES_PACKAGE_BUILD:-build-package}
# Debian's own compiler and linker flags, with every hardening feature.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
      -DNETPAGES_TESTS=OFF -DNETPAGES_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$PWD/$build"/package/netpages_*.deb)
echo "$package"

if ((install)); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # A settings file written by hand before stays as it is.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "$package"
  echo "installed: start netpages from the menu or the shell (man netpages)"
fi
