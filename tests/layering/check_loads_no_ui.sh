#!/usr/bin/env bash
# Fails when a program or library loads the UI framework or a toolkit: what runs as root (the
# service, netpages-bridge) loads none of them.
set -euo pipefail
status=0
for file in "$@"; do
  loaded=$(ldd "$file")
  ui=$(grep -E 'libnetpages_afx|libwx_|libgtk|libgdk' <<<"$loaded" || true)
  if [[ -n $ui ]]; then
    echo "$file loads UI libraries:"
    echo "$ui"
    status=1
  else
    echo "$file loads no UI library"
  fi
done
exit $status
