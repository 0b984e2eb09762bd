#!/usr/bin/env bash
# Installs what building and starting the editor needs, builds the editor and
# kestrane-zone, and starts the editor on the default configuration (under
# Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh cmake g++ make ninja-build qt6-base-dev qt6-svg-dev libgl-dev xvfb xauth
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"  # for a new build folder
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(tools/build-jobs.sh)" --target kestrane kestrane-zone kestrane_data
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  exec xvfb-run -a build/bin/kestrane "$@"
fi
exec build/bin/kestrane "$@"
