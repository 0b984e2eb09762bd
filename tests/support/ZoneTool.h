#pragma once
// The command-line program, run as a builder runs it: its arguments, no
// standard input, and what it wrote and how it ended.
#include <string>
#include <vector>

#include "AsUser.h"
#include "TestSupport.h"

// status is the exit code, -1 when the program did not end by itself.
using ToolRun = CommandRun;

// Runs kestrane-zone with a time limit, so a load that hangs fails the test
// instead of stalling the run.
inline ToolRun run(const std::vector<std::string>& args, int seconds = 120) {
    std::vector<std::string> argv = {binPath("kestrane-zone")};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv, {}, "", seconds);
}
