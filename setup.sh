#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for working on Kestrane, then
# configures and builds everything: the editor, kestrane-zone, the tests and
# the benchmarks.
# Usage: ./setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh cmake g++ make ninja-build qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev libbenchmark-dev xvfb xauth

# A new build folder uses Ninja, which builds the many small test programs
# faster than make; an existing one keeps the generator it was made with.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"

BUILD_DIR="${1:-build}"
shift || true
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD_DIR" -j "$(tools/build-jobs.sh)"
