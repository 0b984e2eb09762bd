#include "AutoQuit.h"

#include <QCoreApplication>
#include <QTimer>

namespace kestrane {

void InstallAutoQuitFromEnvironment() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KESTRANE_QUIT_AFTER_MS", &ok);
    if (!ok || ms <= 0 || !QCoreApplication::instance()) return;
    QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
}

}  // namespace kestrane
