#include "AsUser.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

bool runByRoot() { return ::geteuid() == 0; }

struct User {
    bool found = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Looked up once and copied, since getpwnam() is not async-signal-safe. Under root,
// whyNotUnprivileged() and the PrivateHome constructor both come here before a fork, so the child
// only reads the stored ids.
const User& nobody() {
    static const User user = [] {
        User u;
        if (const passwd* p = ::getpwnam("nobody")) u = User{true, p->pw_uid, p->pw_gid};
        return u;
    }();
    return user;
}

// Between fork and exec only async-signal-safe calls: everything the child
// needs is made before the fork.
bool dropToNobody() {
    const User& u = nobody();
    // The groups and the gid must go first: after setuid() the process is no longer root and may
    // not change them. The chain stops at the first failure, and the caller then exits instead of
    // going on as root.
    return ::setgroups(0, nullptr) == 0 && ::setgid(u.gid) == 0 && ::setuid(u.uid) == 0;
}

// Also used in the child after fork, so it keeps to strlen() and write(). A short write goes on
// from where it stopped; an error drops the rest.
void writeAll(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// The pointers lead into the caller's strings, which must outlive the result and not be changed
// meanwhile. The closing null is what exec, and the loop over paths in whyNotUnprivileged(), stop
// at.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> v;
    for (std::string& s : strings) v.push_back(s.data());
    v.push_back(nullptr);
    return v;
}

// The inherited environment without the names in `drop`, then `add` (an
// entry of `add` replaces an inherited one of the same name, and an earlier
// one of `add` itself).
std::vector<std::string> environment(const std::vector<std::string>& add,
                                     const std::vector<std::string>& drop) {
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> added, addedNames;
    // Going backwards lets the last entry of a name win, and inserting at the front restores the
    // order: A=1, B=2, A=3 becomes B=2, A=3.
    for (auto it = add.rbegin(); it != add.rend(); ++it) {
        const std::string name = nameOf(*it);
        if (std::find(addedNames.begin(), addedNames.end(), name) != addedNames.end()) continue;
        addedNames.push_back(name);
        added.insert(added.begin(), *it);
    }
    std::vector<std::string> names = addedNames;
    names.insert(names.end(), drop.begin(), drop.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (std::find(names.begin(), names.end(), nameOf(entry)) == names.end()) env.push_back(entry);
    }
    env.insert(env.end(), added.begin(), added.end());
    return env;
}

CommandRun spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& cwd,
                 int seconds, bool unprivileged = true) {
    CommandRun run;
    if (argv.empty()) return run;
    const bool drop = unprivileged && runByRoot();
    std::vector<char*> args = pointers(argv), envp = pointers(env);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);  // so that a time-out takes whatever it started too
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        if (in > 2) ::close(in);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (drop && !dropToNobody()) {
            writeAll(2, "cannot switch to the user nobody\n");
            ::_exit(126);
        }
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
            writeAll(2, "cannot enter the working folder\n");
            ::_exit(126);
        }
        ::execvpe(args[0], args.data(), envp.data());
        writeAll(2, "cannot start ");
        writeAll(2, args[0]);
        writeAll(2, "\n");
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(out[0]);
        ::close(err[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timedOut = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int openPipes = 2;
    while (openPipes > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!timedOut && left.count() <= 0) {
            ::kill(-pid, SIGKILL);
            timedOut = true;
        }
        // Something that left the process group may hold the pipes open.
        if (timedOut && left.count() < -5000) break;
        const int ready =
            ::poll(fds, 2, timedOut ? 1000 : static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    run.status = !timedOut && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A fresh home folder for one command, owned by the user it runs as.
class PrivateHome {
public:
    PrivateHome() {
        for (const char* sub : {"config", "cache", "data", "runtime", "tmp"})
            fs::create_directory(m_dir.file(sub));
        ::chmod(m_dir.path().c_str(), 0700);
        ::chmod(m_dir.file("runtime").c_str(), 0700);
        // Comes last so that the recursive walk also covers the five folders just made.
        handToUnprivileged(m_dir.path());
    }
    std::vector<std::string> environment() const {
        return {"HOME=" + m_dir.path(),
                "TMPDIR=" + m_dir.file("tmp"),
                "XDG_CONFIG_HOME=" + m_dir.file("config"),
                "XDG_CACHE_HOME=" + m_dir.file("cache"),
                "XDG_DATA_HOME=" + m_dir.file("data"),
                "XDG_RUNTIME_DIR=" + m_dir.file("runtime")};
    }

private:
    // Its destructor removes the home, so the PrivateHome must stay alive until spawn() has
    // returned.
    TempDir m_dir;
};

// GTEST_SKIP() returns from the function it stands in and so needs a void one, while
// rerunUnprivileged() returns bool.
void skipBecause(const std::string& why) { GTEST_SKIP() << why; }

}  // namespace

std::string whyNotUnprivileged(const std::vector<std::string>& paths) {
    if (!runByRoot()) return "";
    if (!nobody().found) return "this system has no user \"nobody\" to run it as";
    // A child that has become nobody tries each path; its exit status names
    // the first one it cannot use (1 = the first path), 255 = no switch.
    std::vector<std::string> copies = paths;
    std::vector<char*> p = pointers(copies);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!dropToNobody()) ::_exit(255);
        for (size_t i = 0; p[i]; ++i) {
            struct stat st;
            if (::stat(p[i], &st) != 0) ::_exit(static_cast<int>(i + 1));
            // A folder must be listed and entered, anything else only read. access() checks the
            // real uid, which setuid() has changed too when called by root.
            const int mode = S_ISDIR(st.st_mode) ? (R_OK | X_OK) : R_OK;
            if (::access(p[i], mode) != 0) ::_exit(static_cast<int>(i + 1));
        }
        ::_exit(0);
    }
    if (pid < 0) return "cannot start a process as the user nobody";
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal counts as a failed switch. For two paths with the second out of
    // reach, i is 1, the exit status is 2, and paths[1] is named.
    const int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : 255;
    if (code == 0) return "";
    if (code == 255 || static_cast<size_t>(code) > paths.size())
        return "cannot switch to the user nobody here";
    return "the user nobody cannot reach " + paths[static_cast<size_t>(code) - 1] +
           " (keep the sources and the build folder where other users may read them)";
}

CommandRun runUnprivileged(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const std::string& cwd, int seconds) {
    const PrivateHome home;
    std::vector<std::string> add = home.environment();
    // Appending is enough, since environment() keeps the last entry of a name.
    add.insert(add.end(), env.begin(), env.end());  // the caller's entries win
    return spawn(argv, environment(add, {}), cwd, seconds);
}

CommandRun runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& cwd, int seconds) {
    return spawn(argv, environment(env, {}), cwd, seconds, false);
}

void handToUnprivileged(const std::string& path) {
    if (!runByRoot() || !nobody().found) return;
    const User& u = nobody();
    std::error_code ec;
    ::lchown(path.c_str(), u.uid, u.gid);
    // Neither this test nor the walk below follows symbolic links, and lchown() changes a link
    // itself, so nothing a link points to outside path changes owner.
    if (!fs::is_directory(fs::symlink_status(path, ec))) return;
    for (auto it = fs::recursive_directory_iterator(path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        ::lchown(it->path().c_str(), u.uid, u.gid);
}

bool rerunUnprivileged() {
    // Ends the recursion: in the child this is no longer root, so false comes back and the body
    // runs there.
    if (!runByRoot()) return false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    std::vector<std::string> needed = {self};
    for (const char* var : {"KESTRANE_FIXTURES", "KESTRANE_DATA", "KESTRANE_BIN"})
        if (const char* v = std::getenv(var); v && *v) needed.push_back(v);
    if (const std::string why = whyNotUnprivileged(needed); !why.empty()) {
        skipBecause("permissions do not bind root, and it cannot run as an unprivileged user: " + why);
        return true;
    }
    const PrivateHome home;
    // The run reports to its own output only.
    const std::vector<std::string> env =
        environment(home.environment(), {"GTEST_OUTPUT", "GTEST_FILTER", "GTEST_SHARD_INDEX",
                                         "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_REPEAT"});
    // The filter selects this one test; inherited shard settings could leave it out again, so they
    // were dropped above. Colour is off because the markers are searched for as plain text.
    const CommandRun r = spawn({self, "--gtest_filter=" + name, "--gtest_color=no"}, env, "", 600);
    const std::string shown = "\n--- run as the user nobody (exit status " + std::to_string(r.status) +
                              ") ---\n" + r.out + r.err + "--- end of that run ---";
    // Checked first, because a run in which no test matched can still exit with 0. The newline
    // keeps Suite.Open from matching Suite.OpenTwice.
    if (r.out.find("[ RUN      ] " + name + "\n") == std::string::npos) {
        ADD_FAILURE() << "the test did not run again as the user nobody" << shown;
    } else if (r.out.find("[  SKIPPED ] " + name) != std::string::npos) {
        // A skipped test exits with 0 as well, so its marker is looked for before the status.
        skipBecause("skipped when run as the user nobody:" + shown);
    } else if (r.status != 0 || r.out.find("[       OK ] " + name) == std::string::npos) {
        // A pass needs both the OK marker and status 0, so a crash after the test has finished
        // still counts as a failure.
        ADD_FAILURE() << "failed when run as the user nobody:" << shown;
    } else {
        std::printf("  (%s ran as the user nobody and passed)\n", name.c_str());
    }
    return true;
}
