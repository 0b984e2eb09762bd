#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include "config/Settings.h"
#include "dialogs/AutoQuit.h"
#include "dialogs/Splash.h"
#include "main/mdiMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Names the per-user data folder (~/.local/share/Kestrane).
    QCoreApplication::setApplicationName("Kestrane");
    QApplication::setWindowIcon(QIcon(":/kestrane.png"));
    QSettingsStore store;
    const QString programDir = QCoreApplication::applicationDirPath();

    // Scripts and screenshots can skip the splash; the stored choice still
    // decides for everybody else.
    const bool noSplash = app.arguments().contains("--no-splash");
    const bool showAbout = ReadBool(store, "ShowAbout", true);

    auto* mainWindow = new mdiMain(store, programDir);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    if (showAbout && !noSplash) ShowSplash(mainWindow, store, programDir);
    else mainWindow->show();
    // Once the window is up: unsaved changes an earlier run left behind.
    QTimer::singleShot(0, mainWindow, &mdiMain::offerRecovery);
    InstallAutoQuitFromEnvironment();
    return app.exec();
}
