#!/usr/bin/env bash
# Prints how many compile jobs to run: CMAKE_BUILD_PARALLEL_LEVEL when set,
# else one per core, but no more than one per 1.5 GB of available memory
# (a test file compiled with the sanitizers takes about that much).
set -euo pipefail
if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
  echo "$CMAKE_BUILD_PARALLEL_LEVEL"
  exit 0
fi
cores="$(nproc)"
avail_kb="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)"
by_memory=$(( avail_kb / 1536000 ))
jobs=$cores
[ "$by_memory" -gt 0 ] && [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
echo "$jobs"
