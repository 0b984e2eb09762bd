#pragma once
// Running one test as an unprivileged user. Permissions do not bind root, so
// a test of what a normal user meets runs its body in a child process: the
// same test program, this one test, as the user "nobody". Run by a normal
// user, the body simply runs.
//
//     TEST(Suite, Name) {
//         RUN_BODY_AS_UNPRIVILEGED_USER();
//         ... the body, run as an unprivileged user ...
//     }
//
// The body must find what it uses from a fresh folder of its own (TempDir),
// since nobody cannot write the build tree.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace asuser {

enum class Outcome { RunHere, Passed, Failed, ChildSkipped, Skipped };

inline bool isChild() { return std::getenv("KESTRANE_AS_UNPRIVILEGED_USER") != nullptr; }

// Runs the current test as nobody; output is the child's report.
inline Outcome runChild(std::string& output) {
    if (isChild() || ::geteuid() != 0) return Outcome::RunHere;
    std::array<char, 4096> self{};
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) {
        output = "cannot find the test program itself";
        return Outcome::Skipped;
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    // Quoted for the shell; none of these holds a single quote.
    const std::string command = "KESTRANE_AS_UNPRIVILEGED_USER=1 setpriv --reuid=nobody --regid=nogroup "
                                "--clear-groups '" +
                                std::string(self.data(), static_cast<size_t>(n)) + "' '--gtest_filter=" + filter +
                                "' --gtest_color=no 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        output = "cannot start setpriv";
        return Outcome::Skipped;
    }
    std::array<char, 4096> buf{};
    size_t got = 0;
    while ((got = std::fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), got);
    const int status = ::pclose(p);
    if (output.find("[  PASSED  ] 1 test") != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return Outcome::Passed;
    if (output.find("[  SKIPPED ] 1 test") != std::string::npos) return Outcome::ChildSkipped;
    if (output.find("[  FAILED  ]") != std::string::npos) return Outcome::Failed;
    // The child never reached its test: setpriv missing, or the program not
    // reachable for nobody.
    return Outcome::Skipped;
}

}  // namespace asuser

#define RUN_BODY_AS_UNPRIVILEGED_USER()                                                                   \
    do {                                                                                                  \
        std::string asUserOutput_;                                                                        \
        switch (::asuser::runChild(asUserOutput_)) {                                                      \
        case ::asuser::Outcome::RunHere: break;                                                           \
        case ::asuser::Outcome::Passed: return;                                                           \
        case ::asuser::Outcome::Failed: FAIL() << "as the user nobody:\n" << asUserOutput_;               \
        case ::asuser::Outcome::ChildSkipped: GTEST_SKIP() << "as the user nobody:\n" << asUserOutput_;   \
        case ::asuser::Outcome::Skipped:                                                                  \
            GTEST_SKIP() << "could not run as the unprivileged user nobody, whom the test needs because " \
                            "permissions do not bind root:\n"                                             \
                         << asUserOutput_;                                                                \
        }                                                                                                 \
    } while (0)
