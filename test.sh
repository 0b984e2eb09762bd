#!/usr/bin/env bash
# Installs what is missing, builds what the tests need, and runs every test.
#   ./test.sh          one build (build/), every test
#   ./test.sh --full   that, the benchmarks built, and every test again in a
#                      build with AddressSanitizer + UndefinedBehaviorSanitizer
#                      (build-asan/), which also replays the fuzz targets over
#                      their seed corpora
set -euo pipefail
cd "$(dirname "$0")"
full=0
case "${1:-}" in
  "") ;;
  --full) full=1 ;;
  *) echo "usage: $0 [--full]" >&2; exit 2 ;;
esac

packages=(cmake g++ make ninja-build qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev clang-format)
[ $full -eq 0 ] || packages+=(libbenchmark-dev)
tools/install-packages.sh "${packages[@]}"

# A new build folder uses Ninja, which builds the many small test programs
# faster than make; an existing one keeps the generator it was made with.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
jobs="$(tools/build-jobs.sh)"
cores="$(nproc)"

# Run by root, the permission tests run again as the user nobody, who must be
# able to read the sources and the build.
if [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
     test -r "$PWD/CMakeLists.txt" 2>/dev/null; then
  echo "note: the user nobody cannot read $PWD, so the permission tests will be skipped"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target kestrane_tests
ctest --test-dir build --output-on-failure --no-tests=error -j "$cores"

[ $full -eq 1 ] || exit 0

# The benchmarks are not run here, only built, so that they keep building.
cmake --build build -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_SANITIZE=ON -DKESTRANE_BENCH=OFF
cmake --build build-asan -j "$jobs" --target kestrane_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$cores"
