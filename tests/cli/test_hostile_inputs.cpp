// Hostile inputs fed to the kestrane-zone program as a builder might: broken
// or binary zone files, odd configurations, zone names that try to leave the
// save folder, files that are not files, and a disk that fills up. Each must
// end with a clear message, no hang, no crash, and nothing on disk changed
// that should not be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>

#include "AsUser.h"
#include "HostileGen.h"
#include "TestSupport.h"
#include "ZoneTool.h"

namespace fs = std::filesystem;

namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

// Bytes that a seeded generator gives the same everywhere.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

const std::string kMb(1 << 20, 'n');

// ---- loading: one row per hostile file or configuration -----------------

struct LoadCase {
    const char* name;
    // Configuration: the dialect 0 castle configuration with these edits
    // (pairs of text to find and text to put instead).
    std::vector<std::pair<std::string, std::string>> configEdits;
    // Makes the zone file in dir and returns its path.
    std::function<std::string(const TempDir&)> makeZone;
    int status;
    // Exact expected texts; {zone} and {config} stand for the two paths.
    std::string out;
    std::string err;
};

std::function<std::string(const TempDir&)> zoneBytes(std::string bytes) {
    return [bytes](const TempDir& d) {
        writeFile(d.file("z.zone"), bytes);
        return d.file("z.zone");
    };
}

const std::string kGoodZone = "%mobiles\r\nName = guard\r\nPName = \"The Guard\"\r\nEnd = guard\r\n";
const std::string kCannotUse = "kestrane-zone: {zone}: The configuration file \"{config}\" cannot be used: ";
const std::string kCannotRead = "kestrane-zone: {zone}: The zone file \"{zone}\" cannot be read: ";

class HostileLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(HostileLoad, GivesAClearMessage) {
    const LoadCase& c = GetParam();
    TempDir dir;
    std::string config = readFile(fixturePath("loader/castle.kq"));
    for (const auto& [from, to] : c.configEdits) {
        ASSERT_NE(config.find(from), std::string::npos) << from;
        config = replaceAll(config, from, to);
    }
    const std::string configPath = dir.file("hostile.kq");
    writeFile(configPath, config);
    const std::string zonePath = c.makeZone(dir);
    const auto fill = [&](std::string s) {
        return replaceAll(replaceAll(s, "{zone}", zonePath), "{config}", configPath);
    };

    for (const char* command : {"check", "resave"}) {
        std::vector<std::string> args = {command, "--config", configPath};
        const std::string outDir = dir.file(std::string("out-") + command);
        if (std::string(command) == "resave") args.insert(args.end(), {"--out", outDir});
        args.push_back(zonePath);
        ToolRun r = run(args);
        if (std::string(command) == "check") {
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_EQ(r.out, fill(c.out));
            EXPECT_EQ(r.err, fill(c.err));
        } else if (c.status != 0 && c.out.empty()) {
            // Not loaded: nothing saved either, with the same reason.
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, fill(c.err));
            EXPECT_TRUE(!fs::exists(outDir) || fs::is_empty(outDir)) << outDir;
        } else {
            // Loaded: written, or refused for what a save would not keep
            // and then written when forced.
            if (r.status != 0) {
                EXPECT_EQ(r.status, 1);
                EXPECT_NE(r.err.find(": not written: a save would not keep what "), std::string::npos)
                    << r.err;
                EXPECT_TRUE(!fs::exists(outDir) || fs::is_empty(outDir)) << outDir;
                args.insert(args.begin() + 1, "--force");
                r = run(args);
            }
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out.rfind(outDir + "/", 0), 0u) << r.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLoad,
    ::testing::Values(
        // Files
        LoadCase{// A dialect 0 zone is named after its file: nothing to tell.
                 "EmptyFile",
                 {},
                 zoneBytes(""),
                 0,
                 "{zone}: 0 mobiles, 0 objects, 0 locations, 0 findings\n",
                 ""},
        LoadCase{"OnlyLineBreaks",
                 {},
                 zoneBytes("\r\n\n\r\r\n"),
                 0,
                 "{zone}: 0 mobiles, 0 objects, 0 locations, 0 findings\n",
                 ""},
        LoadCase{"BinaryFile",
                 {},
                 zoneBytes("\x89PNG\r\n\x1a\n" + randomBytes(4096, 7)),
                 1,
                 "",
                 kCannotRead + "line 3 holds a NUL byte (character 0), so it is not a text file.\n"},
        LoadCase{"NulByteInsideALine",
                 {},
                 zoneBytes("%mobiles\r\nName = gu" + std::string(1, '\0') + "ard\r\nEnd = guard\r\n"),
                 1,
                 "",
                 kCannotRead + "line 2 holds a NUL byte (character 0), so it is not a text file.\n"},
        LoadCase{"NulByteOnTheLastLineOfAnLfFile",
                 {},
                 zoneBytes("%mobiles\nName = a\nEnd = a" + std::string(1, '\0')),
                 1,
                 "",
                 kCannotRead + "line 3 holds a NUL byte (character 0), so it is not a text file.\n"},
        LoadCase{"ControlAndHighBytesAreText",
                 {},
                 zoneBytes("%mobiles\r\nName = g\x1b[2J\xe9\x9b"
                           "d\r\nEnd = g\r\n"),
                 0,
                 "{zone}: 1 mobiles, 0 objects, 0 locations, 0 findings\n",
                 ""},
        LoadCase{"NameOf1MB",
                 {},
                 zoneBytes("%mobiles\r\nName = " + kMb + "\r\nEnd = " + kMb + "\r\n"),
                 0,
                 "{zone}: 1 mobiles, 0 objects, 0 locations, 0 findings\n",
                 ""},
        LoadCase{"LineOf1MBOutsideSections",
                 {},
                 zoneBytes(kMb + "\r\n" + kGoodZone),
                 1,
                 "{zone}: 1 mobiles, 0 objects, 0 locations, 1 finding\n{zone}:1: line outside every "
                 "section: not read: " +
                     std::string(200, 'n') + "... (1048576 characters)\n",
                 ""},
        // A continuation shown in a problem line is cut short.
        // A blank line in a record is nothing, however long.
        LoadCase{"BlankLineOf1MBInARecord",
                 {},
                 zoneBytes("%mobiles\r\nName = a\r\n" + std::string(1 << 20, ' ') + "\r\nEnd = a\r\n"),
                 0,
                 "{zone}: 1 mobiles, 0 objects, 0 locations, 0 findings\n",
                 ""},
        // A line in a record that nothing reads is cut short in its finding.
        LoadCase{"StrayLineOf1MBInARecord",
                 {},
                 zoneBytes("%mobiles\r\nName = a\r\n" + std::string(1 << 20, '-') + "\r\nEnd = a\r\n"),
                 1,
                 "{zone}: 1 mobiles, 0 objects, 0 locations, 1 finding\n{zone}:3: continuation text in a "
                 "field that is not text: appended "
                 "to Name: " +
                     std::string(200, '-') + "... (1048576 characters)\n",
                 ""},
        LoadCase{"KeyOf1MB",
                 {},
                 zoneBytes("%mobiles\r\nName = a\r\n" + std::string(1 << 20, 'K') + " = v\r\nEnd = a\r\n"),
                 1,
                 "{zone}: 1 mobiles, 0 objects, 0 locations, 1 finding\n{zone}:3: continuation text in a "
                 "field that is not text: appended "
                 "to Name: " +
                     std::string(200, 'K') + "... (1048580 characters)\n",
                 ""},
        LoadCase{"LocationHeaderOf1MB",
                 {},
                 [](const TempDir& d) {
                     std::string header = "gate";
                     while (header.size() < (1u << 20)) header += " north:yard";
                     writeFile(d.file("z.zone"),
                               "%mobiles\r\n%locations\r\n" + header + ";\r\nThe Gate^\r\nd\r\n^\r\n");
                     return d.file("z.zone");
                 },
                 1,
                 "{zone}: 0 mobiles, 0 objects, 1 locations, 0 findings\n"
                 "{zone}:3: dangling reference: location 'gate', field north 'yard': no location 'yard' in "
                 "this zone\n"
                 "{zone}:3: note: unreached location: location 'gate': no exit of this zone leads here\n",
                 ""},
        LoadCase{"TitleOf1MB",
                 {},
                 zoneBytes("%mobiles\r\n%locations\r\ngate;\r\n" + kMb + "^\r\nd\r\n^\r\n"),
                 0,
                 "{zone}: 0 mobiles, 0 objects, 1 locations, 0 findings\n"
                 "{zone}:3: note: unreached location: location 'gate': no exit of this zone leads here\n",
                 ""},
        LoadCase{"EscapeSequencesShownNotSent",
                 {},
                 zoneBytes("%mobiles\r\nName = a\r\n\x1b]0;owned\x07\x9b"
                           "1m\r\nEnd = a\r\n"),
                 1,
                 "{zone}: 1 mobiles, 0 objects, 0 locations, 1 finding\n"
                 "{zone}:3: continuation text in a field that is not text: appended to Name: "
                 "\\x1b]0;owned\\x07\\x9b1m\n",
                 ""},
        LoadCase{"Folder",
                 {},
                 [](const TempDir& d) {
                     fs::create_directory(d.file("z.zone"));
                     return d.file("z.zone");
                 },
                 1,
                 "",
                 kCannotRead + "it is a folder, not a file.\n"},
        LoadCase{"Fifo",
                 {},
                 [](const TempDir& d) {
                     EXPECT_EQ(::mkfifo(d.file("z.zone").c_str(), 0644), 0);
                     return d.file("z.zone");
                 },
                 1,
                 "",
                 kCannotRead + "it is not a regular file (a device, pipe or socket).\n"},
        LoadCase{"Device",
                 {},
                 [](const TempDir&) { return std::string("/dev/zero"); },
                 1,
                 "",
                 kCannotRead + "it is not a regular file (a device, pipe or socket).\n"},
        LoadCase{"Missing",
                 {},
                 [](const TempDir& d) { return d.file("gone.zone"); },
                 1,
                 "",
                 kCannotRead + "there is no such file.\n"},
        LoadCase{"PathThroughAFile",
                 {},
                 [](const TempDir& d) {
                     writeFile(d.file("plain"), "x");
                     return d.file("plain/z.zone");
                 },
                 1,
                 "",
                 kCannotRead + "a part of its path is not a folder.\n"},
        // Sparse: takes no room on disk.
        LoadCase{"LargerThanAZoneFileMayBe",
                 {},
                 [](const TempDir& d) {
                     { std::ofstream(d.file("z.zone")); }
                     fs::resize_file(d.file("z.zone"), 3ull << 30);
                     return d.file("z.zone");
                 },
                 1,
                 "",
                 kCannotRead + "it is 3221225472 bytes long, more than the 1 GiB a zone file may have.\n"},
        // Configurations
        LoadCase{
            "Param32767WithoutDefinitions",
            {{"param=4\nP1=Name,0\nP2=PName,3\nP3=Flags,2\nP4=End,99", "param=32767"}},
            zoneBytes(kGoodZone),
            1,
            "",
            kCannotUse + "section [MOBILE], key \"PARAM\" must lie between 1 and 32766 (it is 32767).\n"},
        LoadCase{"Param32766WithoutDefinitions",
                 {{"param=4\nP1=Name,0\nP2=PName,3\nP3=Flags,2\nP4=End,99", "param=32766"}},
                 zoneBytes(kGoodZone),
                 1,
                 "",
                 kCannotUse + "section [MOBILE], key \"P1\" is missing.\n"},
        LoadCase{"NegativeParam",
                 {{"[OBJECT]\nparam=3", "[OBJECT]\nPARAM=-1"}},
                 zoneBytes(kGoodZone),
                 1,
                 "",
                 kCannotUse + "section [OBJECT], key \"PARAM\" must lie between 1 and 32766 (it is -1).\n"},
        LoadCase{"HugeParam",
                 {{"[OBJECT]\nparam=3", "[OBJECT]\nPARAM=99999999999"}},
                 zoneBytes(kGoodZone),
                 1,
                 "",
                 kCannotUse +
                     "section [OBJECT], key \"PARAM\" must lie between 1 and 32766 (it is 99999999999).\n"},
        LoadCase{"ParamBeyondAnyNumber",
                 {{"[OBJECT]\nparam=3", "[OBJECT]\nPARAM=999999999999999999999999"}},
                 zoneBytes(kGoodZone),
                 1,
                 "",
                 kCannotUse + "section [OBJECT], key \"PARAM\" must lie between 1 and 32766 (it is "
                              "999999999999999999999999).\n"},
        LoadCase{"ZeroParam",
                 {{"[ZONE]\nparam=2", "[ZONE]\nparam=0"}},
                 zoneBytes(kGoodZone),
                 1,
                 "",
                 kCannotUse + "section [ZONE], key \"PARAM\" must lie between 1 and 32766 (it is 0).\n"},
        LoadCase{"WordParam",
                 {{"[ZONE]\nparam=2", "[ZONE]\nparam=two"}},
                 zoneBytes(kGoodZone),
                 1,
                 "",
                 kCannotUse + "section [ZONE], key \"PARAM\" is not a whole number (\"two\").\n"},
        // Flag counts are read by the field dialog only; loading goes on.
        LoadCase{"NegativeAndHugeFlagCounts",
                 {{"[GENERAL]", "[Flags]\nFLAGS=-1\n\n[CFLAGS]\nFLAGS=99999999999\n\n[GENERAL]"}},
                 zoneBytes(kGoodZone),
                 0,
                 "{zone}: 1 mobiles, 0 objects, 0 locations, 0 findings\n",
                 ""},
        LoadCase{"DefinitionWithoutComma",
                 {{"P2=PName,3", "P2=PName 3"}},
                 zoneBytes(kGoodZone),
                 1,
                 "",
                 kCannotUse + "section [MOBILE], key \"P2\" holds no comma between stat name and type code "
                              "(\"PName 3\").\n"},
        LoadCase{
            "DuplicateStatNames",
            {{"P3=Flags,2", "P3=PName,3"}},
            zoneBytes(kGoodZone),
            1,
            "",
            kCannotUse +
                "section [MOBILE], key \"P3\" repeats the stat name \"PName\" of an earlier definition.\n"},
        LoadCase{"StatNamesEqualButForCase",
                 {{"P3=south,7", "P3=NORTH,7"}},
                 zoneBytes(kGoodZone),
                 1,
                 "",
                 kCannotUse + "section [LOCATION], key \"P3\" repeats the stat name \"NORTH\" of an earlier "
                              "definition.\n"}),
    [](const ::testing::TestParamInfo<LoadCase>& i) { return std::string(i.param.name); });

// A configuration file that is not there: told once, with its path.
TEST(HostileLoadConfiguration, MissingConfigurationFile) {
    TempDir dir;
    writeFile(dir.file("z.zone"), kGoodZone);
    const ToolRun r = run({"check", "--config", dir.file("none.kq"), dir.file("z.zone")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kestrane-zone: " + dir.file("none.kq") + ": the configuration file does not exist\n");
}

TEST(HostileLoadConfiguration, CodeBaseOutOfRangeShownAsWritten) {
    TempDir dir;
    writeFile(dir.file("z.zone"), kGoodZone);
    for (const char* value : {"99999999999", "-1", "2"}) {
        const std::string config = replaceAll(readFile(fixturePath("loader/castle.kq")), "CodeBase=0",
                                              std::string("CodeBase=") + value);
        writeFile(dir.file("c.kq"), config);
        const ToolRun r = run({"check", "--config", dir.file("c.kq"), dir.file("z.zone")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kestrane-zone: " + dir.file("c.kq") +
                             ": [GENERAL] CodeBase must be 0 or 1 (it is " + value + ")\n");
    }
}

// chmod 000 does not stop root: run by root, the test runs as an
// unprivileged user.
TEST(HostileLoadFiles, UnreadableFile) {
    RUN_BODY_AS_UNPRIVILEGED_USER();  // permissions do not bind root
    TempDir dir;
    writeFile(dir.file("z.zone"), kGoodZone);
    ASSERT_EQ(::chmod(dir.file("z.zone").c_str(), 0), 0);
    const ToolRun r = run({"check", "--config", fixturePath("loader/castle.kq"), dir.file("z.zone")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kestrane-zone: " + dir.file("z.zone") + ": The zone file \"" + dir.file("z.zone") +
                         "\" cannot be read: permission to read it was refused.\n");
}

// One bad file among good ones: the others are still checked.
TEST(HostileLoadFiles, BadFileDoesNotStopTheOthers) {
    TempDir dir;
    writeFile(dir.file("a.zone"), kGoodZone);
    writeFile(dir.file("b.zone"), std::string("\0\0\0", 3));
    writeFile(dir.file("c.zone"), kGoodZone);
    const ToolRun r = run({"check", "--config", fixturePath("loader/castle.kq"), dir.file("a.zone"),
                           dir.file("b.zone"), dir.file("c.zone")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dir.file("a.zone") + ": 1 mobiles, 0 objects, 0 locations, 0 findings\n" +
                         dir.file("c.zone") + ": 1 mobiles, 0 objects, 0 locations, 0 findings\n");
    EXPECT_NE(r.err.find("line 1 holds a NUL byte"), std::string::npos) << r.err;
}

// ---- a 200 MB file ------------------------------------------------------

// Peak memory of the finished child processes, in bytes.
long long childPeakBytes() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<long long>(u.ru_maxrss) * 1024;
}

TEST(HostileLoadFiles, TwoHundredMegabytes) {
    TempDir dir;
    const std::string path = dir.file("big.zone");
    hostilegen::writeTwoHundredMegabytes(path, "PName", "north:yard");
    const long long bytes = static_cast<long long>(fs::file_size(path));
    ASSERT_GE(bytes, 200LL << 20);
    const ToolRun r = run({"check", "--config", fixturePath("loader/castle.kq"), "--no-notes", path}, 240);
    EXPECT_EQ(r.status, 1) << r.err;  // its exit leads to a location it lacks
    EXPECT_EQ(r.out, path + ": 1 mobiles, 0 objects, 1 locations, 0 findings\n" + path +
                         ":200006: dangling reference: location 'gate', field north 'yard': no location "
                         "'yard' in this zone\n");
    // The file, the description and the record each once, and little more.
    EXPECT_LT(childPeakBytes(), 6 * bytes) << "peak memory " << childPeakBytes() / (1 << 20) << " MB";

    // Saved again, the description comes back whole.
    const ToolRun saved =
        run({"resave", "--config", fixturePath("loader/castle.kq"), "--out", dir.file("out"), path}, 240);
    EXPECT_EQ(saved.status, 0) << saved.err;
    const std::string back = dir.file("out/big.zonebk");
    ASSERT_TRUE(fileExists(back));
    EXPECT_GT(static_cast<long long>(fs::file_size(back)), 186LL << 20);
}

// ---- a finding every few bytes ------------------------------------------

struct PeakRun {
    int status = -1;          // 126: the program could not be traced
    long long peakBytes = 0;  // the program's own peak resident size
};

// Runs the program and gives its own peak resident size: its VmHWM, read
// while it is stopped on its way out. (The resource usage of a finished
// child would also count the copy of this test program that it was forked
// from.) Killed after `seconds`.
PeakRun runMeasured(const std::vector<std::string>& args, int seconds = 60) {
    const std::string program = binPath("kestrane-zone");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    PeakRun r;
    const pid_t pid = ::fork();
    if (pid < 0) return r;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // The leak check at exit traces the program itself, which it cannot
        // while this test traces it.
        if (kAddressSanitizer) {
            const char* given = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS", (std::string(given ? given : "") + ":detect_leaks=0").c_str(), 1);
        }
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
        ::raise(SIGSTOP);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    bool optionsSet = false;
    for (int waited = 0;; ++waited) {
        int raw = 0;
        const pid_t done = ::waitpid(pid, &raw, WNOHANG);
        if (done < 0) return r;
        if (done == 0) {
            if (waited == seconds * 1000) ::kill(pid, SIGKILL);
            ::usleep(1000);
            continue;
        }
        if (WIFEXITED(raw) || WIFSIGNALED(raw)) {
            r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return r;
        }
        if (!WIFSTOPPED(raw)) continue;
        int pass = 0;
        if (!optionsSet) {
            // The stop before exec: from here on, stop again at the exit.
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                     reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
            optionsSet = true;
        } else if ((raw >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("VmHWM:", 0) == 0) r.peakBytes = std::stoll(line.substr(6)) * 1024;
        } else if (WSTOPSIG(raw) != SIGTRAP) {
            pass = WSTOPSIG(raw);  // a signal of its own, not the stop after exec
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
    }
}

// One location header of thousands of exits that name no field: a finding
// every 8 or 9 bytes, all of one line. The findings past the first few are
// counted, not kept, so the load stays far below what the findings would
// take one by one (about 9 MB for either; 27 MB under AddressSanitizer).
TEST(HostileLoadFiles, ExitsHeaderStaysInBoundedMemory) {
    constexpr long long kLimit = 64LL << 20;
    TempDir dir;
    writeFile(dir.file("c.kq"), hostilegen::configText());
    for (const int exits : {5000, 20000}) {
        const std::string zone = dir.file("exits" + std::to_string(exits) + ".zone");
        writeFile(zone, hostilegen::exitsHeader(exits));
        const PeakRun r = runMeasured({"check", "--config", dir.file("c.kq"), zone});
        if (r.status == 126) GTEST_SKIP() << "this machine lets no test trace the programs it starts";
        EXPECT_EQ(r.status, 1) << exits << " exits";  // it has findings
        EXPECT_GT(r.peakBytes, 0) << exits << " exits";
        EXPECT_LT(r.peakBytes, kLimit) << exits << " exits: peak memory " << r.peakBytes / (1 << 20) << " MB";
    }
}

// ---- saving: names that leave the folder, failing disks -------------------

struct SaveCase {
    const char* name;
    std::string zoneName;  // as the dialect 1 ZONE block gives it
    std::string message;   // after "kestrane-zone: FILE: "
};

class HostileSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(HostileSave, RefusedAndNothingWritten) {
    const SaveCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.file("zones/out"));
    const std::string zone = dir.file("zones/in.area");
    writeFile(zone, "ZONE = " + c.zoneName + "\r\nAuthor = \"Al\"\r\nENDZONE = " + c.zoneName +
                        "\r\n\r\nMOBILE = a\r\nENDMOBILE = a\r\n");
    // Where a name that climbs out would land, with bytes of its own.
    writeFile(dir.file("zones/x.areabk"), "keep me\r\n");
    const ToolRun r =
        run({"resave", "--config", fixturePath("loader/area.kq"), "--out", dir.file("zones/out"), zone});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kestrane-zone: " + zone + ": " + c.message + "\n");
    EXPECT_TRUE(fs::is_empty(dir.file("zones/out")));
    EXPECT_EQ(readFile(dir.file("zones/x.areabk")), "keep me\r\n");
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) left.push_back(e.path().string());
    EXPECT_EQ(left.size(), 4u) << ::testing::PrintToString(left);  // zones, out, in.area, x.areabk
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSave,
    ::testing::Values(
        SaveCase{"ParentFolder", "../x",
                 "The zone name \"../x\" cannot be used as a file name: it contains the path separator "
                 "\"/\". The zone was not saved."},
        SaveCase{"AbsolutePath", "/tmp/x",
                 "The zone name \"/tmp/x\" cannot be used as a file name: it contains the path separator "
                 "\"/\". The zone was not saved."},
        SaveCase{"Backslash", "..\\x",
                 "The zone name \"..\\x\" cannot be used as a file name: it contains the path separator "
                 "\"\\\". The zone was not saved."},
        SaveCase{
            "DotDot", "..",
            "The zone name \"..\" cannot be used as a file name: it names a folder. The zone was not saved."},
        SaveCase{"EscapeCharacter", "a\x1b[31mb",
                 "The zone name cannot be used as a file name: it contains a control character (code 27). "
                 "The zone was not saved."},
        SaveCase{"Tab", "a\tb",
                 "The zone name cannot be used as a file name: it contains a control character (code 9). The "
                 "zone was not saved."},
        SaveCase{"Delete", "a\x7f",
                 "The zone name cannot be used as a file name: it contains a control character (code 127). "
                 "The zone was not saved."},
        SaveCase{"Empty", "",
                 "The zone has no name, so it cannot be saved. Give it a name in the zone information first. "
                 "The zone was not saved."}),
    [](const ::testing::TestParamInfo<SaveCase>& i) { return std::string(i.param.name); });

// A small file system that fills up: the save fails, says so, and the file
// saved before keeps its bytes; no temporary file is left behind.
TEST(HostileSaveDisk, FullDisk) {
    TempDir dir;
    const std::string mnt = dir.file("small");
    fs::create_directory(mnt);
    const SmallDisk disk(mnt);
    if (!disk.why().empty()) GTEST_SKIP() << disk.why();

    const std::string zone = dir.file("castle.zone");
    std::string text = "%mobiles\r\nName = guard\r\nEnd = guard\r\n%locations\r\ngate;\r\nThe Gate^\r\n";
    for (int i = 0; i < 2000; ++i) text += std::string(78, 'd') + "\r\n";  // about 160 KB
    text += "^\r\n";
    writeFile(zone, text);
    const std::string old = "the file saved before\r\n";
    writeFile(mnt + "/castle.zonebk", old);

    const ToolRun r = run({"resave", "--config", fixturePath("loader/castle.kq"), "--out", mnt, zone});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kestrane-zone: " + zone + ": Could not write \"" + mnt +
                         "/castle.zonebk\": No space left on device. The zone was not saved.\n");
    EXPECT_EQ(readFile(mnt + "/castle.zonebk"), old);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(mnt)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"castle.zonebk"});

    // A zone that fits is saved there as usual.
    const ToolRun small = run({"resave", "--config", fixturePath("loader/castle.kq"), "--out", mnt,
                               fixturePath("loader/castle.zone")});
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(readFile(mnt + "/castle.zonebk").rfind("/****", 0), 0u);
}

// A target that is a folder is not replaced, and what is in it stays.
TEST(HostileSaveDisk, TargetIsAFolder) {
    TempDir dir;
    fs::create_directories(dir.file("out/castle.zonebk"));
    writeFile(dir.file("out/castle.zonebk/inside"), "x");
    const ToolRun r = run({"resave", "--config", fixturePath("loader/castle.kq"), "--out", dir.file("out"),
                           fixturePath("loader/castle.zone")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Could not write \"" + dir.file("out/castle.zonebk") + "\""), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("The zone was not saved."), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir.file("out/castle.zonebk/inside")), "x");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.file("out")))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"castle.zonebk"});
}

}  // namespace
