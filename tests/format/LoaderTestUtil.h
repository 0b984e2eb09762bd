#pragma once
// Shared by the loader tests: RecordStrings written readably, and loads from
// text held in the test.
#include <string>

#include "TestSupport.h"
#include "format/Loader.h"

// "|" stands for FieldSep and "~" for ValueSep.
inline std::string R(const std::string& readable) {
    std::string s = readable;
    for (char& c : s) {
        if (c == '|')
            c = FieldSep;
        else if (c == '~')
            c = ValueSep;
    }
    return s;
}

struct Loaded {
    Zone zone;
    Result<LoadReport> result = Error{};
};

inline Loaded loadText(const std::string& config, int codeBase, const std::string& bytes,
                       const std::string& name = "castle.zone") {
    TempDir dir;
    writeFile(dir.file("test.kq"), config);
    Loaded l;
    clsFileOps ops;
    l.result = LoadZoneBytes(ops, dir.file("test.kq"), codeBase, bytes, "/some/folder/" + name, l.zone);
    return l;
}

// The findings of a report as (line, kind) pairs, in report order.
inline std::vector<std::pair<long, int>> findingLines(const LoadReport& report) {
    std::vector<std::pair<long, int>> out;
    for (const LoadFinding& f : report.findings) out.emplace_back(f.line, f.kindCode);
    return out;
}
using Lines = std::vector<std::pair<long, int>>;
