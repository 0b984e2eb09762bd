#pragma once
// Shared by the fuzz targets: an input is split into a configuration text
// and a zone text at the first "\n%%%%\n"; files go to one private folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace kestrane {}
using namespace kestrane;

std::pair<std::string, std::string> SplitInput(const uint8_t* data, size_t size);
// Writes bytes to a file of this process's scratch folder and returns its path.
std::string ScratchFile(const std::string& name, const std::string& bytes);
