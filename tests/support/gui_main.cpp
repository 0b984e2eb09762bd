// GoogleTest main for window tests: one QApplication for the whole run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QStandardPaths>

#include "TestSupport.h"

int main(int argc, char** argv) {
    const std::string own = useOwnSettingsFolder();
    // Qt wants a runtime folder, and warns at every start without one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && ::mkdir((own + "/runtime").c_str(), 0700) == 0)
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(own + "/runtime"));
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
