#include "config/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "config/FileOps.h"

namespace kestrane {

namespace {

Error makeError(std::string message, const std::string& file) {
    Error e;
    e.message = std::move(message);
    e.file = file;
    return e;
}

Error errnoError(const std::string& path, int err) {
    const std::string reason = std::strerror(err);
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS:
            return makeError("No permission to write \"" + path + "\" (" + reason + ").", path);
        case ENOENT:
        case ENOTDIR:
            return makeError("The folder of \"" + path + "\" does not exist.", path);
        default:
            return makeError("Could not write \"" + path + "\": " + reason + ".", path);
    }
}

// The folder of path; "." for a bare file name.
std::string parentOf(const std::string& path) {
    const std::string folder = FileSystemObject().GetParentFolderName(path);
    return folder.empty() ? "." : folder;
}

// Where a write to path lands: the end of its chain of symbolic links (a
// dangling link gives the file it would create). Fails on a loop.
bool followLinks(const std::string& path, std::string& target, int& err) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;  // a new file
            err = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        link.resize(static_cast<size_t>(n));
        if (link.empty()) {
            err = ENOENT;
            return false;
        }
        target = link.front() == '/' ? link : parentOf(target) + "/" + link;
    }
    err = ELOOP;
    return false;
}

// ".kestrane-PID-N.tmp": the pid of the process that made it, or 0.
long temporaryOwner(const char* name) {
    static const char prefix[] = ".kestrane-";
    if (std::strncmp(name, prefix, sizeof prefix - 1) != 0) return 0;
    const char* p = name + sizeof prefix - 1;
    long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        if (pid > 100000000) return 0;
        pid = pid * 10 + (*p++ - '0');
    }
    if (p == digits || *p++ != '-') return 0;
    const char* n = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == n || std::strcmp(p, ".tmp") != 0) return 0;
    return pid;
}

bool processRuns(long pid) {
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void syncFolder(const std::string& folder) {
    // Makes the rename itself durable. Some file systems cannot sync a
    // folder; the file is in place by now either way.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    (void)::fsync(dfd);
    ::close(dfd);
}

}  // namespace

std::string SaveTemporaryName(const std::string& folder, long pid, unsigned long n) {
    return folder + "/.kestrane-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

int RemoveStaleSaveTemporaries(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    int removed = 0;
    const long self = static_cast<long>(::getpid());
    while (const dirent* e = ::readdir(d)) {
        const long pid = temporaryOwner(e->d_name);
        if (pid <= 0 || pid == self || processRuns(pid)) continue;
        const std::string p = folder + "/" + e->d_name;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(p.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

Status WriteFileReplacing(const std::string& path, const std::string& text) {
    std::string target;
    int linkErr = 0;
    if (!followLinks(path, target, linkErr)) return errnoError(path, linkErr);
    const std::string folder = parentOf(target);

    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errnoError(path, errno);
    if (!S_ISDIR(st.st_mode)) return errnoError(path, ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errnoError(path, errno);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) return makeError("Could not write \"" + path + "\": it is a folder.", path);
        if (!S_ISREG(old.st_mode))
            return makeError("Could not write \"" + path + "\": it is not a regular file.", path);
        // A file the user made read-only is not replaced behind their back;
        // root, whom permissions do not stop, goes by the file's mode.
        if ((old.st_mode & 0222) == 0)
            return makeError("No permission to write \"" + path + "\" (the file is read-only).", path);
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errnoError(path, errno);
    }

    RemoveStaleSaveTemporaries(folder);

    // Saves and recovery copies are written from more than one thread.
    static std::atomic<unsigned long> counter{0};
    std::string tmp;
    int fd = -1;
    // Private until it has the target's owner and permissions.
    const mode_t createMode = exists ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = SaveTemporaryName(folder, static_cast<long>(::getpid()), ++counter);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) return errnoError(path, errno);
    }
    if (fd < 0) return errnoError(path, EEXIST);

    const auto fail = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return errnoError(path, err);
    };
    if (exists) {
        // Owner first: a change of owner clears the set-id bits that the
        // mode then puts back. Another user's file keeps at least its group
        // when this user belongs to it.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            if (::fchown(fd, old.st_uid, old.st_gid) != 0)
                (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        if (::fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
    }

    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // On disk before the rename, so a crash leaves the old file or the new one.
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno);
    syncFolder(folder);
    return {};
}

}  // namespace kestrane
