#pragma once
// The program's version as both programs' --version print it: "1.0.1".
#include <string>

namespace kestrane {

inline std::string ProgramVersion() {
    return std::to_string(KESTRANE_VERSION_MAJOR) + "." + std::to_string(KESTRANE_VERSION_MINOR) + "." +
           std::to_string(KESTRANE_VERSION_PATCH);
}

}  // namespace kestrane
