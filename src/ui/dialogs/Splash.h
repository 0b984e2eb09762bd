#pragma once
// Splash / about window and the help viewer, as the main window calls them.
#include <QString>

class QWidget;

namespace kestrane {

class SettingsStore;

// Shows the splash over a disabled mainWindow; when it closes, mainWindow is
// shown and enabled. Without a readable picture, mainWindow is shown and
// enabled at once.
void ShowSplash(QWidget* mainWindow, SettingsStore& store, const QString& programDir);

// Shows the one help window, or brings it to the front when it is open.
QWidget* ShowHelp(const QString& programDir);

}  // namespace kestrane
