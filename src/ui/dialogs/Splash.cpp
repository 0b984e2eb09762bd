// Placeholder until the splash and help windows land.
#include "Splash.h"

#include <QWidget>

void ShowSplash(QWidget* mainWindow, SettingsStore&, const QString&) {
    mainWindow->show();
    mainWindow->setEnabled(true);
}

QWidget* ShowHelp(const QString&) { return nullptr; }
