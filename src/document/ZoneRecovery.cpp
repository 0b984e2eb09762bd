#include "document/ZoneRecovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/Settings.h"
#include "config/ZonesFolder.h"

namespace kestrane {

namespace {

const char* const kCopySuffix = ".recovery";
const char* const kLockSuffix = ".lock";

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string lockPathFor(const std::string& copyPath) {
    return copyPath.substr(0, copyPath.size() - std::strlen(kCopySuffix)) + kLockSuffix;
}

// Whether a program holds the lock of this copy now.
bool heldByRunningProgram(const std::string& copyPath) {
    const int fd = ::open(lockPathFor(copyPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // lets go of the lock if it was taken here
    return held;
}

bool readWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return !in.bad();
}

Error renameError(const std::string& from, const std::string& to, int err) {
    Error e;
    e.message = "Could not move \"" + from + "\" to \"" + to + "\": " + std::strerror(err) + ".";
    e.file = from;
    return e;
}

}  // namespace

ZoneRecovery::ZoneRecovery(ZoneDocument& doc, std::string folder) : m_doc(doc), m_folder(std::move(folder)) {
    const auto started = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // The time as well as the pid: after a reboot another program may have
    // the pid of the one that left its copy behind.
    const std::string stem = m_folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(started);
    m_path = stem + kCopySuffix;
    m_lockPath = stem + kLockSuffix;
    m_doc.addListener(this);
    update();
}

ZoneRecovery::~ZoneRecovery() {
    m_doc.removeListener(this);
    m_writer.wait();
    releaseLock();
}

void ZoneRecovery::releaseLock() {
    if (m_lockFd < 0) return;
    // Unlinked first: nobody may take a lock on a file that is going.
    ::unlink(m_lockPath.c_str());
    ::close(m_lockFd);
    m_lockFd = -1;
}

bool ZoneRecovery::claim() {
    if (m_lockFd >= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const int fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

void ZoneRecovery::update() {
    if (!m_doc.isModified()) {
        m_pending = false;
        if (m_written) {
            m_writer.remove(m_path);
            m_written = false;
        }
        return;
    }
    if (m_pending) return;
    m_pending = true;
    if (onPending) onPending();
}

Status ZoneRecovery::writeNow() {
    if (!m_doc.isModified()) {
        update();
        return {};
    }
    if (!m_pending) return {};
    m_pending = false;
    if (!claim()) {
        Error e;
        e.message = "Could not keep a recovery copy in \"" + m_folder + "\": " + std::strerror(errno) + ".";
        e.file = m_folder;
        return e;
    }
    // Only the snapshot is made here; the zone text, which takes longer the
    // larger the zone, is built on the writer's thread.
    auto snapshot = std::make_shared<const RecoverySnapshot>(m_doc.recoverySnapshot());
    m_writer.write(m_path, [snapshot]() -> Result<std::string> {
        Result<RecoveryCopy> copy = BuildRecoveryCopy(*snapshot);
        if (!copy) return copy.error();
        return RecoveryFileText(*copy);
    });
    m_written = true;
    return {};
}

void ZoneRecovery::discard() {
    m_pending = false;
    m_writer.remove(m_path);
    m_written = false;
    m_writer.wait();
    releaseLock();
}

std::vector<ZoneRecovery::LeftBehind> ZoneRecovery::FindLeftBehind(const std::string& folder) {
    std::vector<std::pair<long long, LeftBehind>> found;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return {};
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name[0] == '.' || !endsWith(name, kCopySuffix)) continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (heldByRunningProgram(path)) continue;
        std::string bytes;
        if (!readWhole(path, bytes)) continue;
        Result<RecoveryCopy> copy = ParseRecoveryFile(bytes, path);
        if (!copy) continue;
        const long long when = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        found.push_back({when, LeftBehind{path, std::move(*copy)}});
    }
    ::closedir(d);
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<LeftBehind> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

Result<LoadReport> ZoneRecovery::restore(const LeftBehind& found) {
    Result<LoadReport> loaded = m_doc.restore(found.copy);
    if (!loaded) return loaded;
    // The copy on disk holds the zone as it now is: it becomes this
    // program's own, under its lock, until a save or a clean exit.
    m_writer.wait();
    if (claim() && ::rename(found.path.c_str(), m_path.c_str()) == 0) {
        ::unlink(lockPathFor(found.path).c_str());
        m_written = true;
        m_pending = false;
    }
    return loaded;
}

std::string ZoneRecovery::SetAsidePath(const std::string& folder) {
    return folder + "/declined.recovery-kept";
}

Status ZoneRecovery::SetAside(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const std::string aside = SetAsidePath(folder.empty() ? std::string(".") : folder);
    if (::rename(path.c_str(), aside.c_str()) != 0) return renameError(path, aside, errno);
    if (endsWith(path, kCopySuffix)) ::unlink(lockPathFor(path).c_str());
    return {};
}

std::string ZoneRecovery::RestoreQuestion(const RecoveryCopy& copy) {
    const std::string zone = copy.zoneName.empty() ? std::string("an unnamed zone") : copy.zoneName;
    return "Kestrane was not closed properly. Restore the unsaved changes to " + zone + "?";
}

std::string ZoneRecovery::DefaultFolder() {
    const std::string data = UserDataFolder();
    return data.empty() ? std::string() : data + "/Recovery";
}

int ZoneRecovery::IntervalSeconds(const SettingsStore& store) {
    const std::string text = store.read(kAppName, kGeneral, "RecoverySeconds", "");
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || n > 1000) return 30;
        n = n * 10 + (c - '0');
    }
    return text.empty() || n < 1 || n > 30 ? 30 : n;
}

}  // namespace kestrane
