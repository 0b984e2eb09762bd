#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStringList>

#include "config/Settings.h"
#include "ui/dialogs/AutoQuit.h"
#include "ui/dialogs/Splash.h"
#include "ui/main/OutsideFiles.h"
#include "ui/main/mdiMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Names the per-user data folder (~/.local/share/Kestrane).
    QCoreApplication::setApplicationName("Kestrane");
    QApplication::setWindowIcon(QIcon(":/kestrane.png"));
    kestrane::QSettingsStore store;
    const QString programDir = QCoreApplication::applicationDirPath();

    // Scripts and screenshots can skip the splash; the stored choice still
    // decides for everybody else.
    const bool noSplash = app.arguments().contains("--no-splash");
    const bool showAbout = kestrane::ReadBool(store, "ShowAbout", true);

    auto* mainWindow = new kestrane::mdiMain(store, programDir);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    if (showAbout && !noSplash) kestrane::ShowSplash(mainWindow, store, programDir);
    else mainWindow->show();
    // Unsaved changes an earlier run left behind are asked about first.
    mainWindow->offerRecoveryAtStart();
    // `kestrane castle.zone`, and the desktop entry's %F.
    mainWindow->openAtStart(kestrane::FileArguments(app.arguments(), QDir::currentPath()));
    kestrane::InstallAutoQuitFromEnvironment();
    return app.exec();
}
