/*
 * Splits a fuzz input into two texts and puts bytes into files, for code that wants a path rather
 * than a buffer. The process id in the folder name keeps parallel fuzz processes apart.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

std::pair<std::string, std::string> SplitInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::string sep = "\n%%%%\n";
    const size_t at = all.find(sep);
    if (at == std::string::npos) return {all, std::string()};
    return {all.substr(0, at), all.substr(at + sep.size())};
}

namespace {

// One folder per process, in memory when the system offers it, removed when
// the process ends normally.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        const char* shm = "/dev/shm";
        const std::string base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path().string();
        path = base + "/kestrane-fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::string ScratchFile(const std::string& name, const std::string& bytes) {
    // Made on the first call and destroyed at normal exit, which removes the folder.
    static const ScratchFolder folder;
    const std::string path = folder.path + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Leaving the function destroys the stream, so the bytes are flushed before the caller opens
    // the path.
    return path;
}
