// Both programs' command lines, as a shell runs them: --help and --version
// answer and exit without a window or the settings, each command of
// kestrane-zone has its help, and wrong usage is told as it always was.
#include <QDir>
#include <QProcess>
#include <string>

#include "AsUser.h"
#include "TestSupport.h"

namespace {

const std::string kVersion = std::to_string(KESTRANE_VERSION_MAJOR) + "." +
                             std::to_string(KESTRANE_VERSION_MINOR) + "." +
                             std::to_string(KESTRANE_VERSION_PATCH);

using ProgramRun = CommandRun;

// Runs a built program with settings and data folders in `home`. The
// platform is one that does not exist unless `platform` names one, so a
// program that tried to open a window would fail.
ProgramRun run(const std::string& program, const QStringList& args, const TempDir& home,
               const QString& platform = "kestrane-no-such-platform", const QStringList& extraEnv = {}) {
    std::vector<std::string> argv = {binPath(program)};
    for (const QString& a : args) argv.push_back(a.toStdString());
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=" + platform.toStdString(), "XDG_CONFIG_HOME=" + home.file("config"),
        "XDG_DATA_HOME=" + home.file("data"), "KESTRANE_QUIT_AFTER_MS="};  // empty: no quitting by itself
    for (const QString& kv : extraEnv) env.push_back(kv.toStdString());
    return runCommand(argv, env, "", 60);
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

struct AnswerCase {
    const char* name;
    const char* program;
    QStringList args;
    std::string firstLine;              // of standard output
    std::vector<std::string> mentions;  // somewhere in standard output
};
std::ostream& operator<<(std::ostream& o, const AnswerCase& c) { return o << c.name; }
class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, PrintsAndExitsZeroWithoutWindowOrSettings) {
    const AnswerCase& c = GetParam();
    TempDir home;
    const ProgramRun r = run(c.program, c.args, home);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), c.firstLine + "\n") << r.out;
    for (const std::string& m : c.mentions)
        EXPECT_NE(r.out.find(m), std::string::npos) << m << " in\n" << r.out;
    // No settings file, no recovery folder: nothing of the user's touched.
    EXPECT_TRUE(QDir(QString::fromStdString(home.path())).isEmpty());
}

const std::string kEditorUsage = "Usage: kestrane [options] [FILE...]";
const std::string kToolUsage = "Usage: kestrane-zone COMMAND [OPTIONS] ZONEFILE...";
const std::string kCheckUsage =
    "Usage: kestrane-zone check --config FILE.kq [--world DIR] [--no-notes] ZONEFILE...";
const std::string kResaveUsage =
    "Usage: kestrane-zone resave --config FILE.kq [--unix] [--force] --out DIR ZONEFILE...";
const std::string kDumpUsage = "Usage: kestrane-zone dump --config FILE.kq [--layout] ZONEFILE";

INSTANTIATE_TEST_SUITE_P(
    Cases, Answers,
    ::testing::Values(
        AnswerCase{"EditorHelp", "kestrane", {"--help"}, kEditorUsage, {"--no-splash", "--version", "FILE"}},
        AnswerCase{"EditorShortHelp", "kestrane", {"-h"}, kEditorUsage, {}},
        // Help wins over the files named with it: nothing is opened.
        AnswerCase{
            "EditorHelpWithAFile", "kestrane", {"--no-splash", "castle.zone", "--help"}, kEditorUsage, {}},
        AnswerCase{"EditorVersion", "kestrane", {"--version"}, "kestrane " + kVersion, {}},
        AnswerCase{"EditorShortVersion", "kestrane", {"-v"}, "kestrane " + kVersion, {}},
        AnswerCase{
            "ToolHelp", "kestrane-zone", {"--help"}, kToolUsage, {"check", "resave", "dump", "--version"}},
        AnswerCase{"ToolShortHelp", "kestrane-zone", {"-h"}, kToolUsage, {}},
        AnswerCase{"ToolHelpCommand", "kestrane-zone", {"help"}, kToolUsage, {}},
        AnswerCase{"ToolVersion", "kestrane-zone", {"--version"}, "kestrane-zone " + kVersion, {}},
        AnswerCase{"ToolShortVersion", "kestrane-zone", {"-v"}, "kestrane-zone " + kVersion, {}},
        AnswerCase{
            "CheckHelp", "kestrane-zone", {"check", "--help"}, kCheckUsage, {"--world DIR", "--no-notes"}},
        AnswerCase{"CheckShortHelp", "kestrane-zone", {"check", "-h"}, kCheckUsage, {}},
        // Asked for before a mistake, help is still help.
        AnswerCase{
            "CheckHelpBeforeAMistake", "kestrane-zone", {"check", "--help", "--bogus"}, kCheckUsage, {}},
        AnswerCase{"ResaveHelp", "kestrane-zone", {"resave", "--help"}, kResaveUsage, {"--unix", "--force"}},
        AnswerCase{"DumpHelp", "kestrane-zone", {"dump", "--help"}, kDumpUsage, {"--layout"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    QStringList args;        // of kestrane-zone
    std::string firstLines;  // of standard error
};
std::ostream& operator<<(std::ostream& o, const UsageCase& c) { return o << c.name; }
class WrongUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(WrongUsage, SaysWhatIsWrongThenTheUsageAndExitsTwo) {
    const UsageCase& c = GetParam();
    TempDir home;
    const ProgramRun r = run("kestrane-zone", c.args, home);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(startsWith(r.err, c.firstLines)) << r.err;
}

const std::string kKq = fixturePath("loader/castle.kq");
const std::string kZone = fixturePath("loader/castle.zone");

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongUsage,
    ::testing::Values(UsageCase{"NothingGiven", {}, kToolUsage + "\n"},
                      UsageCase{"UnknownCommand",
                                {"frobnicate"},
                                "kestrane-zone: unknown command \"frobnicate\"\n\n" + kToolUsage},
                      UsageCase{"UnknownOptionBeforeTheCommand",
                                {"--bogus", "--help"},
                                "kestrane-zone: unknown command \"--bogus\"\n\n" + kToolUsage},
                      UsageCase{"UnknownOption",
                                {"check", "--config", kKq.c_str(), "--bogus", kZone.c_str()},
                                "kestrane-zone check: unknown option --bogus\n\n" + kCheckUsage},
                      // Named as written, with its value and its single dash.
                      UsageCase{"UnknownOptionWithAValue",
                                {"check", "--bogus=1", "--help"},
                                "kestrane-zone check: unknown option --bogus=1\n\n" + kCheckUsage},
                      UsageCase{"UnknownShortOption",
                                {"dump", "-x", "--config", kKq.c_str(), kZone.c_str()},
                                "kestrane-zone dump: unknown option -x\n\n" + kDumpUsage},
                      UsageCase{"ValueForAnOptionWithout",
                                {"check", "--no-notes=1", "--config", kKq.c_str(), kZone.c_str()},
                                "kestrane-zone check: unknown option --no-notes=1\n\n" + kCheckUsage},
                      UsageCase{"AnotherCommandsOption",
                                {"resave", "--layout", "--config", kKq.c_str(), kZone.c_str()},
                                "kestrane-zone resave: unknown option --layout\n\n" + kResaveUsage},
                      UsageCase{"MissingValue",
                                {"resave", "--config", kKq.c_str(), kZone.c_str(), "--out"},
                                "kestrane-zone resave: --out needs a value\n\n" + kResaveUsage}),
    [](const auto& info) { return std::string(info.param.name); });

// The editor leaves options it does not know alone, as it always has: it
// starts, and -reverse (one of Qt's) is not read as -v and the rest.
TEST(EditorCommandLine, AnUnknownOptionStartsTheEditorAsBefore) {
    TempDir home;
    const ProgramRun r = run("kestrane", {"--no-splash", "--bogus", "-reverse"}, home, "offscreen",
                             {"KESTRANE_QUIT_AFTER_MS=300"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fileExists(home.file("config/Kestrane/Kestrane.conf")));  // it ran
}

}  // namespace
