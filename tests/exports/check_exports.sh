#!/usr/bin/env bash
# Lists the symbols a shared library exports (demangled) and fails on each one the allowed
# pattern (an extended regular expression) does not match.
set -euo pipefail
library=$1
allowed=$2
exported=$(nm -DC --defined-only "$library" | cut -d' ' -f3-)
stray=$(grep -Ev -- "$allowed" <<<"$exported" || true)
echo "$(wc -l <<<"$exported") symbols exported by $library"
if [[ -n $stray ]]; then
  echo "exported but not part of the library's api:"
  echo "$stray"
  exit 1
fi
