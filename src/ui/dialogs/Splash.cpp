#include "Splash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "frmAbout.h"
#include "frmHelp.h"

namespace kestrane {

void ShowSplash(QWidget* mainWindow, SettingsStore& store, const QString& programDir) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* about = new frmAbout(mainWindow, store, programDir);
    if (!about->loadPicture()) {
        // Without its picture the splash has no size and no outline: skip it
        // rather than leave the user in front of a disabled main window.
        delete about;
        QApplication::restoreOverrideCursor();
        if (mainWindow) {
            mainWindow->show();
            mainWindow->setEnabled(true);
        }
        return;
    }
    QApplication::restoreOverrideCursor();
    about->show();
    about->raise();
    about->activateWindow();
    about->setFocus();
}

QWidget* ShowHelp(const QString& programDir) {
    static QPointer<frmHelp> help;
    if (help) {
        if (help->isMinimized()) help->showNormal();
        help->show();
        help->raise();
        help->activateWindow();
        return help;
    }
    help = new frmHelp(programDir);
    help->show();
    // Centre it again now that the frame is known.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = help->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        help->move(frame.topLeft());
    }
    help->raise();
    help->activateWindow();
    return help;
}

}  // namespace kestrane
