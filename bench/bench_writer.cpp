// Saving zones of 1,000, 10,000 and 100,000 records (12 fields each), in both
// dialects, against the floor of copying as many bytes into a string and
// writing them with the same replacing write. Prints writer/floor and the
// time per record at each size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "BenchFiles.h"
#include "BenchReporter.h"
#include "format/Writer.h"
#include "zone/Zone.h"

namespace kestrane {}
using namespace kestrane;

namespace {

namespace fs = std::filesystem;

// The first size with results is the baseline the spread is measured from, so the smallest stays
// first. The table's lookups rebuild the benchmark names from these same values.
const long kSizes[] = {1000, 10000, 100000};

// One file per dialect, at a path that depends on codeBase alone: the three sizes of a dialect
// write the same text to it again and share it. Binary mode keeps each CRLF as it stands on every
// platform. The OPTIONAL names are those of fields recordFor fills, so a field renamed in one
// place must be renamed in the other.
std::string writeConfig(int codeBase) {
    const std::string path = benchfiles::scratchDir() + "/bench" + std::to_string(codeBase) + ".kq";
    std::ofstream out(path, std::ios::binary);
    out << "[GENERAL]\r\nCodeBase=" << codeBase << "\r\n"
        << "[INCLUDES]\r\nPARAM=2\r\nP1=undef.h\r\nP2=exits.h\r\n"
        << "[ZONE]\r\nPARAM=4\r\nP1=Name,0\r\nP2=Author,3\r\nP3=Reset,1\r\nP4=%zone,0\r\n"
        << "[MOBILE]\r\nOPTIONAL=,Speed,Armor,\r\n"
        << "[OBJECT]\r\nOPTIONAL=,Weight,Value,\r\n"
        << "[LOCATION]\r\nOPTIONAL=,north,south,east,west,up,down,\r\n";
    return path;
}

// Cycles through 0 to mod - 1, so values stay short at every zone size: num(45, 40) gives "5".
std::string num(long i, long mod) { return std::to_string(i % mod); }

// The fields a dialect never writes for a kind (an object's Examine in
// dialect 0, its percentage in either) are left empty, as the editor would
// have them (so is a dialect 0 location's number field): the writer refuses
// a value it could not write.
std::string recordFor(int codeBase, RecordKind kind, long i) {
    const std::string id = std::to_string(i);
    std::vector<FieldValue> f;
    switch (kind) {
        case rkMobile:
            f = {{"Name,0", "guard" + id},
                 {"PName,3", "the castle guard " + id},
                 {"Desc,4",
                  "A tall guard in \"shining\" armour watches the gate of the castle, spear in hand."},
                 {"Flags,2", "Aggressive CanMissile NoSteal"},
                 {"Level,1", num(i, 40)},
                 {"Strength,1", num(i * 7, 200)},
                 {"Damage,8", num(i, 100)},
                 {"Armor,1", i % 3 ? "0" : "12"},
                 {"Location,5", "IN_ROOM gate" + id},
                 {"Speed,1", i % 2 ? "0" : "5"},
                 {"Trap,99", i % 5 ? "" : "*"},
                 {"End,0", "guard" + id}};
            return BuildRecordString("guard" + id, f);
        case rkObject:
            f = {{"Name,0", "sword" + id},
                 {"PName,3", "a long sword"},
                 {"Desc,4", "A long sword lies here, its blade nicked from many fights."},
                 {"Flags,2", "Weapon Wieldable"},
                 {"Weight,1", num(i, 30)},
                 {"Value,1", i % 4 ? "0" : "150"},
                 {"Damage,1", num(i, 20)},
                 {"Location,5", "CARRIED_BY guard" + id},
                 {"Examine,6", codeBase == 1 ? "Runes run along the blade." : ""},
                 {"Door,7", ""},
                 {"Chance,8", ""},
                 {"End,0", "sword" + id}};
            return BuildRecordString("sword" + id, f);
        default:
            f = {{"Id,0", "room" + id},
                 {"north,7", "room" + std::to_string(i + 1)},
                 {"south,7", i ? "room" + std::to_string(i - 1) : ""},
                 {"east,7", i % 3 ? "" : "hall" + id},
                 {"west,7", ""},
                 {"up,7", ""},
                 {"down,7", i % 7 ? "" : "cellar"},
                 {"Flags,2", "Outdoors Lit"},
                 {"Title,3", "A passage in the castle"},
                 {"Desc,4", "Cold stone walls rise on every side.\r\nA draught comes from the north."},
                 {"Light,1", codeBase == 1 ? "1" : ""}};
            // Only a dialect 1 location ends with its name again.
            if (codeBase == 1) f.push_back({"End,0", "room" + id});
            return BuildRecordString("room" + id, f);
    }
}

// One instance serves all four benchmarks of a dialect and size, and text is built from zone only
// once. A benchmark that changed zone would leave the floor copying a text of another length than
// the one saved.
struct BenchZone {
    std::string kq;
    std::string saveDir;
    Zone zone;
    std::string text;  // what the writer produces, for the floor's byte count
};

// Builds a zone on first request and keeps it until the program ends. The library may call a
// benchmark function several times while it settles the iteration count, and the cache spares each
// call the rebuild. Callers ask for the zone before their timing loop, so building it is not
// measured. The reference stays valid as more zones are added, because each zone sits behind its
// own pointer.
BenchZone& benchZone(int codeBase, long records) {
    static std::map<std::pair<int, long>, std::unique_ptr<BenchZone>> cache;
    auto& slot = cache[{codeBase, records}];
    if (slot) return *slot;
    slot = std::make_unique<BenchZone>();
    BenchZone& z = *slot;
    z.kq = writeConfig(codeBase);
    z.saveDir = benchfiles::scratchDir() + "/d" + std::to_string(codeBase) + "-" + std::to_string(records);
    fs::create_directories(z.saveDir);
    for (long i = 0; i < records; ++i) {
        // The kinds take turns, so 1,000 records give 334 of the first kind and 333 of each of the
        // others.
        const RecordKind kind = ListKinds[static_cast<size_t>(i % 3)];
        RecordList& list = z.zone.lists[kind];
        const std::string key = list.nextAutoKey();
        const std::string rs = recordFor(codeBase, kind, i);
        // The entry has to be in the list before setRecordString can find it by key. Its text is
        // the record string up to the first separator, for example "guard0".
        list.insertTop(key, rs.substr(0, rs.find(FieldSep)));
        list.setRecordString(key, rs);
    }
    // The first four values line up with P1 to P4 of the [ZONE] block in writeConfig. The second
    // holds quotes, as the mobiles' Desc does.
    z.zone.ZoneValues = {"castle", "Al \"the builder\"", "20", "castle", ""};
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = codeBase;
    // A trial build before any timing: input the writer refuses ends the program here, with its
    // message, instead of giving figures for failed saves.
    auto t = BuildZoneText(ops, z.kq, o, z.zone, z.zone.ZoneValues);
    if (!t) {
        std::fprintf(stderr, "bench zone cannot be built: %s\n", t.error().message.c_str());
        std::exit(1);
    }
    z.text = *t + "\r\n";
    return z;
}

void SaveZoneBench(benchmark::State& state, int codeBase) {
    BenchZone& z = benchZone(codeBase, state.range(0));
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = codeBase;
    for (auto _ : state) {
        // Every round saves to the same directory, and the byte rate is worked out from z.text,
        // not from the size of the file on disk.
        auto r = SaveZone(ops, z.kq, o, z.saveDir, z.zone);
        if (!r) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * z.text.size()));
    state.counters["records"] = static_cast<double>(state.range(0));
}

void FloorBench(benchmark::State& state, int codeBase) {
    BenchZone& z = benchZone(codeBase, state.range(0));
    // In the same directory as the saves, so both writes go to the same file system.
    const std::string path = z.saveDir + "/floor.zonebk";
    for (auto _ : state) {
        // A fresh string each round, so the floor pays for its allocation as well as for the copy.
        std::string copy;
        copy.assign(z.text.data(), z.text.size());
        const Status s = WriteFileReplacing(path, copy);
        if (!s) state.SkipWithError(s.error().message.c_str());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * z.text.size()));
}

// The save without its file. The summary subtracts this time from SaveZone's to get the "write ms"
// column.
void BuildOnlyBench(benchmark::State& state, int codeBase) {
    BenchZone& z = benchZone(codeBase, state.range(0));
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = codeBase;
    for (auto _ : state) {
        auto t = BuildZoneText(ops, z.kq, o, z.zone, z.zone.ZoneValues);
        benchmark::DoNotOptimize(t);
    }
}

// The memory part of the floor alone: Floor less this is what the replacing write costs. The
// summary table does not use it.
void CopyOnlyBench(benchmark::State& state, int codeBase) {
    BenchZone& z = benchZone(codeBase, state.range(0));
    for (auto _ : state) {
        std::string copy;
        copy.assign(z.text.data(), z.text.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int cb : {0, 1}) {
        const std::string d = "/d" + std::to_string(cb);
        for (auto [name, fn] :
             {std::pair{"SaveZone", &SaveZoneBench}, std::pair{"Floor", &FloorBench},
              std::pair{"BuildOnly", &BuildOnlyBench}, std::pair{"CopyOnly", &CopyOnlyBench}}) {
            auto* b = benchmark::RegisterBenchmark((std::string(name) + d).c_str(), fn, cb);
            for (long n : kSizes) b->Arg(n);
            b->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Time per record is given for the whole save and for building the text
    // alone: a save also pays a fixed cost per file (create, flush to disk,
    // rename) that weighs most on the smallest zone.
    std::printf("\n%-4s %8s %10s %10s %10s %7s %11s %11s %11s\n", "dial", "records", "bytes", "save ms",
                "floor ms", "ratio", "save ns/rec", "build ns/rec", "write ms");
    for (int cb : {0, 1}) {
        const std::string d = "/d" + std::to_string(cb) + "/";
        double firstSave = 0, firstBuild = 0, worstSave = 0, worstBuild = 0, worstRatio = 0;
        for (long n : kSizes) {
            const std::string arg = std::to_string(n);
            const auto save = reporter.ns.find("SaveZone" + d + arg),
                       floor = reporter.ns.find("Floor" + d + arg);
            const auto build = reporter.ns.find("BuildOnly" + d + arg);
            if (save == reporter.ns.end() || floor == reporter.ns.end() || build == reporter.ns.end())
                continue;
            const double perSave = save->second / static_cast<double>(n);
            const double perBuild = build->second / static_cast<double>(n);
            if (firstSave == 0) firstSave = perSave, firstBuild = perBuild;
            worstSave = std::max(worstSave, std::abs(perSave - firstSave) / firstSave);
            worstBuild = std::max(worstBuild, std::abs(perBuild - firstBuild) / firstBuild);
            worstRatio = std::max(worstRatio, save->second / floor->second);
            std::printf("d%-3d %8ld %10zu %10.3f %10.3f %7.2f %11.1f %11.1f %11.3f\n", cb, n,
                        benchZone(cb, n).text.size(), save->second / 1e6, floor->second / 1e6,
                        save->second / floor->second, perSave, perBuild,
                        (save->second - build->second) / 1e6);
        }
        if (firstSave > 0)
            std::printf(
                "d%d: writer/floor at most %.2f (target 4); time per record from 1,000 records on varies by "
                "%.0f%% for the save, %.0f%% for building the text (target 25%%)\n",
                cb, worstRatio, worstSave * 100, worstBuild * 100);
    }
    return 0;
}
