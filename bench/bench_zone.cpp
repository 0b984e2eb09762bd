// One run over everything a large zone costs, each against its floor:
//   Load      LoadZoneBytes        vs  copying the bytes and cutting them into lines
//   Save      SaveZone             vs  copying the written text and writing it (same replacing write)
//   Open      the main window's Open Zone vs LoadZone of the same file alone
//             (OpenCheck: the zone check's index of the loaded zone alone, as Open Zone builds it)
// on generated zones of 10,000, 100,000 and 1,000,000 lines in both dialects,
// then a list of 100,000 records (removing the oldest record, the duplicate
// check) and a zone document of 100,000 records (a commit, a copy, a remove
// of the oldest record, and the undo and redo of the commit and the remove,
// against a limit of one millisecond), the zone map's layout of generated
// zones of 2,500 to 40,000 locations (10,000 within a second, the time per
// location flat) and of the largest corpus zone, camelot, the Zone Map
// window opened on camelot (against 100 ms), and the zone check (the
// reference index built afresh) of a zone of 10,000 records against a
// limit of 50 milliseconds. A table of ratios and of the spread of the time
// per line follows.
//
//   build/bin/bench_zone                    everything (a few minutes)
//   build/bin/bench_zone --benchmark_filter=Load   one part
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "BenchFiles.h"
#include "BenchReporter.h"
#include "ZoneGen.h"
#include "check/References.h"
#include "config/Settings.h"
#include "document/ZoneDocument.h"
#include "format/LineSource.h"
#include "format/Loader.h"
#include "format/Writer.h"
#include "map/MapLayout.h"
#include "ui/main/RecordListModel.h"
#include "ui/main/mdiMain.h"
#include "ui/map/frmZoneMap.h"

namespace kestrane {}
using namespace kestrane;

namespace {

const long kLines[] = {10000, 100000, 1000000};

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}
std::string work(const std::string& name) {
    return workDir().filePath(QString::fromStdString(name)).toStdString();
}

long countLines(const std::string& text) {
    LineSource c(text);
    std::string_view v;
    long n = 0;
    while (c.next(v)) ++n;
    return n;
}

struct Case {
    int dialect = 0;
    std::string config, bytes, zoneFile, saveDir;
    long lines = 0;
    Zone zone;            // the zone loaded from bytes, for the writer
    std::string written;  // what the writer makes of it
    long writtenLines = 0;
};

Case& input(int dialect, long lines) {
    static std::map<std::pair<int, long>, std::unique_ptr<Case>> cache;
    auto& slot = cache[{dialect, lines}];
    if (slot) return *slot;
    slot = std::make_unique<Case>();
    Case& c = *slot;
    c.dialect = dialect;
    QDir().mkpath(QString::fromStdString(work("flags")));
    c.config = work("flags/bench" + std::to_string(dialect) + ".kq");
    std::ofstream(c.config, std::ios::binary) << zonegen::configText(dialect);
    c.bytes = zonegen::zoneText(dialect, lines);
    c.lines = countLines(c.bytes);
    c.zoneFile =
        work("zone" + std::to_string(dialect) + "-" + std::to_string(lines) + (dialect ? ".area" : ".zone"));
    std::ofstream(c.zoneFile, std::ios::binary) << c.bytes;
    c.saveDir = work("save" + std::to_string(dialect) + "-" + std::to_string(lines));
    QDir().mkpath(QString::fromStdString(c.saveDir));
    clsFileOps ops;
    auto r = LoadZoneBytes(ops, c.config, dialect, c.bytes, c.zoneFile, c.zone);
    if (!r) {
        std::fprintf(stderr, "generated zone does not load: %s\n", r.error().message.c_str());
        std::exit(1);
    }
    if (!r->findings.empty())
        std::fprintf(stderr, "generated zone %d/%ld: %zu findings, first at line %ld: %s\n", dialect, lines,
                     r->findings.size(), r->findings[0].line, r->findings[0].finding.c_str());
    if (c.zone.ZoneValues.empty()) {  // dialect 1 text carries no ZONE block
        c.zone.ZoneValues.assign(41, std::string());
        c.zone.ZoneValues[0] = "bench";
    }
    auto t = BuildZoneText(ops, c.config, WriterOptions{dialect, false}, c.zone, c.zone.ZoneValues);
    if (!t) {
        std::fprintf(stderr, "generated zone cannot be written: %s\n", t.error().message.c_str());
        std::exit(1);
    }
    c.written = *t;
    c.writtenLines = countLines(c.written);
    return c;
}

void perLine(benchmark::State& state, long lines) {
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LoadFloor(benchmark::State& state, int dialect) {
    const Case& c = input(dialect, state.range(0));
    for (auto _ : state) {
        std::string copy = c.bytes;  // the bytes as read
        LineSource cur(copy);
        std::string_view v;
        size_t total = 0;
        while (cur.next(v)) total += v.size();
        benchmark::DoNotOptimize(total);
    }
    perLine(state, c.lines);
}

void Load(benchmark::State& state, int dialect) {
    const Case& c = input(dialect, state.range(0));
    clsFileOps ops;
    for (auto _ : state) {
        auto zone = std::make_unique<Zone>();
        auto r = LoadZoneBytes(ops, c.config, dialect, c.bytes, c.zoneFile, *zone);
        if (!r) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(zone.get());
        state.PauseTiming();  // the zone of the last round goes, off the clock
        zone.reset();
        state.ResumeTiming();
    }
    perLine(state, c.lines);
}

void SaveFloor(benchmark::State& state, int dialect) {
    const Case& c = input(dialect, state.range(0));
    const std::string path = c.saveDir + "/floor.zonebk";
    for (auto _ : state) {
        std::string copy;
        copy.assign(c.written.data(), c.written.size());
        const Status s = WriteFileReplacing(path, copy);
        if (!s) state.SkipWithError(s.error().message.c_str());
        benchmark::DoNotOptimize(copy.data());
    }
    perLine(state, c.writtenLines);
}

void Save(benchmark::State& state, int dialect) {
    Case& c = input(dialect, state.range(0));
    clsFileOps ops;
    for (auto _ : state) {
        auto r = SaveZone(ops, c.config, WriterOptions{dialect, false}, c.saveDir, c.zone);
        if (!r) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(r);
    }
    perLine(state, c.writtenLines);
}

// The loader alone on the file, as Open Zone calls it.
void OpenFloor(benchmark::State& state, int dialect) {
    const Case& c = input(dialect, state.range(0));
    clsFileOps ops;
    for (auto _ : state) {
        auto zone = std::make_unique<Zone>();
        auto r = LoadZone(ops, c.config, dialect, c.zoneFile, *zone);
        if (!r) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(zone.get());
        state.PauseTiming();
        zone.reset();
        state.ResumeTiming();
    }
    perLine(state, c.lines);
}

// Open Zone after the chooser: load, swap in (the old zone goes), lists
// shown, the zone editor opened and painted.
void Open(benchmark::State& state, int dialect) {
    const Case& c = input(dialect, state.range(0));
    MemorySettingsStore store;
    mdiMain w(store, workDir().path());
    w.state().FlagFilePath = c.config;
    w.state().CodeBase = dialect;
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (!w.openZoneFile(c.zoneFile)) state.SkipWithError("open failed");
        QCoreApplication::processEvents();
    }
    perLine(state, c.lines);
}

// The part of Open Zone that counts the problems for the status bar: the
// configuration's references read and the reference index built on the
// loaded zone, as the main window rebuilds it.
void OpenCheck(benchmark::State& state, int dialect) {
    const Case& c = input(dialect, state.range(0));
    clsFileOps ops;
    size_t problems = 0;
    for (auto _ : state) {
        const ReferenceConfig config = ReadReferenceConfig(ops, c.config);
        const ReferenceIndex index = ReferenceIndex::Build(c.zone, config);
        problems = index.problems().size();
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problems"] = static_cast<double>(problems);
    perLine(state, c.lines);
}

// ---- Editing a list of 100,000 records, shown in a list model.

struct EditList {
    RecordList list{rkMobile};
    RecordListModel model;
    EditList() {
        std::vector<RecordEntry> entries;
        for (int i = 0; i < 100000; ++i) {
            const std::string name = "guard" + std::to_string(i);
            entries.push_back(
                {list.nextAutoKey(), name,
                 BuildRecordString(name, {{"Name,0", name}, {"Level,1", "7"}, {"End,0", name}})});
        }
        list.appendLoaded(std::move(entries));
        model.setList(&list);
    }
};
EditList& editList() {
    static EditList e;
    return e;
}

// Remove of the oldest record (the far end of the list), put back off the clock.
void EditRemoveOldest(benchmark::State& state) {
    EditList& e = editList();
    for (auto _ : state) {
        const RecordEntry oldest = e.list.at(e.list.count());
        e.list.remove(oldest.key);
        state.PauseTiming();
        e.list.insertTop(oldest.key, oldest.text);  // at the top now; fine for the next round
        e.list.setRecordString(oldest.key, oldest.recordString);
        state.ResumeTiming();
    }
}

void EditDuplicateCheck(benchmark::State& state) {
    EditList& e = editList();
    long i = 0;
    for (auto _ : state) {
        const std::string name = "GUARD" + std::to_string(i++ % 100000);
        benchmark::DoNotOptimize(e.list.findDuplicate(name, "MOBILE_X"));
    }
}

// ---- The zone document on 100,000 records, its list shown in a model as the
// main window shows it. Each step is timed alone (manual time); what puts
// the document back for the next round runs off the clock.

struct EditDocument {
    ZoneDocument doc;
    RecordListModel model;
    EditDocument() {
        auto zone = std::make_unique<Zone>();
        std::vector<std::string> records;
        for (int i = 0; i < 100000; ++i) {
            const std::string name = "guard" + std::to_string(i);
            records.push_back(BuildRecordString(name, {{"Name,0", name}, {"Level,1", "7"}, {"End,0", name}}));
        }
        zone->lists[0].loadRecordStrings(std::move(records));
        zone->lists[0].updateHeader();
        doc.replaceZone(std::move(zone));
        model.setList(&doc.zone().lists[0]);
    }
    ~EditDocument() { model.setList(nullptr); }
};
EditDocument& editDocument() {
    static EditDocument e;
    return e;
}

template <class F>
double seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The editor's OK on the oldest record: name checks, RecordString, the step.
RecordCommit editOfOldest(ZoneDocument& doc, long i) {
    RecordCommit c;
    c.kind = rkMobile;
    c.key = doc.zone().lists[0].at(doc.zone().lists[0].count()).key;
    const std::string name = "renamed" + std::to_string(i % 2);
    c.fields = {{"Name", 0, name}, {"Level", 1, std::to_string(i % 50)}, {"End", 0, name}};
    c.edited = {true, true, false};
    return c;
}

void DocCommit(benchmark::State& state) {
    ZoneDocument& doc = editDocument().doc;
    long i = 0;
    for (auto _ : state) {
        const RecordCommit c = editOfOldest(doc, i++);
        state.SetIterationTime(seconds([&] {
            if (!doc.commitRecord(c).ok()) state.SkipWithError("commit refused");
        }));
        doc.undo();
    }
}

void DocUndoCommit(benchmark::State& state) {
    ZoneDocument& doc = editDocument().doc;
    long i = 0;
    for (auto _ : state) {
        doc.commitRecord(editOfOldest(doc, i++));
        state.SetIterationTime(seconds([&] { doc.undo(); }));
    }
}

void DocRedoCommit(benchmark::State& state) {
    ZoneDocument& doc = editDocument().doc;
    doc.commitRecord(editOfOldest(doc, 0));
    doc.undo();
    for (auto _ : state) {
        state.SetIterationTime(seconds([&] { doc.redo(); }));
        doc.undo();
    }
}

// Copy of the oldest record under a new name: name check, new key, the copy
// at the top.
void DocCopy(benchmark::State& state) {
    ZoneDocument& doc = editDocument().doc;
    const Options options;
    long i = 0;
    for (auto _ : state) {
        const std::string key = doc.zone().lists[0].at(doc.zone().lists[0].count()).key;
        const std::string name = "copy" + std::to_string(i++);
        state.SetIterationTime(seconds([&] {
            if (!doc.copyRecord(rkMobile, key, name, options).ok()) state.SkipWithError("copy refused");
        }));
        doc.undo();
    }
}

// Remove of the oldest record; undone, it comes back at the far end.
void DocRemoveOldest(benchmark::State& state) {
    ZoneDocument& doc = editDocument().doc;
    for (auto _ : state) {
        const std::string key = doc.zone().lists[0].at(doc.zone().lists[0].count()).key;
        state.SetIterationTime(seconds([&] {
            if (!doc.removeRecord(rkMobile, key).ok()) state.SkipWithError("remove refused");
        }));
        doc.undo();
    }
}

void DocUndoRemoveOldest(benchmark::State& state) {
    ZoneDocument& doc = editDocument().doc;
    for (auto _ : state) {
        doc.removeRecord(rkMobile, doc.zone().lists[0].at(doc.zone().lists[0].count()).key);
        state.SetIterationTime(seconds([&] { doc.undo(); }));
    }
}

void DocRedoRemoveOldest(benchmark::State& state) {
    ZoneDocument& doc = editDocument().doc;
    doc.removeRecord(rkMobile, doc.zone().lists[0].at(doc.zone().lists[0].count()).key);
    doc.undo();
    for (auto _ : state) {
        state.SetIterationTime(seconds([&] { doc.redo(); }));
        doc.undo();
    }
}

const char* const kDocSteps[] = {
    "Doc100k/Commit",       "Doc100k/UndoCommit",       "Doc100k/RedoCommit",      "Doc100k/Copy",
    "Doc100k/RemoveOldest", "Doc100k/UndoRemoveOldest", "Doc100k/RedoRemoveOldest"};

// ---- The zone map of the largest corpus zone (camelot, 240 locations):
// Zone > Zone Map on the opened zone until the window is shown and painted
// (configuration read, layout, drawing); closed again off the clock.

std::string corpusZone(const std::string& name) {
    const std::string path = (benchfiles::corpusDir() / name).string();
    return QFileInfo::exists(QString::fromStdString(path)) ? path : std::string();
}

double g_mapFirstOpenMs = -1;  // the last first opening, world folder read included

void MapOpen(benchmark::State& state) {
    const std::string zoneFile = corpusZone("camelot.zone");
    if (zoneFile.empty()) {
        state.SkipWithError("no corpus zone camelot.zone (KESTRANE_CORPUS)");
        return;
    }
    MemorySettingsStore store;
    mdiMain w(store, workDir().path());
    w.document().setConfiguration(benchfiles::shippedConfig());
    w.show();
    if (!w.openZoneFile(zoneFile)) {
        state.SkipWithError("camelot.zone did not open");
        return;
    }
    QCoreApplication::processEvents();
    // The first opening also reads the zone files of the world folder (the
    // corpus) for the zone check's marks; later ones find them read.
    const double first = seconds([&] {
        w.mnuZoneMap_Click();
        if (QWidget* frame = w.zoneMap() ? w.zoneMap()->parentWidget() : nullptr) frame->repaint();
    });
    if (w.zoneMap()) w.zoneMap()->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    g_mapFirstOpenMs = first * 1e3;
    size_t locations = 0;
    for (auto _ : state) {
        state.SetIterationTime(seconds([&] {
            w.mnuZoneMap_Click();
            if (QWidget* frame = w.zoneMap() ? w.zoneMap()->parentWidget() : nullptr) frame->repaint();
        }));
        if (!w.zoneMap()) {
            state.SkipWithError("the map did not open");
            return;
        }
        locations = w.zoneMap()->mapLayout().locations().size();
        w.zoneMap()->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.counters["locations"] = static_cast<double>(locations);
    state.counters["first_ms"] = g_mapFirstOpenMs;
}

// ---- The zone check on 10,000 records: locations in a grid whose exits
// lead to their neighbours (one in ten through a door, one in a hundred
// to a location that is not there), mobiles standing in them, objects
// lying in them, carried by the mobiles or linked in pairs. The check runs
// after every change, so it is timed as the whole rebuild.

struct CheckZone {
    Zone zone;
    ReferenceConfig config;
    CheckZone() {
        const int locations = 4000, mobiles = 3000, objects = 3000, side = 64;
        auto loc = [](int i) { return "room" + std::to_string(i); };
        std::vector<std::string> records;
        for (int i = 0; i < locations; ++i) {
            auto exit = [&](int to, bool ok) {
                if (to < 0 || to >= locations) return std::string();
                if (!ok) return std::string("nowhere") + std::to_string(to);
                return i % 10 == 0 ? "^door" + std::to_string(i) : loc(to);
            };
            records.push_back(BuildRecordString(loc(i), {{"Label,0", loc(i)},
                                                         {"n,7", exit(i - side, true)},
                                                         {"e,7", exit(i + 1, i % 100 != 7)},
                                                         {"s,7", exit(i + side, true)},
                                                         {"w,7", exit(i - 1, true)},
                                                         {"u,7", ""},
                                                         {"d,7", ""},
                                                         {"lflags,2", ""},
                                                         {"Title,3", "A room"},
                                                         {"Description,4", "A room of the grid."}}));
        }
        zone.lists[rkLocation].loadRecordStrings(std::move(records));
        records.clear();
        for (int i = 0; i < mobiles; ++i) {
            const std::string name = "guard" + std::to_string(i);
            records.push_back(BuildRecordString(name, {{"Name,0", name},
                                                       {"PName,3", "The Guard"},
                                                       {"Location,7", loc(i % locations)},
                                                       {"End,0", name}}));
        }
        zone.lists[rkMobile].loadRecordStrings(std::move(records));
        records.clear();
        for (int i = 0; i < objects; ++i) {
            const bool door = i < locations / 10;
            const std::string name = door ? "door" + std::to_string(i * 10) : "thing" + std::to_string(i);
            const std::string place = door ? "IN_ROOM:" + loc(i * 10)
                                           : (i % 2 ? "CARRIED_BY:guard" + std::to_string(i % mobiles)
                                                    : "IN_ROOM:" + loc(i % locations));
            records.push_back(
                BuildRecordString(name, {{"Name,0", name},
                                         {"Location,5", place},
                                         {"Oflags,2", ""},
                                         {"Linked,0", door ? "thing" + std::to_string(i + 1) : ""},
                                         {"End,0", name}}));
        }
        zone.lists[rkObject].loadRecordStrings(std::move(records));
        for (auto& l : zone.lists) l.updateHeader();
        zone.ZoneValues = {"bench"};
        for (const char* k : {"IN_ROOM", "IN_CONTAINER", "CARRIED_BY", "WORN_BY", "WIELDED_BY", "BOTH_BY"})
            config.placementKinds.push_back({k, PlacementTargetKind(k)});
        config.named[rkObject].push_back({"Linked", rkObject});
        config.named[rkObject].push_back({"Key", rkObject});
    }
};

void Check10k(benchmark::State& state) {
    static CheckZone z;
    size_t problems = 0;
    for (auto _ : state) {
        const ReferenceIndex index = ReferenceIndex::Build(z.zone, z.config);
        problems = index.problems().size();
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problems"] = static_cast<double>(problems);
}

// ---- The zone map's layout

const long kMapSizes[] = {2500, 10000, 40000};

// A zone of n locations the way builders make them: streets on a square
// grid, most joined both ways, some gaps, stairs up and down, one-way
// chutes across the map (whose targets the walk often finds taken), and
// a few rooms nothing leads to.
struct MapCase {
    Zone zone;
    MapDirections directions;
};
const MapCase& mapCase(long n) {
    static std::map<long, std::unique_ptr<MapCase>> cache;
    auto& slot = cache[n];
    if (slot) return *slot;
    slot = std::make_unique<MapCase>();
    MapCase& c = *slot;
    const std::vector<EditorField> fields = {{"Label", 0}, {"n", 7},          {"e", 7}, {"s", 7},
                                             {"w", 7},     {"u", 7},          {"d", 7}, {"lflags", 2},
                                             {"Title", 3}, {"Description", 4}};
    c.directions = DirectionsFromFields(fields);
    const long side = std::max(1L, static_cast<long>(std::sqrt(static_cast<double>(n))));
    unsigned long long seed = 12345;
    const auto rnd = [&seed](unsigned long long m) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % m;
    };
    const auto name = [](long i) { return "room" + std::to_string(i); };
    std::vector<std::array<std::string, 6>> exits(static_cast<size_t>(n));
    const auto cut = [](long i) { return i % 97 == 96; };  // nothing leads there
    const auto lead = [&](long a, int dir, long b) {
        if (!cut(b)) exits[static_cast<size_t>(a)][static_cast<size_t>(dir)] = name(b);
    };
    const auto join = [&](long a, long b, int there, int back) {
        if (a < 0 || b < 0 || a >= n || b >= n) return;
        lead(a, there, b);
        lead(b, back, a);
    };
    for (long i = 0; i < n; ++i) {
        const long x = i % side;
        if (x + 1 < side && rnd(10) < 8) join(i, i + 1, 1, 3);                                        // e / w
        if (rnd(10) < 7) join(i, i + side, 2, 0);                                                     // s / n
        if (rnd(40) == 0) join(i, static_cast<long>(rnd(static_cast<unsigned long long>(n))), 4, 5);  // u / d
        if (rnd(25) == 0)
            lead(i, static_cast<int>(rnd(4)), static_cast<long>(rnd(static_cast<unsigned long long>(n))));
    }
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        std::vector<FieldValue> values{{"Label,0", name(i)}};
        for (int d = 0; d < 6; ++d)
            values.push_back({fields[static_cast<size_t>(d + 1)].stat + ",7",
                              exits[static_cast<size_t>(i)][static_cast<size_t>(d)]});
        values.push_back({"lflags,2", ""});
        values.push_back({"Title,3", "Room " + std::to_string(i)});
        values.push_back({"Description,4", "A room."});
        records.push_back(BuildRecordString(name(i), values));
    }
    c.zone.lists[rkLocation].loadRecordStrings(std::move(records));
    c.zone.ZoneValues = {"bench"};
    return c;
}

void MapLayoutOf(benchmark::State& state) {
    const MapCase& c = mapCase(state.range(0));
    for (auto _ : state) {
        MapLayout m = MapLayout::compute(c.zone, c.directions);
        benchmark::DoNotOptimize(m.locations().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The least a layout does: one pass over the locations that reads each
// record and keeps its key and name, and one index of them by key.
void MapLayoutFloor(benchmark::State& state) {
    const MapCase& c = mapCase(state.range(0));
    const RecordList& list = c.zone.lists[rkLocation];
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> kept;
        kept.reserve(list.count());
        std::unordered_map<std::string, size_t> byKey;
        byKey.reserve(list.count());
        size_t fields = 0;
        for (size_t p = list.count(); p >= 1; --p) {
            const RecordEntry& e = list.at(p);
            fields += static_cast<size_t>(std::count(e.recordString.begin(), e.recordString.end(), FieldSep));
            kept.emplace_back(e.key, e.text);
            byKey.emplace(e.key, kept.size() - 1);
        }
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(kept.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One location changed (an editor's OK) on the map of 10,000.
void MapUpdateOne(benchmark::State& state) {
    MapCase& c = const_cast<MapCase&>(mapCase(10000));
    MapLayout m = MapLayout::compute(c.zone, c.directions);
    const std::string key = c.zone.lists[rkLocation].at(c.zone.lists[rkLocation].count() / 2).key;
    for (auto _ : state) benchmark::DoNotOptimize(m.updateLocation(c.zone, key).touched.size());
}

struct CorpusMap {
    Zone zone;
    MapDirections directions;
    std::string problem;
};
const CorpusMap& camelot() {
    static CorpusMap c = [] {
        CorpusMap m;
        const std::string config = benchfiles::shippedConfig();
        clsFileOps ops;
        auto r = LoadZone(ops, config, 0, (benchfiles::corpusDir() / "camelot.zone").string(), m.zone);
        if (!r) m.problem = "camelot.zone: " + r.error().message + " (set KESTRANE_CORPUS)";
        auto d = ReadMapDirections(ops, config);
        if (d) m.directions = *d;
        return m;
    }();
    return c;
}

void MapCamelot(benchmark::State& state) {
    const CorpusMap& c = camelot();
    if (!c.problem.empty()) {
        state.SkipWithError(c.problem.c_str());
        return;
    }
    for (auto _ : state) {
        MapLayout m = MapLayout::compute(c.zone, c.directions);
        benchmark::DoNotOptimize(m.locations().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(c.zone.lists[rkLocation].count()));
}

// ---- Summary

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using Fn = void (*)(benchmark::State&, int);
    const std::pair<const char*, Fn> parts[] = {
        {"LoadFloor", LoadFloor}, {"Load", Load}, {"SaveFloor", SaveFloor}, {"Save", Save},
        {"OpenFloor", OpenFloor}, {"Open", Open}, {"OpenCheck", OpenCheck}};
    for (int d : {0, 1})
        for (auto [name, fn] : parts) {
            auto* b =
                benchmark::RegisterBenchmark((std::string(name) + "/d" + std::to_string(d)).c_str(), fn, d);
            for (long n : kLines) b->Arg(n);
            b->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    {
        auto* b = benchmark::RegisterBenchmark("MapLayout", MapLayoutOf);
        auto* f = benchmark::RegisterBenchmark("MapLayoutFloor", MapLayoutFloor);
        for (long n : kMapSizes) {
            b->Arg(n);
            f->Arg(n);
        }
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        f->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("MapLayout/camelot", MapCamelot)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("MapLayout/update10k", MapUpdateOne)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Edit100k/RemoveOldest", EditRemoveOldest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Edit100k/DuplicateCheck", EditDuplicateCheck)
        ->Unit(benchmark::kMicrosecond);
    void (*const docSteps[])(benchmark::State&) = {
        DocCommit,       DocUndoCommit,       DocRedoCommit,      DocCopy,
        DocRemoveOldest, DocUndoRemoveOldest, DocRedoRemoveOldest};
    for (size_t i = 0; i < std::size(docSteps); ++i)
        benchmark::RegisterBenchmark(kDocSteps[i], docSteps[i])
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime();
    benchmark::RegisterBenchmark("MapOpen/camelot", MapOpen)->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::RegisterBenchmark("Check10k", Check10k)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    struct Target {
        const char* part;
        const char* floor;
        double limit;
    };
    const Target targets[] = {{"Load", "LoadFloor", 8}, {"Save", "SaveFloor", 4}, {"Open", "OpenFloor", 1.5}};
    std::printf("\n%-6s %-4s %9s %11s %11s %7s %6s %10s %10s\n", "part", "dial", "lines", "time ms",
                "floor ms", "ratio", "limit", "ns/line", "floor ns");
    for (const Target& t : targets)
        for (int d : {0, 1}) {
            double lo = 0, hi = 0, worst = 0;
            bool any = false;
            for (long n : kLines) {
                const std::string suffix = "/d" + std::to_string(d) + "/" + std::to_string(n);
                const auto a = reporter.ns.find(t.part + suffix), f = reporter.ns.find(t.floor + suffix);
                if (a == reporter.ns.end() || f == reporter.ns.end()) continue;
                const Case& c = input(d, n);
                const long lines = std::string(t.part) == "Save" ? c.writtenLines : c.lines;
                const double per = a->second / static_cast<double>(lines);
                lo = any ? std::min(lo, per) : per;
                hi = any ? std::max(hi, per) : per;
                any = true;
                worst = std::max(worst, a->second / f->second);
                std::printf("%-6s d%-3d %9ld %11.3f %11.3f %7.2f %6.1f %10.1f %10.1f\n", t.part, d, lines,
                            a->second / 1e6, f->second / 1e6, a->second / f->second, t.limit, per,
                            f->second / static_cast<double>(lines));
            }
            if (any)
                std::printf(
                    "%-6s d%-3d worst ratio %.2f (limit %.1f): %s; time per line spread %.0f%% (limit 25%%): "
                    "%s\n",
                    t.part, d, worst, t.limit, worst <= t.limit ? "met" : "NOT MET", (hi / lo - 1) * 100,
                    hi / lo - 1 <= 0.25 ? "met" : "NOT MET");
        }
    bool anyStep = false;
    for (const char* name : kDocSteps) {
        const auto it = reporter.ns.find(std::string(name) + "/manual_time");
        if (it == reporter.ns.end()) continue;
        if (!anyStep) std::printf("\n%-26s %10s %8s\n", "document step", "time us", "limit");
        anyStep = true;
        std::printf("%-26s %10.2f %8s %s\n", name, it->second / 1e3, "1000",
                    it->second <= 1e6 ? "met" : "NOT MET");
    }
    if (const auto it = reporter.ns.find("Check10k"); it != reporter.ns.end())
        std::printf("\n%-26s %10.2f ms (limit 50 ms) %s\n", "zone check, 10,000 records", it->second / 1e6,
                    it->second <= 50e6 ? "met" : "NOT MET");
    {
        // Linear: the time per location stays within a quarter across the
        // sizes, set against the floor's (which pays the same for memory
        // that no longer fits the caches).
        double lo = 0, hi = 0;
        bool any = false;
        for (long n : kMapSizes) {
            const auto it = reporter.ns.find("MapLayout/" + std::to_string(n));
            const auto fl = reporter.ns.find("MapLayoutFloor/" + std::to_string(n));
            if (it == reporter.ns.end() || fl == reporter.ns.end()) continue;
            if (!any)
                std::printf("\n%-22s %10s %10s %10s %7s %9s\n", "map layout", "time ms", "us/loc", "floor ms",
                            "ratio", "limit ms");
            const double ratio = it->second / fl->second;
            lo = any ? std::min(lo, ratio) : ratio;
            hi = any ? std::max(hi, ratio) : ratio;
            any = true;
            std::printf("%-22s %10.3f %10.3f %10.3f %7.2f %9s %s\n",
                        ("MapLayout/" + std::to_string(n)).c_str(), it->second / 1e6,
                        it->second / static_cast<double>(n) / 1e3, fl->second / 1e6, ratio,
                        n == 10000 ? "1000" : "", n == 10000 ? (it->second <= 1e9 ? "met" : "NOT MET") : "");
        }
        if (any)
            std::printf("map layout: ratio to the floor spread %.0f%% (limit 25%%): %s\n",
                        (hi / lo - 1) * 100, hi / lo - 1 <= 0.25 ? "met" : "NOT MET");
        if (const auto it = reporter.ns.find("MapLayout/camelot"); it != reporter.ns.end())
            std::printf("%-22s %10.3f (%zu locations)\n", "MapLayout/camelot", it->second / 1e6,
                        camelot().zone.lists[rkLocation].count());
        if (const auto it = reporter.ns.find("MapLayout/update10k"); it != reporter.ns.end())
            std::printf("%-22s %10.3f (one location of 10,000 changed)\n", "MapLayout/update10k",
                        it->second / 1e6);
    }
    if (const auto it = reporter.ns.find("MapOpen/camelot/manual_time"); it != reporter.ns.end())
        std::printf(
            "\nZone Map of camelot opened and painted in %.2f ms (limit 100): %s;"
            " the first time, with the world folder read, %.2f ms\n",
            it->second / 1e6, it->second <= 100e6 ? "met" : "NOT MET", g_mapFirstOpenMs);
    benchmark::Shutdown();
    return 0;
}
