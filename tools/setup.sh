#!/usr/bin/env bash
# Installs what building, running and testing netpages need (Debian 12). Runs apt-get only when
# a package is missing; needs root (or sudo) then.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libpugixml-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev wx3.2-i18n libgtk-3-dev libxtst-dev xvfb xauth xdotool fonts-wqy-microhei
  libnftables-dev libpcap-dev libmnl-dev
  iproute2 nftables dnsmasq-base isc-dhcp-client strace time
  clang libclang-rt-14-dev
  libglib2.0-dev polkitd dbus-daemon openssh-client pkexec
  at-spi2-core python3-pyatspi
  file lintian desktop-file-utils appstream man-db x11-utils
)
# The desktop's managers, which the tests run on a private bus inside namespaces of their own, and
# the OpenSSH server, which the bridge's tests start in a test namespace. Their packages start them
# on the machine when systemd is PID 1: there they are left out, and the tests that need them skip
# with the reason.
if [ ! -d /run/systemd/system ] && [ "$(ps -p 1 -o comm= 2>/dev/null)" != systemd ]; then
  packages+=(network-manager firewalld python3-nftables openssh-server)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  # No service may start on installation: a policy that forbids it, for the time of the install.
  guard=""
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    guard=/usr/sbin/policy-rc.d
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$guard" > /dev/null
    $sudo chmod 755 "$guard"
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  [ -z "$guard" ] || $sudo rm -f "$guard"
fi
