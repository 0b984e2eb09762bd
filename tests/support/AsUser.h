#pragma once
// Running a test, or a command, as an unprivileged user.
//
// File permissions do not bind root, and the tests may run as root (CI does).
// Run by root, these run things as the user "nobody", which every Debian
// system has; run by anyone else, as that user, who has no such powers to
// begin with.
//
// A test whose checks mean nothing to root starts with
//
//     TEST(Suite, Name) {
//         RUN_BODY_AS_UNPRIVILEGED_USER();
//         ... the body, run as an unprivileged user ...
//     }
//
// Run by root, the test program runs this one test again as nobody in a child
// process, and that run's result becomes this test's: a failure shows the
// run's output, a skip says why (nobody cannot reach the test program or the
// test data, say). Run by anyone else, the body simply runs.
//
// The child, like a command run by runUnprivileged(), gets a fresh private
// home folder: HOME, TMPDIR and the XDG_* folders point into it, and it is
// removed afterwards. So a TempDir made by the body is nobody's, and nothing of
// the caller's is written.
#include <string>
#include <vector>

#define RUN_BODY_AS_UNPRIVILEGED_USER()    \
    do {                                   \
        if (::rerunUnprivileged()) return; \
    } while (0)

// The function behind RUN_BODY_AS_UNPRIVILEGED_USER(): true when the test has
// been run (or skipped) as nobody and its body is to be left out here.
bool rerunUnprivileged();

struct CommandRun {
    int status = -1;  // exit code; -1 when the command did not end by itself
    std::string out;  // everything it wrote to standard output
    std::string err;  // and to standard error
};

// Runs argv (argv[0] is looked up on PATH) unprivileged, with standard input
// from /dev/null, in folder cwd ("" = the caller's), and with env's
// "NAME=value" entries added to the inherited environment (they win over the
// private folders above). Killed after `seconds`, when status is -1.
CommandRun runUnprivileged(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                           const std::string& cwd = "", int seconds = 120);

// The same as the caller, in the caller's own folders: for a program under
// test, whose output and exit code the test checks.
CommandRun runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                      const std::string& cwd = "", int seconds = 120);

// "" when commands can run unprivileged here, otherwise why not, as a
// sentence for GTEST_SKIP(). Every path given (a program, a folder it reads)
// must be reachable by the unprivileged user.
std::string whyNotUnprivileged(const std::vector<std::string>& paths = {});

// Hands path (and everything under it) to the unprivileged user, so that it
// may write there. Does nothing when not root.
void handToUnprivileged(const std::string& path);
