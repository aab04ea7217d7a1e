#!/usr/bin/env bash
# Under a display: starts COMMAND --simulate and checks its window: named after the first page
# (English with the installed settings), of the class the menu entry names, with the icon.
set -euo pipefail
"$1" --simulate 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Network configuration$' | head -n 1)
properties=$(xprop -id "$window" WM_CLASS _NET_WM_ICON)
grep -q 'WM_CLASS(STRING) = "netpages"' <<<"$properties" || { echo "window class: $properties" >&2; exit 1; }
grep -q 'Icon (32 x 32)' <<<"$properties" || { echo "the window has no 32 x 32 icon" >&2; exit 1; }
