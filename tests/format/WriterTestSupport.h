#pragma once
// Shared by the writer tests: small configurations written to a temporary
// folder, zones built from (head, value) pairs, and the expected frame of a
// zone file so every test compares whole texts.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "config/FileOps.h"
#include "format/Writer.h"
#include "zone/Zone.h"

namespace wt {

using Fields = std::vector<std::pair<std::string, std::string>>;  // head ("Stat,type"), value

inline const std::string CRLF = "\r\n";

// One record's RecordString; its name is the first field's value.
inline std::string recordString(const Fields& fields) {
    std::string s = (fields.empty() ? std::string() : fields.front().second) + FieldSep;
    for (const auto& [head, value] : fields) s += head + ValueSep + value + FieldSep;
    return s;
}

// Adds records so that they come out in the given order (position 1 first).
inline void addRecords(Zone& zone, RecordKind kind, const std::vector<Fields>& inOutputOrder) {
    RecordList& list = zone.lists[kind];
    // The writer starts at the bottom of a list (the oldest entry), so
    // records inserted at the top one after another come out in that order.
    for (auto it = inOutputOrder.begin(); it != inOutputOrder.end(); ++it) {
        const std::string key = list.nextAutoKey();
        const std::string name = it->empty() ? std::string() : it->front().second;
        list.insertTop(key, name);
        list.setRecordString(key, recordString(*it));
    }
}

inline std::string trimTrailingBreaks(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

inline std::string topRule() { return "/" + std::string(78, '*'); }
inline std::string bottomRule() { return std::string(78, '*') + "/"; }

// Expected text of BuildZoneText with CR LF line breaks. zonePart: the zone
// lines (inside the comment header in dialect 0); percentPart: dialect 0
// colon pairs; records: each record's lines, without the empty line after it.
inline std::string expectedText(int codeBase, const std::vector<std::string>& includes,
                                const std::string& zonePart, const std::string& percentPart,
                                const std::array<std::vector<std::string>, 3>& records) {
    std::string s = topRule() + CRLF + " This Zone Created with Kestrane" + CRLF;
    std::string inc;
    for (const std::string& i : includes) inc += "#include \"" + i + "\"" + CRLF;
    inc += CRLF;
    if (codeBase == 1) {
        s += bottomRule() + CRLF + CRLF + inc + zonePart + CRLF;
        for (const auto& kind : records)
            for (const std::string& r : kind) s += r + CRLF;
    } else {
        s += std::string(79, '=') + CRLF + zonePart + bottomRule() + CRLF + CRLF + inc + percentPart;
        const char* sections[3] = {"%mobiles", "%objects", "%locations"};
        for (const RecordKind k : ListKinds) {
            s += std::string(sections[k]) + CRLF + CRLF;
            for (const std::string& r : records[k]) s += r + CRLF;
        }
    }
    return trimTrailingBreaks(s);
}

// A configuration with one zone field (the name) and no include lines, plus
// whatever extra lines a test needs.
inline std::string minimalKq(int codeBase, const std::string& extra = {}) {
    return "[GENERAL]\r\nCodeBase=" + std::to_string(codeBase) +
           "\r\n[INCLUDES]\r\nPARAM=0\r\n[ZONE]\r\nPARAM=1\r\nP1=" + (codeBase == 1 ? "ZONE" : "Name") +
           ",0\r\n" + extra;
}

// The zone part for minimalKq's single zone field with the value castle.
inline std::string minimalZonePart(int codeBase) {
    return codeBase == 1 ? "ZONE = castle" + CRLF : " Name = castle" + CRLF;
}

struct Built {
    bool ok = false;
    std::string text;
    std::string error;
};

inline Built build(const std::string& kqPath, int codeBase, const Zone& zone,
                   std::vector<std::string>& values, bool unixBreaks = false) {
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = codeBase;
    o.unixLineBreaks = unixBreaks;
    auto r = BuildZoneText(ops, kqPath, o, zone, values);
    Built b;
    b.ok = r.ok();
    if (r.ok())
        b.text = *r;
    else
        b.error = r.error().message;
    return b;
}

// The castle worked example in both dialects: its configuration, the file
// a save writes and its expected text, the zone values and its one mobile.
struct CastleCase {
    const char* name;
    int codeBase;
    const char* kq;
    const char* expected;
    const char* fileName;
    std::vector<std::string> zoneValues;
    Fields mobile;
};

inline Zone castleZone(const CastleCase& ex) {
    Zone z;
    z.ZoneValues = ex.zoneValues;
    addRecords(z, rkMobile, {ex.mobile});
    return z;
}

inline const CastleCase kCastleCases[] = {
    {"Dialect0",
     0,
     "castle0.kq",
     "castle.zonebk",
     "castle.zonebk",
     {"castle", "Al", "castle", ""},
     {{"Name,0", "guard"},
      {"Say,3", "A guard says \"halt\"."},
      {"Flags,2", "Aggressive"},
      {"Level,1", "0"},
      {"End,0", "guard"}}},
    {"Dialect1",
     1,
     "castle1.kq",
     "castle.areabk",
     "castle.areabk",
     {"castle", "Al", "castle", ""},
     {{"MOBILE,0", "guard"},
      {"Say,3", "A guard says \"halt\"."},
      {"Flags,2", "Aggressive"},
      {"Level,1", "0"},
      {"ENDMOBILE,0", "guard"}}},
};

}  // namespace wt
