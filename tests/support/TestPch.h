#pragma once
// Precompiled for every test program: the test framework and the standard
// headers most test files use. Only headers from outside the project, so a
// change to the project's own headers does not rebuild it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The project's own names, used unqualified throughout the tests.
namespace kestrane {}
using namespace kestrane;
