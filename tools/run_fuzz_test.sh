#!/usr/bin/env bash
# Test of `./run fuzz`, outside ctest and CI (it needs clang and takes about two minutes):
# `./run fuzz 30` must build both fuzz targets, run each for 30 s, succeed, and report for each
# the inputs run and a coverage far beyond the target's own file (a target that does not see the
# instrumented library under test reaches well under 200 edges). A bad time is refused.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ./run fuzz 0 >/dev/null 2>&1; then fail "./run fuzz 0 was accepted"; fi

output=$(./run fuzz 30 2>&1) || { echo "$output" >&2; fail "./run fuzz 30 exited non-zero"; }
for target in fhicl_parse_fuzzer root_io_fuzz; do
  line=$(grep -E "^$target: [0-9]+ inputs in 30 s; coverage: cov: [0-9]+ " <<<"$output") ||
    { echo "$output" >&2; fail "no summary line for $target"; }
  inputs=$(sed -E 's/^[^:]+: ([0-9]+) inputs.*/\1/' <<<"$line")
  edges=$(sed -E 's/.*cov: ([0-9]+) .*/\1/' <<<"$line")
  ((inputs > 100)) || fail "$target ran only $inputs inputs"
  ((edges > 500)) || fail "$target reached only $edges edges: is the library under test instrumented?"
  echo "$line"
done
echo "PASS: ./run fuzz 30"
