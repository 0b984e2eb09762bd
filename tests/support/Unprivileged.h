#pragma once
// Running a command, or the current test, without root's powers.
//
// File permissions do not bind root, and the tests may run as root (CI does).
// Run by root, these run things as the user "nobody", which every Debian
// system has; run by anyone else, as that user, who has no such powers to
// begin with. Either way the command gets a fresh private home folder
// (HOME, TMPDIR and the XDG_* folders point into it; removed afterwards), so
// it writes nothing of the caller's and finds no root-only folder there.
#include <string>
#include <vector>

struct CommandRun {
    int status = -1;  // exit code; -1 when the command did not end by itself
    std::string out;  // everything it wrote to standard output
    std::string err;  // and to standard error
};

// "" when commands can run unprivileged here, otherwise why not, as a
// sentence for GTEST_SKIP(). Every path given (a program, a folder it reads)
// must be reachable by the unprivileged user.
std::string whyNotUnprivileged(const std::vector<std::string>& paths = {});

// Runs argv (argv[0] is looked up on PATH) unprivileged, with standard input
// from /dev/null, in folder cwd ("" = the caller's), and with env's
// "NAME=value" entries added to the inherited environment (they win over the
// private folders above). Killed after `seconds`, when status is -1.
CommandRun runUnprivileged(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                           const std::string& cwd = "", int seconds = 120);

// Hands path (and everything under it) to the unprivileged user, so that it
// may write there. Does nothing when not root.
void handToUnprivileged(const std::string& path);

// For a test whose checks mean nothing to root, as its first statement:
//     if (rerunUnprivileged()) return;
// Run by root, it runs this one test again in this test program as the
// unprivileged user, makes that run's result this test's result (a failure
// shows the run's output; a skip says why), and returns true. Run by anyone
// else it returns false and the test goes on.
bool rerunUnprivileged();
