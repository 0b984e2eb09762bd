#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

std::pair<std::string, std::string> SplitInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::string sep = "\n%%%%\n";
    const size_t at = all.find(sep);
    if (at == std::string::npos) return {all, std::string()};
    return {all.substr(0, at), all.substr(at + sep.size())};
}

std::string ScratchFile(const std::string& name, const std::string& bytes) {
    static const std::string folder = [] {
        const char* shm = "/dev/shm";
        std::string base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path().string();
        std::string f = base + "/kestrane-fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(f);
        return f;
    }();
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}
