#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStringList>
#include <cstdio>

#include "config/Settings.h"
#include "ui/dialogs/AutoQuit.h"
#include "ui/dialogs/Splash.h"
#include "ui/main/OutsideFiles.h"
#include "ui/main/mdiMain.h"

int main(int argc, char** argv) {
    // --help and --version answer before the window system or the settings
    // are touched: they need neither a display nor a home folder.
    QStringList given;
    for (int i = 0; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
    const kestrane::EditorCommandLine asked = kestrane::ParseEditorCommandLine(given, QDir::currentPath());
    if (asked.help || asked.version) {
        const QByteArray text =
            (asked.help ? kestrane::EditorHelpText() : kestrane::EditorVersionText()).toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    // Names the per-user data folder (~/.local/share/Kestrane).
    QCoreApplication::setApplicationName("Kestrane");
    QApplication::setWindowIcon(QIcon(":/kestrane.png"));
    kestrane::QSettingsStore store;
    const QString programDir = QCoreApplication::applicationDirPath();

    // Read again: QApplication has taken its own options (-plugin NAME) out.
    const kestrane::EditorCommandLine line =
        kestrane::ParseEditorCommandLine(app.arguments(), QDir::currentPath());
    // Scripts and screenshots can skip the splash; the stored choice still
    // decides for everybody else.
    const bool noSplash = line.noSplash;
    const bool showAbout = kestrane::ReadBool(store, "ShowAbout", true);

    auto* mainWindow = new kestrane::mdiMain(store, programDir);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    if (showAbout && !noSplash)
        kestrane::ShowSplash(mainWindow, store, programDir);
    else
        mainWindow->show();
    // Unsaved changes an earlier run left behind are asked about first.
    mainWindow->offerRecoveryAtStart();
    // `kestrane castle.zone`, and the desktop entry's %F.
    mainWindow->openAtStart(line.files);
    kestrane::InstallAutoQuitFromEnvironment();
    return app.exec();
}
