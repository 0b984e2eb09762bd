// The real program killed after an edit and started again: it asks about the
// unsaved changes, and brings them back or sets them aside. The program runs
// offscreen with settings and data folders of its own; the test input
// plug-in (tests/driver) clicks and types in it as a user would.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <string>

#include "TestSupport.h"

namespace {

QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// Names the zone castle in the zone editor, then makes the mobile guard.
const char* const kEdit =
    "wait mdiMain\n"
    "trigger mnuZones0\n"
    "wait Form1\n"
    "dblclick Form1/ListView1 0\n"
    "wait Form2\n"
    "type castle\n"
    "click Form2/Command1\n"
    "click Form1/cmdOK\n"
    "trigger mnuMobiles0\n"
    "wait Form1\n"
    "dblclick Form1/ListView1 0\n"
    "wait Form2\n"
    "type guard\n"
    "click Form2/Command1\n"
    "click Form1/cmdOK\n"
    "header comSelect0\n"
    "done\n";

const QString kAsk =
    "box: Kestrane | Kestrane was not closed properly. Restore the unsaved changes to castle?";

class CrashRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        if (env("KESTRANE_TEST_PLUGINS").isEmpty()) GTEST_SKIP() << "KESTRANE_TEST_PLUGINS is not set";
        QDir().mkpath(QString::fromStdString(home.file("config/Kestrane")));
        // A copy a second after a change, not thirty: the test need not wait.
        writeFile(home.file("config/Kestrane/Kestrane.conf"),
                  "[General]\nRecoverySeconds=1\nShowAbout=False\n");
    }

    QString recoveryFolder() const { return QString::fromStdString(home.file("data/Kestrane/Recovery")); }
    QStringList copies() const { return QDir(recoveryFolder()).entryList({"*.recovery"}, QDir::Files); }

    // Starts the program with this script for the driver.
    void start(QProcess& p, const std::string& script) {
        static int n = 0;
        const std::string path = home.file("script" + std::to_string(++n));
        writeFile(path, script);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("XDG_CONFIG_HOME", QString::fromStdString(home.file("config")));
        e.insert("XDG_DATA_HOME", QString::fromStdString(home.file("data")));
        e.insert("QT_PLUGIN_PATH", env("KESTRANE_TEST_PLUGINS"));
        e.remove("KESTRANE_QUIT_AFTER_MS");
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QString::fromStdString(binPath("kestrane")),
                {"--no-splash", "-plugin", "kestranedriver:" + QString::fromStdString(path)});
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // Reads the driver's lines until one is `until` (or the program ends).
    QString readUntil(QProcess& p, const QString& until, int ms = 30000) {
        QElapsedTimer t;
        t.start();
        while (!m_out.contains(until + "\n") && t.elapsed() < ms) {
            if (p.state() == QProcess::NotRunning) break;
            p.waitForReadyRead(100);
            m_out += QString::fromLocal8Bit(p.readAllStandardOutput());
        }
        m_out += QString::fromLocal8Bit(p.readAllStandardOutput());
        return m_out;
    }

    // Makes the edit, waits for its copy, and kills the program.
    void editAndKill() {
        QProcess p;
        start(p, kEdit);
        m_out.clear();
        const QString out = readUntil(p, "driver: done");
        ASSERT_TRUE(out.contains("header: Mobiles: 1\n")) << out.toStdString();
        // The copy follows the last change within the interval.
        QElapsedTimer t;
        t.start();
        bool kept = false;
        while (!kept && t.elapsed() < 15000) {
            for (const QString& c : copies())
                kept =
                    kept || readFile(recoveryFolder().toStdString() + "/" + c.toStdString()).find("guard") !=
                                std::string::npos;
            if (!kept) QThread::msleep(50);
        }
        ASSERT_TRUE(kept) << "no recovery copy with the mobile";
        p.kill();  // SIGKILL: nothing of the program runs after it
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(copies().size(), 1);
    }

    // Runs the script to its end; the program must end by itself, cleanly.
    QString runToExit(const std::string& script) {
        QProcess p;
        start(p, script);
        m_out.clear();
        const bool ended = p.waitForFinished(30000);
        m_out += QString::fromLocal8Bit(p.readAllStandardOutput());
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << "the program did not end: " << m_out.toStdString();
            return m_out;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
        return m_out;
    }

    TempDir home;
    QString m_out;
};

TEST_F(CrashRecovery, KilledAfterAnEditTheNextStartRestoresIt) {
    ASSERT_NO_FATAL_FAILURE(editAndKill());

    // Yes: the zone is back, unsaved, so leaving asks; a clean exit then
    // leaves no copy behind.
    const QString out = runToExit(
        "answer Yes\n"
        "wait Form1\n"
        "header comSelect0\n"
        "trigger mnufile9\n"
        "answer Yes\n");
    EXPECT_TRUE(out.startsWith(kAsk + "\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("header: Mobiles: 1\n")) << out.toStdString();
    EXPECT_TRUE(out.contains(
        "box: Exit Kestrane | The zone has changes that have not been saved.\r\nDiscard them?\n"))
        << out.toStdString();
    EXPECT_TRUE(copies().isEmpty()) << copies().join(", ").toStdString();

    // Nothing left behind: no question at the next start.
    const QString calm = runToExit(
        "wait mdiMain\n"
        "sleep 500\n"
        "header comSelect0\n"
        "trigger mnufile9\n");
    EXPECT_EQ(calm, "header: Mobiles: 0\n");
}

TEST_F(CrashRecovery, NoSetsTheChangesAside) {
    ASSERT_NO_FATAL_FAILURE(editAndKill());
    const QString out = runToExit(
        "answer No\n"
        "sleep 300\n"
        "header comSelect0\n"
        "trigger mnufile9\n");
    // Nothing unsaved after No: the exit asks nothing.
    EXPECT_EQ(out, kAsk + "\nheader: Mobiles: 0\n");
    EXPECT_TRUE(copies().isEmpty()) << copies().join(", ").toStdString();
    EXPECT_NE(readFile(recoveryFolder().toStdString() + "/declined.recovery-kept").find("guard"),
              std::string::npos);
}

}  // namespace
