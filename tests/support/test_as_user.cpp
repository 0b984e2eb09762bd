// The helper that runs commands and tests as an unprivileged user: whom it
// runs them as, what it hands back, and that a command cannot outlive its
// time limit.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "AsUser.h"
#include "TestSupport.h"

namespace {

// Runs small commands through runUnprivileged and checks the CommandRun that comes back: the user,
// status, output, environment, writable folders and time limit. What is expected depends on
// geteuid(): root's commands run as another user, anyone else's as the caller. Checks that access
// is refused therefore apply only to root.
TEST(RunUnprivileged, RunsAsAUserWithoutRootsPowers) {
    const CommandRun r = runUnprivileged({"id", "-u"});
    EXPECT_EQ(r.status, 0) << r.err;
    const uid_t expected = ::geteuid() == 0 ? 65534 : ::geteuid();
    EXPECT_EQ(r.out, std::to_string(expected) + "\n");
}

TEST(RunUnprivileged, HandsBackStatusOutputAndErrors) {
    // With standard input from /dev/null, read meets end of file at once, so the shell goes on to
    // exit 3 instead of waiting.
    const CommandRun r = runUnprivileged({"sh", "-c", "printf 'out'; printf 'err' >&2; read x; exit 3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");
    EXPECT_EQ(runUnprivileged({"/no/such/program"}).status, 127);
}

TEST(RunUnprivileged, GivesAPrivateHomeAndTheEnvironmentAsked) {
    const CommandRun r = runUnprivileged(
        {"sh", "-c",
         "test -w \"$HOME\" && test -w \"$TMPDIR\" && test -w \"$XDG_CONFIG_HOME\" && "
         "test \"$HOME\" != \"$CALLER_HOME\" && echo \"$ASKED\""},
        {"ASKED=yes", "CALLER_HOME=" + std::string(std::getenv("HOME") ? std::getenv("HOME") : "")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "yes\n");
}

TEST(RunUnprivileged, WritesOnlyWhereItWasHandedAFolder) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    // The 0755 folder lets another user pass through but not write, so only the handed-over
    // subfolder accepts the file.
    std::filesystem::create_directory(dir.file("given"));
    handToUnprivileged(dir.file("given"));
    EXPECT_EQ(runUnprivileged({"sh", "-c", "echo x > \"$1\"", "sh", dir.file("given/f")}).status, 0);
    EXPECT_TRUE(fileExists(dir.file("given/f")));
    if (::geteuid() == 0) {
        EXPECT_NE(runUnprivileged({"sh", "-c", "echo x > \"$1\"", "sh", dir.file("f")}).status, 0);
        EXPECT_FALSE(fileExists(dir.file("f")));
    }
}

TEST(RunUnprivileged, IsStoppedAtItsTimeLimit) {
    const auto start = std::chrono::steady_clock::now();
    // The background sleep inherits the shell's output. A helper that stopped only the shell and
    // then read to end of file would wait the full 30 seconds, well past the 10 allowed below.
    const CommandRun r = runUnprivileged({"sh", "-c", "sleep 30 & sleep 30"}, {}, "", 1);
    EXPECT_EQ(r.status, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(WhyNotUnprivileged, NamesWhatTheUserCannotReach) {
    if (::geteuid() != 0) {
        EXPECT_EQ(whyNotUnprivileged({"/no/such/file"}), "") << "nobody to switch to: the caller runs it";
        return;
    }
    EXPECT_EQ(whyNotUnprivileged({"/bin/sh"}), "");
    TempDir closed;  // made 0700 by root
    writeFile(closed.file("f"), "x");
    // The reachable /bin/sh comes first, so the answer must come from checking the later path too.
    const std::string why = whyNotUnprivileged({"/bin/sh", closed.file("f")});
    EXPECT_NE(why.find(closed.file("f")), std::string::npos) << why;
}

}  // namespace
