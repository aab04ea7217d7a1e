#!/usr/bin/env bash
# Fails when the folders' dependencies ("folder depends-on" lines) form a circle, naming the
# folders on it; otherwise prints the folders from the top down. Each given "folder depends-on"
# pair must be in the graph, so that a graph that lost its edges does not pass.
set -euo pipefail
graph=$1
shift
for pair in "$@"; do
  if ! grep -qxF -- "$pair" "$graph"; then
    echo "missing from $graph: $pair"
    exit 1
  fi
done
tsort "$graph"
