#!/usr/bin/env bash
# The package as a user gets it: builds and lints it, installs it with apt-get, runs what it
# installed (the headless host on an example session and on this machine, the GUI host's
# screenshots and window under Xvfb), reads the manuals and the desktop files, purges it and
# checks that nothing it installed is left. Needs root. The machine is left as it was found, also
# when a step fails: the package and whatever apt-get brought with it are purged on every exit.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

skip() { echo "package check: skipped ($1)"; exit 0; }
fail() { echo "package check: $1" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root"
dpkg-query -W -f='${Status}' netpages 2>/dev/null | grep -q "ok installed" &&
  skip "netpages is installed here and the check would remove it"
[ ! -e /etc/netpages ] || skip "/etc/netpages exists and the check's purge would remove it"
# An empty state folder holds nothing to lose: the purge removes it and the check puts it back.
state=/var/lib/netpages
if [ -e $state ]; then
  [ -d $state ] && [ -z "$(ls -A $state)" ] || skip "$state holds state and the check's purge would remove it"
  state_mode=$(stat -c %a $state)
fi
# What the installed programs do by themselves, not what this shell asks of them.
unset NETPAGES_SERVICE NETPAGES_REGISTRY NETPAGES_LINUX_STATE NETPAGES_SIM_SCENARIO NETPAGES_SIM_STATE \
      NETPAGES_DEBUG_OUTPUT NETPAGES_SERVICE_SCRIPT NETPAGES_SERVICE_LOG

package=$(bash tools/package.sh --build-only | tail -n 1)
echo "package check: lintian $package"
lintian --fail-on error,warning --pedantic --info "$package"

work=$(mktemp -d)
dpkg-query -W -f='${Package}\n' | sort >"$work/before"
purged=0
purge() {
  # Exactly what this check added: the package and the packages apt-get installed for it.
  dpkg-query -W -f='${Package}\n' | sort >"$work/after"
  mapfile -t added < <(comm -13 "$work/before" "$work/after")
  ((${#added[@]} == 0)) || DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${added[@]}" >/dev/null
  purged=1
}
cleanup() {
  status=$?
  ((purged)) || purge || true
  [ -z "${state_mode:-}" ] || [ -e $state ] || install -d -m "$state_mode" $state
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

echo "package check: apt-get install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$package" >/dev/null ||
  fail "apt-get install $package"
dpkg -L netpages >"$work/files"
comm -13 "$work/before" <(dpkg-query -W -f='${Package}\n' | sort) >"$work/added"
! grep -qxE 'network-manager|firewalld' "$work/added" || fail "the package pulled in a network or firewall service"

echo "package check: the installed commands"
cd "$work"
[ "$(command -v netpages)" = /usr/bin/netpages ] || fail "netpages is not on the PATH"
[ "$(netpages --version)" = "netpages $(dpkg-query -W -f='${Version}' netpages | sed 's/-[^-]*$//')" ] ||
  fail "netpages --version does not give the package's version"
netpages-headless --help | grep '^usage: netpages-headless ' >/dev/null || fail "netpages-headless --help"
examples=/usr/share/doc/netpages/examples
netpages-headless --simulate --actions $examples/ipconfig.actions >simulated.json ||
  fail "the example session did not go as scripted"
grep -q '"Wired Ethernet Adapter"' simulated.json || fail "--simulate does not show the simulated machine"
# By default the pages show this machine: its adapters, not the simulated ones.
netpages-headless >machine.json || true
! grep -q '"Wired Ethernet Adapter"' machine.json || fail "the installed default is the simulated machine"
for adapter in /sys/class/net/*; do
  name=${adapter##*/}
  if [ "$name" != lo ] && grep -qF "($name)" machine.json; then shown=1; fi
done
[ -n "${shown:-}" ] || [ "$(ls /sys/class/net)" = lo ] || fail "the pages do not show this machine's adapters"

echo "package check: the GUI host under Xvfb"
xvfb-run -a -s "-screen 0 1280x1024x24" netpages --simulate --screenshots shots 2>/dev/null >printed ||
  fail "netpages --screenshots failed"
[ "$(cat printed)" = "$(printf '%s\n' "$work"/shots/page-{1,2,3}.png)" ] || fail "the screenshots' paths: $(cat printed)"
for page in 1 2 3; do file "shots/page-$page.png" | grep 'PNG image' >/dev/null || fail "page-$page.png is no picture"; done
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$repo/tools/check-window.sh" netpages ||
  fail "the window's name, class or icon"

echo "package check: manuals, menu entry, metadata"
for manual in netpages netpages-headless netpages-bridge; do
  file=$(man -w "$manual")
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $manual: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" | grep "^NAME" >/dev/null || fail "man $manual renders empty"
done
component=io.github.netpages.netpages
hints=$(desktop-file-validate /usr/share/applications/$component.desktop)
[ -z "$hints" ] || fail "the menu entry: $hints"
metainfo=/usr/share/metainfo/$component.metainfo.xml
report=$(appstreamcli validate --no-net --strict --pedantic "$metainfo") || fail "the AppStream metadata: $report"
[ "$report" = "✔ Validation was successful." ] || fail "the AppStream metadata: $report"
# Each screenshot the metadata names is installed under the same name.
mapfile -t shots < <(grep -o 'screenshots/[^<]*\.png' "$metainfo")
((${#shots[@]} > 0)) || fail "the AppStream metadata names no screenshot"
for shot in "${shots[@]}"; do
  file "/usr/share/netpages/$shot" | grep 'PNG image' >/dev/null || fail "the screenshot $shot is not installed"
done

echo "package check: apt-get purge"
purge
while read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ] || fail "left behind: $path"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "left behind: $path"
  fi
done <"$work/files"
for path in /etc/netpages $state /usr/lib/netpages /usr/share/netpages; do
  [ ! -e "$path" ] || fail "left behind: $path"
done
echo "package check: passed"
