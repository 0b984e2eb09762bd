/*
 * Picks the folder that zone files are loaded from and saved to when the stored one may be a Zones
 * folder the user cannot write. UsableZonesFolder compares the given folder with the one beside
 * the program, tests access to it, and falls back to a folder under userDataDir, a path
 * UserDataFolder can supply. Nothing is remembered in memory: the existence of the fallback folder
 * on disk is what marks the samples as already copied.
 */
#include "config/ZonesFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "config/FileOps.h"
#include "config/SafeWrite.h"

namespace kestrane {

namespace {

std::string withoutTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// The same folder, by name or, when both exist, by what the names lead to.
bool sameFolder(const std::string& a, const std::string& b) {
    // The names are compared first because realpath fails on a path that does not exist, and a
    // missing Zones folder must still be recognised.
    if (withoutTrailingSlashes(a) == withoutTrailingSlashes(b)) return true;
    char ra[PATH_MAX], rb[PATH_MAX];
    return ::realpath(a.c_str(), ra) && ::realpath(b.c_str(), rb) && std::string(ra) == rb;
}

bool writable(const std::string& folder) {
    struct stat st {};
    // Creating a file in a folder takes both write and search permission; AT_EACCESS asks for the
    // effective user.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p, with the permissions the user's umask gives.
bool makeFolders(const std::string& path) {
    if (path.empty() || isFolder(path)) return !path.empty();
    const std::string parent = FileSystemObject().GetParentFolderName(path);
    if (!parent.empty() && parent != path && !makeFolders(parent)) return false;
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// The samples: the regular, not hidden files of the program's Zones folder.
void copySamples(const std::string& from, const std::string& to) {
    DIR* d = ::opendir(from.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string src = from + "/" + e->d_name;
        struct stat st {};
        if (::stat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::ifstream in(src, std::ios::binary);
        if (!in) continue;
        std::ostringstream bytes;
        // An empty file sets failbit on bytes, but str() is then simply empty, so an empty sample
        // is copied too.
        bytes << in.rdbuf();
        (void)WriteFileReplacing(to + "/" + e->d_name, bytes.str());
    }
    ::closedir(d);
}

}  // namespace

std::string UserDataFolder() {
    const QByteArray b = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::string UsableZonesFolder(const std::string& folder, const std::string& programDir,
                              const std::string& userDataDir) {
    const FileSystemObject fso;
    const std::string programZones = fso.BuildPath(programDir, "Zones");
    if (userDataDir.empty() || !sameFolder(folder, programZones)) return folder;
    if (writable(programZones) || (!isFolder(programZones) && writable(programDir))) return folder;

    const std::string own = fso.BuildPath(userDataDir, "Zones");
    // Samples go in only when the folder is newly made, so later runs neither overwrite edited
    // zones nor bring back deleted ones. If making it fails, its path is returned all the same.
    if (!isFolder(own) && makeFolders(own)) copySamples(programZones, own);
    return own;
}

}  // namespace kestrane
