#!/usr/bin/env bash
# Runs every fuzz target once over each input of its seed corpus
# (a regression test: any crash, leak or slow input fails).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-fuzz}"
status=0
for target in "$build"/bin/fuzz_*; do
  name="$(basename "$target")"; name="${name#fuzz_}"
  corpus="fuzz/corpus/$name"
  [ -d "$corpus" ] || { echo "no corpus for $name"; status=1; continue; }
  echo "== fuzz_$name over $(ls "$corpus" | wc -l) inputs"
  "$target" -runs=0 -timeout=10 -rss_limit_mb=4096 "$corpus" 2>&1 | tail -3 || status=1
done
exit $status
