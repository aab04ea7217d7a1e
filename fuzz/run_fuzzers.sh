#!/usr/bin/env bash
# Runs each harness of a fuzz build on its seed corpus for a while (docs/fuzzing.md).
#
#   fuzz/run_fuzzers.sh BUILD SECONDS [HARNESS...]     e.g. fuzz/run_fuzzers.sh build-fuzz 10
#
# Inputs that reach new code are kept in BUILD/fuzz-corpus/HARNESS/ (the seeds stay as they are);
# an input that breaks a harness is written to BUILD/fuzz-findings/ and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: fuzz/run_fuzzers.sh BUILD SECONDS [HARNESS...]}
seconds=${2:?usage: fuzz/run_fuzzers.sh BUILD SECONDS [HARNESS...]}
shift 2
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    [ -x "$build/bin/${name}_fuzzer" ] && harnesses+=("$name")
  done
fi

mkdir -p "$build/fuzz-findings"
passed=0
failed=0
for name in "${harnesses[@]}"; do
  corpus="$build/fuzz-corpus/$name"
  log="$build/fuzz-findings/$name.log"
  mkdir -p "$corpus"
  if "$build/bin/${name}_fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
       -dict=fuzz/dictionaries/xml.dict -artifact_prefix="$build/fuzz-findings/$name-" \
       "$corpus" "fuzz/corpus/$name" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "fuzz $name: $(grep -Eo 'Done [0-9]+ runs' "$log" || echo 'ran') in ${seconds} s, no finding"
  else
    failed=$((failed + 1))
    echo "fuzz $name: FINDING, see $log"
    grep -E 'invariant broken|ERROR: |runtime error|Test unit written' "$log" | head -5 || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
