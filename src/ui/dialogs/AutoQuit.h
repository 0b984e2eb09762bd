#pragma once
// For scripted start-up checks: when KESTRANE_QUIT_AFTER_MS holds a positive
// whole number, the event loop quits after that many milliseconds.

namespace kestrane {

void InstallAutoQuitFromEnvironment();

}  // namespace kestrane
