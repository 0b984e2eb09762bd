#pragma once
// Where the benchmark programs find their files: the real zones of the
// corpus, the configuration the program ships, and a scratch folder of
// their own.
#include <stdlib.h>

#include <cstdio>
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

// One new folder of this process under the system's temporary folder,
// removed with what it holds when the program ends normally. A run that
// cannot make one stops: it must not write into, nor clear, a shared folder.
inline const std::string& scratchDir() {
    struct Folder {
        std::string path;
        Folder() {
            std::string t = (std::filesystem::temp_directory_path() / "kestrane-bench-XXXXXX").string();
            if (!mkdtemp(t.data())) {
                std::fprintf(stderr, "cannot make a scratch folder in %s\n",
                             std::filesystem::temp_directory_path().c_str());
                std::exit(1);
            }
            path = t;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace benchfiles
