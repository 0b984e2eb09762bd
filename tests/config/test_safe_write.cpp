// The one replacing write that every file of the program goes through:
// symbolic links followed, owner and permissions kept, read-only targets
// refused (root included), and what killed saves left behind cleared.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AsUser.h"
#include "TestSupport.h"
#include "config/FileOps.h"
#include "config/SafeWrite.h"

namespace fs = std::filesystem;

namespace {

// The order of a directory_iterator is unspecified, so the names are sorted to be comparable with
// a fixed list. Names with a leading dot are included, which is how a forgotten temporary would
// show up.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Uses lstat and not stat, so a symbolic link is described itself and S_ISLNK can be asked about
// it.
struct stat statOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// A process id that ran and is gone.
long deadPid() {
    // The child must be reaped with waitpid before its id counts as gone; until then it stays a
    // zombie and the id is still taken. _exit ends the child without running the exit handlers it
    // inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

// A process that runs until the object goes.
struct LiveProcess {
    // The fork happens in the member initialiser, so the constructor body runs in both processes.
    // The child sees 0 and stays in pause; only the parent goes on with the test.
    pid_t pid = ::fork();
    LiveProcess() {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    // Waiting after the kill reaps the child, so no zombie is left for the rest of the test run.
    ~LiveProcess() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

// ---- symbolic links -------------------------------------------------------

struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link (in dir) -> what it holds
    std::string written;                                     // the path the save is given
    std::string target;                                      // the file that must get the text
    bool targetExists;
};

// GoogleTest calls this to print the parameter, so a failure names the case.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SafeWriteLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SafeWriteLinks, TheTargetGetsTheTextAndTheLinkStays) {
    const LinkCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.file("server/zones"));
    fs::create_directories(dir.file("work"));
    // The cases are built before the temporary folder exists, so they write $D for its path and it
    // is filled in here. Only the first $D in a text is replaced; a text without one, such as a
    // relative link, passes through unchanged.
    auto expand = [&](std::string s) {
        const size_t at = s.find("$D");
        if (at != std::string::npos) s.replace(at, 2, dir.path());
        return s;
    };
    const std::string target = dir.file(c.target);
    if (c.targetExists) writeFile(target, "old server copy\r\n");
    // A symbolic link may be made before the thing it points to exists. The chain relies on this,
    // as work/a is made before work/b, and so does the dangling case, whose target is not there at
    // all. A relative text is resolved from the link's own folder, so ../server in work leads to
    // server beside it.
    for (const auto& [link, to] : c.links) fs::create_symlink(expand(to), dir.file(link));

    // The save is given the path of the link or the path through a linked folder, and the text is
    // then looked for at the real target.
    const Status s = WriteFileReplacing(dir.file(c.written), "new text\r\n");
    ASSERT_TRUE(s.ok()) << s.error().message;
    EXPECT_EQ(readFile(target), "new text\r\n");
    for (const auto& [link, to] : c.links) {
        EXPECT_TRUE(S_ISLNK(statOf(dir.file(link)).st_mode)) << link << " is still a link";
        // read_symlink gives the stored text without resolving it, so a relative link must stay
        // relative and a chain must keep its middle step.
        EXPECT_EQ(fs::read_symlink(dir.file(link)).string(), expand(to));
    }
    // Nothing left beside the target or the link.
    EXPECT_EQ(entries(dir.file("server/zones")), std::vector<std::string>{"castle.zonebk"});
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SafeWriteLinks,
    ::testing::Values(LinkCase{"AbsoluteLink",
                               {{"work/castle.zonebk", "$D/server/zones/castle.zonebk"}},
                               "work/castle.zonebk",
                               "server/zones/castle.zonebk",
                               true},
                      LinkCase{"RelativeLink",
                               {{"work/castle.zonebk", "../server/zones/castle.zonebk"}},
                               "work/castle.zonebk",
                               "server/zones/castle.zonebk",
                               true},
                      LinkCase{"ChainOfLinks",
                               {{"work/a", "b"}, {"work/b", "../server/zones/castle.zonebk"}},
                               "work/a",
                               "server/zones/castle.zonebk",
                               true},
                      LinkCase{"LinkToAFolderOnTheWay",
                               {{"work/server", "$D/server"}},
                               "work/server/zones/castle.zonebk",
                               "server/zones/castle.zonebk",
                               true},
                      LinkCase{"DanglingLinkMakesItsTarget",
                               {{"work/castle.zonebk", "../server/zones/castle.zonebk"}},
                               "work/castle.zonebk",
                               "server/zones/castle.zonebk",
                               false}),
    [](const ::testing::TestParamInfo<LinkCase>& i) { return std::string(i.param.name); });

// The links a and b point at each other, so there is no target to write. The error names the path
// the caller gave, and the folder must hold just the two links, with no temporary beside them.
TEST(SafeWrite, LinkLoopIsAnErrorAndChangesNothing) {
    TempDir dir;
    fs::create_symlink("b", dir.file("a"));
    fs::create_symlink("a", dir.file("b"));
    const Status s = WriteFileReplacing(dir.file("a"), "x");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find("Could not write \"" + dir.file("a") + "\""), std::string::npos)
        << s.error().message;
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"a", "b"}));
}

// Configurations are written through it too.
TEST(SafeWrite, ConfigurationEditFollowsALink) {
    TempDir dir;
    fs::create_directories(dir.file("shared"));
    writeFile(dir.file("shared/server.kq"), "[GENERAL]\r\nCodeBase=0\r\n");
    fs::create_symlink(dir.file("shared/server.kq"), dir.file("server.kq"));
    clsFileOps ops;
    // Changes an existing key: CodeBase goes from 0 to 1 in the file behind the link, and the CRLF
    // line ends stay.
    ASSERT_TRUE(ops.uAddKey(dir.file("server.kq"), "GENERAL", "CodeBase", "1").ok());
    EXPECT_TRUE(S_ISLNK(statOf(dir.file("server.kq")).st_mode));
    EXPECT_EQ(readFile(dir.file("shared/server.kq")), "[GENERAL]\r\nCodeBase=1\r\n");
}

// ---- permissions and owner --------------------------------------------------

TEST(SafeWrite, KeepsTheTargetsPermissions) {
    TempDir dir;
    // The modes differ from the usual 0644 of a new file, so permissions left to file creation
    // would be noticed. With a umask of 022, for example, 0664 would come out as 0644.
    for (mode_t mode : {0600, 0640, 0604, 0664, 0755}) {
        // to_string writes the mode in decimal, so 0600 gives the name f384; the name only has to
        // differ for each mode.
        const std::string path = dir.file("f" + std::to_string(mode));
        writeFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileReplacing(path, "new").ok());
        // The mask 07777 drops the file type bits and keeps the permissions along with the setuid,
        // setgid and sticky bits.
        EXPECT_EQ(statOf(path).st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(readFile(path), "new");
    }
}

TEST(SafeWrite, ANewFileGetsTheUmasksPermissions) {
    TempDir dir;
    // The umask belongs to the whole process, so a known one is set for the write and the old one
    // put back after it. The usual 0666 for a new file less 022 gives the 0644 expected below.
    const mode_t old = ::umask(022);
    ASSERT_TRUE(WriteFileReplacing(dir.file("new.zonebk"), "x").ok());
    ::umask(old);
    EXPECT_EQ(statOf(dir.file("new.zonebk")).st_mode & 07777, 0644u);
}

TEST(SafeWrite, RootKeepsAnotherUsersOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: only root may give a file to another user";
    TempDir dir;
    const std::string path = dir.file("builder.zonebk");
    writeFile(path, "the builder's file\r\n");
    // The test runs as user 0, so a replacement that did not take over the owner would belong to 0
    // and not to 65534.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileReplacing(path, "saved by root\r\n").ok());
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(path), "saved by root\r\n");
}

// None of the modes used with this type has a write bit. They differ in who may read the file.
struct ReadOnlyCase {
    const char* name;
    mode_t mode;
};

class SafeWriteReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

// Root included: the mode says the file is not to be written.
TEST_P(SafeWriteReadOnly, TargetIsRefusedAndKept) {
    TempDir dir;
    const std::string path = dir.file("castle.zonebk");
    writeFile(path, "previous save\r\n");
    ASSERT_EQ(::chmod(path.c_str(), GetParam().mode), 0);
    fs::create_symlink(path, dir.file("link.zonebk"));
    // The refusal must be the same for the direct path and for the link, and the message must name
    // the path as it was given, not the target it leads to.
    for (const std::string& through : {path, dir.file("link.zonebk")}) {
        const Status s = WriteFileReplacing(through, "new");
        ASSERT_FALSE(s.ok()) << through;
        EXPECT_EQ(s.error().message, "No permission to write \"" + through + "\" (the file is read-only).");
    }
    // With mode 0000 an ordinary user cannot read the file back, so its content is compared only
    // when the owner has the read bit or the test runs as root.
    if ((GetParam().mode & 0400) || ::geteuid() == 0) {
        EXPECT_EQ(readFile(path), "previous save\r\n");
    }
    EXPECT_EQ(statOf(path).st_mode & 07777, GetParam().mode);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"castle.zonebk", "link.zonebk"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, SafeWriteReadOnly,
                         ::testing::Values(ReadOnlyCase{"ReadableByAll", 0444},
                                           ReadOnlyCase{"OwnerOnly", 0400},
                                           ReadOnlyCase{"NoPermissionAtAll", 0000}),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- what killed saves leave behind ----------------------------------------

TEST(SafeWrite, RemovesTemporariesOfProcessesThatNoLongerRun) {
    TempDir dir;
    const std::string zones = dir.file("Zones");
    fs::create_directories(zones);
    LiveProcess live;
    const std::string dead1 = SaveTemporaryName(zones, deadPid(), 1);
    const std::string dead2 = SaveTemporaryName(zones, deadPid(), 7);
    const std::string running = SaveTemporaryName(zones, live.pid, 3);
    for (const std::string& p : {dead1, dead2, running}) writeFile(p, std::string(1000, 'z'));
    // Names of other shapes are not ours to remove.
    for (const char* other :
         {".kestrane-x-1.tmp", ".kestrane-12.tmp", "kestrane-1-1.tmp", ".kestrane-1-1.tmp.keep"})
        writeFile(zones + "/" + other, "keep");
    const std::string elsewhere = SaveTemporaryName(dir.path(), deadPid(), 1);
    writeFile(elsewhere, "another folder");

    ASSERT_TRUE(WriteFileReplacing(zones + "/castle.zonebk", "zone\r\n").ok());
    EXPECT_FALSE(fs::exists(dead1));
    EXPECT_FALSE(fs::exists(dead2));
    EXPECT_TRUE(fs::exists(running)) << "a save still running keeps its file";
    EXPECT_TRUE(fs::exists(elsewhere)) << "only the folder saved into is cleared";
    EXPECT_EQ(entries(zones).size(), 6u);
    EXPECT_EQ(readFile(zones + "/castle.zonebk"), "zone\r\n");
}

TEST(SafeWrite, TemporaryNameShape) {
    EXPECT_EQ(SaveTemporaryName("/z/Zones", 4242, 3), "/z/Zones/.kestrane-4242-3.tmp");
}

// ---- as an unprivileged user ------------------------------------------------

TEST(SafeWriteAsUser, LinksPermissionsReadOnlyAndLeftovers) {
    RUN_BODY_AS_UNPRIVILEGED_USER();
    // The checks below depend on a user that the file modes really bind; root passes most of them
    // by.
    ASSERT_NE(::geteuid(), 0u);
    TempDir dir;
    fs::create_directories(dir.file("server"));
    writeFile(dir.file("server/castle.zonebk"), "old");
    ASSERT_EQ(::chmod(dir.file("server/castle.zonebk").c_str(), 0640), 0);
    // The link text is relative and is resolved from the folder of the link, not from the working
    // directory of the test.
    fs::create_symlink("server/castle.zonebk", dir.file("castle.zonebk"));
    const std::string leftover = SaveTemporaryName(dir.file("server"), deadPid(), 1);
    writeFile(leftover, "killed save");

    ASSERT_TRUE(WriteFileReplacing(dir.file("castle.zonebk"), "new").ok());
    EXPECT_TRUE(S_ISLNK(statOf(dir.file("castle.zonebk")).st_mode));
    EXPECT_EQ(readFile(dir.file("server/castle.zonebk")), "new");
    EXPECT_EQ(statOf(dir.file("server/castle.zonebk")).st_mode & 07777, 0640u);
    EXPECT_EQ(statOf(dir.file("server/castle.zonebk")).st_uid, ::geteuid());
    EXPECT_FALSE(fs::exists(leftover));

    // The mode is changed on the target while the save goes through the link, so it is the
    // target's mode that decides.
    ASSERT_EQ(::chmod(dir.file("server/castle.zonebk").c_str(), 0444), 0);
    EXPECT_FALSE(WriteFileReplacing(dir.file("castle.zonebk"), "again").ok());
    EXPECT_EQ(readFile(dir.file("server/castle.zonebk")), "new");

    // A folder the user may not write: refused, nothing left there.
    ASSERT_EQ(::chmod(dir.file("server/castle.zonebk").c_str(), 0644), 0);
    // The file is writable again at this point, but a folder with mode 0555 takes no new entry, so
    // the save cannot put a temporary beside the target. The mode is set back before the
    // assertions, so a failure does not leave the folder locked.
    ASSERT_EQ(::chmod(dir.file("server").c_str(), 0555), 0);
    const Status s = WriteFileReplacing(dir.file("castle.zonebk"), "again");
    ::chmod(dir.file("server").c_str(), 0755);
    ASSERT_FALSE(s.ok());
    // The message names the link that was given, although it is the folder of its target that
    // refuses.
    EXPECT_NE(s.error().message.find("No permission to write \"" + dir.file("castle.zonebk") + "\""),
              std::string::npos)
        << s.error().message;
    EXPECT_EQ(entries(dir.file("server")), std::vector<std::string>{"castle.zonebk"});
}

}  // namespace
