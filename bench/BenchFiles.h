#pragma once
// Where the benchmark programs find their files: the real zones of the
// corpus, the configuration the program ships, and a scratch folder of
// their own.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchfiles {

// The corpus of real zone files: KESTRANE_CORPUS, else the one beside the
// worktree.
inline std::filesystem::path corpusDir() {
    const char* env = std::getenv("KESTRANE_CORPUS");
    return env && *env ? std::filesystem::path(env)
                       : std::filesystem::path(KESTRANE_SOURCE_DIR) / "../shared/corpus/dirt0";
}

// The configuration the program ships, which reads the corpus's zones.
inline std::string shippedConfig() { return std::string(KESTRANE_SOURCE_DIR) + "/data/flags/Duskmarrow.kq"; }

// One new folder of this process under the system's temporary folder (/tmp
// itself when none can be made).
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "kestrane-bench-XXXXXX").string();
        const char* made = mkdtemp(t.data());
        return made ? std::string(made) : std::string("/tmp");
    }();
    return dir;
}

}  // namespace benchfiles
