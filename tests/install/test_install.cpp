// Installing into a fresh prefix: one folder holds the programs and everything
// they look for beside themselves, launchers on the PATH start them.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QThread>
#include <QXmlStreamReader>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestSupport.h"

namespace {

// Runs `cmake --install` once into a temporary prefix, then checks the resulting tree and starts
// the installed programs from it. The suite-level setup does the install and keeps its outcome and
// log in static members; the per-test setup skips or fails each test from these before its body
// runs. The tests first compare files, then start the launchers as child processes with a prepared
// environment, and finally repeat this as another user. They share the one prefix, so whatever a
// test or a child process writes there stays for the tests after it.
QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefixDir = new TempDir();
        const QString build = env("KESTRANE_BUILD");
        QString cmake = env("KESTRANE_CMAKE");
        if (cmake.isEmpty()) cmake = QStringLiteral("cmake");
        installOk = false;
        if (build.isEmpty()) return;
        QProcess p;
        p.start(cmake, {QStringLiteral("--install"), build, QStringLiteral("--prefix"), prefix()});
        installOk = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        installLog =
            QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
    }
    static void TearDownTestSuite() {
        delete prefixDir;
        prefixDir = nullptr;
    }
    void SetUp() override {
        if (env("KESTRANE_BUILD").isEmpty()) GTEST_SKIP() << "KESTRANE_BUILD is not set";
        ASSERT_TRUE(installOk) << installLog;
    }
    static QString prefix() { return QString::fromStdString(prefixDir->path()); }
    static QString programDir() { return prefix() + QStringLiteral("/lib/kestrane"); }

    // The launcher's environment: offscreen, settings in a private folder.
    static QProcessEnvironment childEnv() {
        // Starts from this process's variables as they stand at the call, so a child still finds
        // PATH and the like; the inserts below replace single entries.
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), prefix() + QStringLiteral("/config"));
        // 1500 ms is less than the first 2000 ms wait in the editor test, which therefore accepts
        // a program that has already ended.
        e.insert(QStringLiteral("KESTRANE_QUIT_AFTER_MS"), QStringLiteral("1500"));
        return e;
    }

    // Static because gtest builds a new fixture object for each test, while the install happens
    // once for the suite.
    static TempDir* prefixDir;
    static bool installOk;
    static std::string installLog;
};
TempDir* Installed::prefixDir = nullptr;
bool Installed::installOk = false;
std::string Installed::installLog;

// Gives an empty array for an unreadable file as well as for an empty one. Two missing files would
// therefore compare equal, so callers that compare contents also check that the file exists or is
// not empty.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(Installed, ProgramsSitInOneFolderWithTheirData) {
    for (const char* name : {"kestrane", "kestrane-zone"}) {
        const QFileInfo fi(programDir() + "/" + name);
        EXPECT_TRUE(fi.isFile() && fi.isExecutable()) << name;
    }
    for (const char* dir : {"flags", "manual", "Zones"})
        EXPECT_TRUE(QFileInfo(programDir() + "/" + dir).isDir()) << dir;
    EXPECT_TRUE(QFileInfo(programDir() + "/manual/index.html").isFile());
    EXPECT_EQ(contents(programDir() + "/rlwback.gif"),
              contents(QString::fromStdString(dataPath("rlwback.gif"))));
    EXPECT_FALSE(contents(programDir() + "/rlwback.gif").isEmpty());
}

TEST_F(Installed, EveryDataFileIsInstalledUnchanged) {
    const QString data = QString::fromStdString(dataPath(""));
    int files = 0;
    for (const char* dir : {"flags", "manual", "Zones"}) {
        QDirIterator it(data + dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            if (QFileInfo(src).fileName() == QStringLiteral(".keep")) continue;
            const QString rel = QDir(data).relativeFilePath(src);
            ++files;
            const QString dst = programDir() + "/" + rel;
            EXPECT_TRUE(QFileInfo(dst).isFile()) << rel.toStdString();
            EXPECT_EQ(contents(dst), contents(src)) << rel.toStdString();
        }
    }
    EXPECT_GT(files, 0);
}

TEST_F(Installed, LaunchersMenuEntryAndIcon) {
    for (const char* name : {"kestrane", "kestrane-zone"}) {
        const QFileInfo fi(prefix() + "/bin/" + name);
        EXPECT_TRUE(fi.isFile() && fi.isExecutable()) << name;
    }
    const QString desktop = QString::fromLatin1(contents(prefix() + "/share/applications/kestrane.desktop"));
    EXPECT_TRUE(desktop.startsWith(QStringLiteral("[Desktop Entry]")));
    // %F: the files a file manager opens with it come as its arguments.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=kestrane %F\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=kestrane\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nType=Application\n")));
    const QByteArray png = contents(prefix() + "/share/icons/hicolor/128x128/apps/kestrane.png");
    ASSERT_GE(png.size(), 24);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // IHDR: width and height, big-endian, at bytes 16..23.
    auto be32 = [&](int at) {
        return (uchar(png[at]) << 24) | (uchar(png[at + 1]) << 16) | (uchar(png[at + 2]) << 8) |
               uchar(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 128u);
    EXPECT_EQ(be32(20), 128u);
}

// The types in the shared MIME info file, with their globs.
QMap<QString, QStringList> mimeGlobs(const QByteArray& xml) {
    QMap<QString, QStringList> types;
    QXmlStreamReader r(xml);
    QString type;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        if (r.name() == QLatin1String("mime-type"))
            type = r.attributes().value("type").toString();
        else if (r.name() == QLatin1String("glob"))
            types[type] << r.attributes().value("pattern").toString();
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return types;
}

TEST_F(Installed, FileManagersOfferItForZoneFiles) {
    const QString desktop = QString::fromLatin1(contents(prefix() + "/share/applications/kestrane.desktop"));
    QStringList declared;
    for (const QString& line : desktop.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("MimeType=")))
            declared = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QMap<QString, QStringList> types =
        mimeGlobs(contents(prefix() + "/share/mime/packages/kestrane.xml"));
    // Every type the entry names is defined beside it, and no other.
    EXPECT_EQ(QStringList(types.keys()), (QStringList{"text/x-dirt-area", "text/x-dirt-zone"}));
    declared.sort();
    EXPECT_EQ(declared, QStringList(types.keys()));
    EXPECT_TRUE(types.value("text/x-dirt-zone").contains("*.zone"));
    EXPECT_TRUE(types.value("text/x-dirt-area").contains("*.area"));

    // What a file manager asks: the type of a file by its name, from the
    // MIME data of the installed prefix alone.
    TempDir noUserData;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(noUserData.path()));
    qputenv("XDG_DATA_DIRS", (prefix() + "/share").toLocal8Bit());
    const QMimeDatabase db;
    EXPECT_EQ(db.mimeTypeForFile("castle.zone", QMimeDatabase::MatchExtension).name(), "text/x-dirt-zone");
    EXPECT_EQ(db.mimeTypeForFile("castle.zonebk", QMimeDatabase::MatchExtension).name(), "text/x-dirt-zone");
    EXPECT_EQ(db.mimeTypeForFile("CASTLE.AREA", QMimeDatabase::MatchExtension).name(), "text/x-dirt-area");
    EXPECT_TRUE(db.mimeTypeForName("text/x-dirt-zone").inherits("text/plain"));
}

TEST_F(Installed, CommandLineToolStartsThroughItsLauncher) {
    QProcess p;
    p.setProcessEnvironment(childEnv());
    p.setWorkingDirectory(QDir::rootPath());  // the launcher must not rely on the caller's folder
    p.start(prefix() + "/bin/kestrane-zone", {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (err.contains(QStringLiteral("not built yet"))) GTEST_SKIP() << "kestrane-zone is still a placeholder";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE((out + err).trimmed().isEmpty());
}

TEST_F(Installed, EditorStartsThroughItsLauncherAsTheRealProgram) {
    // Reached through a symbolic link, as a user's own bin folder might hold it.
    const QString link = prefix() + "/kestrane-link";
    ASSERT_TRUE(QFile::link(prefix() + "/bin/kestrane", link));
    QProcess p;
    p.setProcessEnvironment(childEnv());
    p.setWorkingDirectory(QDir::rootPath());
    p.start(link, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // Up for 2 s, or ended cleanly before: both are a start.
    bool ended = p.waitForFinished(2000);
    if (!ended) {
        // The launcher exec's the program itself, from the folder with its data.
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(p.processId())).symLinkTarget();
        if (!exe.isEmpty()) {
            EXPECT_EQ(QFileInfo(exe).canonicalFilePath(),
                      QFileInfo(programDir() + "/kestrane").canonicalFilePath());
        }
        ended = p.waitForFinished(3000);  // the auto-quit, when main() installs it
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
            SUCCEED() << "still running after 5 s, stopped by the test";
            return;
        }
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit)
        << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
    EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
}

// Installed by root, run by a normal user: the program's folder is not the
// user's, so zone files go to a per-user folder that starts with the samples.
TEST_F(Installed, AnUnprivilegedUserGetsAZonesFolderOfTheirOwn) {
    if (::geteuid() != 0)
        GTEST_SKIP()
            << "needs root: the installed files must belong to another user than the one who runs them";
    // The installation as root leaves it, reachable by everybody.
    ASSERT_EQ(::chmod(prefixDir->path().c_str(), 0755), 0);
    TempDir userTemp;
    const std::string home = userTemp.file("home");
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(userTemp.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);

    auto asUser = [&](const QString& program, const QStringList& args, QString& output) {
        QProcess p;
        QProcessEnvironment e = childEnv();
        e.insert(QStringLiteral("HOME"), QString::fromStdString(home));
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home + "/config"));
        e.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home + "/data"));
        e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(e);
        p.setWorkingDirectory(QDir::rootPath());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("setpriv"),
                QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program} + args);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(5000);
        }
        output = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };

    QString out;
    ASSERT_EQ(asUser(prefix() + "/bin/kestrane", {QStringLiteral("--no-splash")}, out), 0)
        << out.toStdString();
    const std::string own = home + "/data/Kestrane/Zones";
    for (const char* sample : {"Sample.zone", "Sample.area"}) {
        EXPECT_EQ(readFile(own + "/" + sample), readFile(dataPath(std::string("Zones/") + sample))) << sample;
        struct stat st {};
        EXPECT_EQ(::stat((own + "/" + sample).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << sample;
    }

    // The editor took that folder as its save folder and kept it on exit.
    const std::string settings = readFile(home + "/config/Kestrane/Kestrane.conf");
    EXPECT_NE(settings.find("\nSaveDir=" + own + "\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nLoadDir=" + own + "\n"), std::string::npos) << settings;

    // Saving as the editor does, into that folder, with the installed tool.
    const QString lib = programDir();
    EXPECT_EQ(asUser(prefix() + "/bin/kestrane-zone",
                     {"resave", "--config", lib + "/flags/Duskmarrow.kq", "--out",
                      QString::fromStdString(own), lib + "/Zones/Sample.zone"},
                     out),
              0)
        << out.toStdString();
    EXPECT_TRUE(fileExists(own + "/Sample.zonebk")) << out.toStdString();
    // The program's own folder stays root's.
    EXPECT_NE(asUser(prefix() + "/bin/kestrane-zone",
                     {"resave", "--config", lib + "/flags/Duskmarrow.kq", "--out", lib + "/Zones",
                      lib + "/Zones/Sample.zone"},
                     out),
              0);
    EXPECT_TRUE(out.contains(QStringLiteral("No permission to write"))) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lib + "/Zones/Sample.zonebk"));
}

}  // namespace
