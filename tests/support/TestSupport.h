#pragma once
// Small helpers shared by the tests: temporary folders, files, fixtures,
// and exact text comparison that names the first differing line.
#include <gtest/gtest.h>

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Points XDG_CONFIG_HOME at a settings folder of this process alone, removed
// when it ends: each case of a test program may run in a process of its own,
// side by side with the others. The test programs' main() calls it first.
// Returns that folder.
const std::string& useOwnSettingsFolder();

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
std::string fixturePath(const std::string& name);  // tests/fixtures/<name>
std::string dataPath(const std::string& name);     // data/<name>
std::string binPath(const std::string& name);      // beside the built program
// The zone corpus: KESTRANE_CORPUS, else ../shared/corpus/dirt0 beside the
// project, looked up when the test runs; "" when absent.
std::string corpusPath();
// Why corpusPath() is "", as a sentence for GTEST_SKIP().
std::string whyNoCorpus();

// "" when a test may mount a file system on this machine, else why not: a
// plain test run leaves the machine as it was, so it is asked for with
// KESTRANE_TEST_MOUNT=1 (and needs root).
std::string whyNotMounting();

// A small tmpfs mounted at `path` (an empty folder) while this lives, for a
// disk that fills up: why() is "" when it is mounted, else why not, as a
// sentence for GTEST_SKIP() (whyNotMounting(), or the mount's error).
class SmallDisk {
public:
    explicit SmallDisk(const std::string& path, const std::string& size = "64k");
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    const std::string& why() const { return m_why; }

private:
    std::string m_path, m_why;
    bool m_mounted = false;
};

// Shows control characters visibly: CR as \r, LF as \n, 4 as <VS>, 5 as <FS>.
std::string visible(const std::string& s);

// EXPECT_TRUE(sameText(expected, actual)) fails with the first differing line.
::testing::AssertionResult sameText(const std::string& expected, const std::string& actual);

// Whether this build runs under AddressSanitizer. Its programs take about
// three times the memory, and their leak check at exit traces the program,
// which it cannot while a test traces it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif
