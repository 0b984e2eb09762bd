#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the default
# configuration (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  exec xvfb-run -a build/bin/kestrane "$@"
fi
exec build/bin/kestrane "$@"
