// Opening a zone of 100,000 records: the core loader alone, and the main
// window's Open Zone (load, swap in, lists shown, zone editor opened) on
// the same file. The window must stay within 1.5 times the loader.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "config/Settings.h"
#include "format/Loader.h"
#include "format/Writer.h"
#include "ui/main/RecordListModel.h"
#include "ui/main/mdiMain.h"

namespace kestrane {}
using namespace kestrane;

namespace {
// Field names and type numbers here must agree with the "Name,0" style keys that Fixture builds
// its records from. The flag Dark is declared because every generated location carries it.
const char* const kConfig = R"(; dialect 0, small records
[GENERAL]
CodeBase=0
[INCLUDES]
PARAM=1
P1=undef.h
[ZONE]
param=2
P1=Name,0
P2=Author,3
[MOBILE]
param=4
P1=Name,0
P2=Pname,3
P3=Strength,1
P4=End,0
[OBJECT]
param=3
P1=Name,0
P2=Desc,3
P3=End,0
[LOCATION]
param=4
P1=Id,0
P2=Lflags,2
P3=Title,3
P4=Desc,4
[Lflags]
FLAGS=1
F1=Dark
)";

struct Fixture {
    QTemporaryDir dir;
    std::string flagFile;
    std::string zoneFile;
    size_t records = 0;

    Fixture() {
        const std::string root = dir.path().toStdString();
        QDir().mkpath(dir.filePath("flags"));
        QDir().mkpath(dir.filePath("Zones"));
        flagFile = root + "/flags/Duskmarrow.kq";
        std::ofstream(flagFile, std::ios::binary) << kConfig;

        // 50,000 mobiles, 30,000 objects, 20,000 locations, written by the writer.
        Zone zone;
        zone.ZoneValues = {"bench", "Kestrane", ""};
        auto add = [&](RecordKind kind, int count, auto fields) {
            for (int i = 0; i < count; ++i) {
                const std::string name = std::string(1, "moi"[kind]) + std::to_string(i);
                const std::string key = zone.lists[static_cast<size_t>(kind)].nextAutoKey();
                zone.lists[static_cast<size_t>(kind)].insertTop(key, name);
                zone.lists[static_cast<size_t>(kind)].setRecordString(key,
                                                                      BuildRecordString(name, fields(name)));
            }
        };
        add(rkMobile, 50000, [](const std::string& n) {
            return std::vector<FieldValue>{
                {"Name,0", n}, {"Pname,3", "The " + n}, {"Strength,1", "7"}, {"End,0", n}};
        });
        add(rkObject, 30000, [](const std::string& n) {
            return std::vector<FieldValue>{{"Name,0", n}, {"Desc,3", "A plain " + n + "."}, {"End,0", n}};
        });
        add(rkLocation, 20000, [](const std::string& n) {
            return std::vector<FieldValue>{
                {"Id,0", n}, {"Lflags,2", "Dark"}, {"Title,3", "Room " + n}, {"Desc,4", "An empty room."}};
        });
        clsFileOps ops;
        auto saved = SaveZone(ops, flagFile, WriterOptions{0, false}, root + "/Zones", zone);
        if (!saved) throw std::runtime_error(saved.error().message);
        zoneFile = saved->writtenPath;
        records = 100000;
    }
};

// Built on the first call, which both benchmarks make ahead of their timed loop, so writing the
// 100,000 records is not in the times. Both then open the same file.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CoreLoader(benchmark::State& state) {
    Fixture& f = fixture();
    clsFileOps ops;
    for (auto _ : state) {
        Zone zone;
        auto r = LoadZone(ops, f.flagFile, 0, f.zoneFile, zone);
        if (!r || zone.lists[0].count() != 50000) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(zone);
    }
    state.counters["records"] = static_cast<double>(f.records);
}
BENCHMARK(BM_CoreLoader)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MainWindowOpen(benchmark::State& state) {
    Fixture& f = fixture();
    MemorySettingsStore store;
    // One window serves all iterations, so building and first showing it are not timed, and each
    // open after the first meets a window that has already opened the file.
    mdiMain w(store, f.dir.path());
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (!w.openZoneFile(f.zoneFile)) state.SkipWithError("open failed");
        // Inside the timed loop on purpose: painting waits in the event queue, and without this
        // call its cost would be missing from the time.
        QCoreApplication::processEvents();  // the lists and the zone editor painted
    }
    // Checked once after the loop, on the model behind the mobile list, so that it shows the rows
    // reached the window and adds nothing to the time.
    if (w.listModel(rkMobile)->rowCount() != 50000) state.SkipWithError("lists not filled");
    state.counters["records"] = static_cast<double>(f.records);
}
BENCHMARK(BM_MainWindowOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt widgets need an application object before the first of them is made. The BENCHMARK lines
    // merely register their functions before main; the window is built when the benchmarks run
    // below.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
