#include "TestSupport.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "kestrane-test-XXXXXX").string();
    // mkdtemp() fills in the X's inside tmpl and returns a pointer into it, so the name is copied
    // before tmpl goes away. On failure m_path stays empty.
    char* made = mkdtemp(tmpl.data());
    m_path = made ? std::string(made) : std::string();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write permission first so read-only test folders go too.
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

const std::string& useOwnSettingsFolder() {
    static TempDir* folder = nullptr;
    static pid_t owner = 0;
    if (folder) return folder->path();
    folder = new TempDir();
    owner = ::getpid();
    ::setenv("XDG_CONFIG_HOME", folder->path().c_str(), 1);
    // Only by this process: not by a child forked from it that exits.
    std::atexit([] {
        if (::getpid() == owner) delete folder;
    });
    return folder->path();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives "", just like an empty one; fileExists() tells them apart.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool fileExists(const std::string& path) { return fs::is_regular_file(path); }

static std::string envOr(const char* name, const std::string& def) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : def;
}

std::string fixturePath(const std::string& name) {
    return envOr("KESTRANE_FIXTURES", "tests/fixtures") + "/" + name;
}
std::string dataPath(const std::string& name) { return envOr("KESTRANE_DATA", "data") + "/" + name; }
std::string binPath(const std::string& name) { return envOr("KESTRANE_BIN", "bin") + "/" + name; }
static std::string corpusLookedFor() {
#ifdef KESTRANE_SOURCE_DIR
    const std::string beside = std::string(KESTRANE_SOURCE_DIR) + "/../shared/corpus/dirt0";
#else
    const std::string beside = "../shared/corpus/dirt0";
#endif
    return envOr("KESTRANE_CORPUS", beside);
}

std::string corpusPath() {
    const std::string p = corpusLookedFor();
    return fs::is_directory(p) ? p : std::string();
}

std::string whyNoCorpus() {
    return "no zone corpus at " + corpusLookedFor() +
           " (set KESTRANE_CORPUS to the folder of real zone files)";
}

std::string whyNotMounting() {
    // Only the exact value 1 turns this on.
    if (envOr("KESTRANE_TEST_MOUNT", "") != "1")
        return "mounts a small tmpfs on this machine: set KESTRANE_TEST_MOUNT=1 to run it";
    return "";
}

SmallDisk::SmallDisk(const std::string& path, const std::string& size)
    : m_path(path), m_why(whyNotMounting()) {
    if (!m_why.empty()) return;
    m_mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (!m_mounted) m_why = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
}

std::string visible(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\x04':
                out += "<VS>";
                break;
            case '\x05':
                out += "<FS>";
                break;
            default:
                out += c;
        }
    }
    return out;
}

::testing::AssertionResult sameText(const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    // Split on LF, keeping CRs visible, and find the first differing line.
    auto lines = [](const std::string& s) {
        std::vector<std::string> v;
        size_t start = 0;
        for (size_t i = 0; i <= s.size(); ++i)
            if (i == s.size() || s[i] == '\n') {
                v.push_back(s.substr(start, i - start + (i < s.size() ? 1 : 0)));
                start = i + 1;
            }
        return v;
    };
    const auto e = lines(expected), a = lines(actual);
    size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
    return ::testing::AssertionFailure()
           << "texts differ at line " << (i + 1)
           << "\n  expected: " << (i < e.size() ? visible(e[i]) : std::string("<end of text>"))
           << "\n  actual:   " << (i < a.size() ? visible(a[i]) : std::string("<end of text>"))
           << "\n  (sizes " << expected.size() << " and " << actual.size() << ")";
}
