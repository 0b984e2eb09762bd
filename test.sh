#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, and
# every fuzz target over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")"
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
jobs="$(nproc)"

./setup.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${KESTRANE_SKIP_SANITIZERS:-0}" != "1" ]; then
  ./setup.sh build-asan -DKESTRANE_SANITIZE=ON -DKESTRANE_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

  CC=clang CXX=clang++ ./setup.sh build-fuzz -DKESTRANE_FUZZ=ON
  ./fuzz/run-corpus.sh build-fuzz
fi
