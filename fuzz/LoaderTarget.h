#pragma once
// One loader over an arbitrary configuration and arbitrary zone bytes, and
// optionally the writer over what it loaded.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "check/References.h"
#include "format/Loader.h"
#include "format/Writer.h"

inline int FuzzLoad(const uint8_t* data, size_t size, int codeBase, bool thenWrite) {
    const auto [config, zoneBytes] = SplitInput(data, size);
    const std::string flagFile = ScratchFile("fuzz.kq", config);
    clsFileOps ops;
    Zone zone;
    auto loaded = LoadZoneBytes(ops, flagFile, codeBase, zoneBytes, "/fuzz/some.zone", zone);
    if (!loaded) return 0;
    size_t total = 0;
    for (const RecordList& l : zone.lists) total += l.count();
    if (total != loaded->counts[0] + loaded->counts[1] + loaded->counts[2]) __builtin_trap();
    // The names the records use: every problem is about a record of the
    // zone, and a rename changes exactly the fields that refer to the record.
    const ReferenceIndex index = ReferenceIndex::Build(zone, ReadReferenceConfig(ops, flagFile));
    for (const ZoneProblem& p : index.problems())
        if (p.recordKind < 0 || p.recordKind > 2 ||
            !zone.lists[static_cast<size_t>(p.recordKind)].findByKey(p.key))
            __builtin_trap();
    for (size_t k = 0; k < zone.lists.size(); ++k)
        if (zone.lists[k].count()) {
            const RecordEntry& e = zone.lists[k].at(1);
            const RecordKind kind = ListKinds[k];
            if (index.renamePlan(kind, e.text, e.text + "x").changes.size() !=
                index.referrersOf(kind, e.key).size())
                __builtin_trap();
        }
    if (!thenWrite) return 0;
    for (int lf = 0; lf <= 1; ++lf) {
        WriterOptions options;
        options.codeBase = codeBase;
        options.unixLineBreaks = lf != 0;
        std::vector<std::string> values = zone.ZoneValues;
        auto text = BuildZoneText(ops, flagFile, options, zone, values);
        if (!text) continue;
        // What the writer made must load again, into as many records of each
        // kind, and saving that must write the same text: one save is a
        // fixed point.
        Zone again;
        const auto reloaded = LoadZoneBytes(ops, flagFile, codeBase, *text, "/fuzz/some.zone", again);
        if (!reloaded) __builtin_trap();
        for (size_t k = 0; k < zone.lists.size(); ++k)
            if (again.lists[k].count() != zone.lists[k].count()) __builtin_trap();
        std::vector<std::string> valuesAgain = again.ZoneValues;
        const auto textAgain = BuildZoneText(ops, flagFile, options, again, valuesAgain);
        if (!textAgain || *textAgain != *text) __builtin_trap();
    }
    return 0;
}
