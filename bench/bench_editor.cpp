// The record editor on a mobile with one huge value: opening it from the
// mobile list (double click: the rows filled, shown and painted) and
// repainting its list, for values from 100 bytes to 50 MB. Both must cost
// about the same whatever the value's length.
//
//   build/bin/bench_editor
//   build/bin/bench_editor --benchmark_filter=Repaint
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>
#include <fstream>
#include <memory>

#include "BenchReporter.h"
#include "config/Settings.h"
#include "ui/editor/Form1.h"
#include "ui/main/RecordListModel.h"
#include "ui/main/mdiMain.h"

namespace kestrane {}
using namespace kestrane;

namespace {

const char* const kConfig = R"(; dialect 0, one long text per mobile
[GENERAL]
CodeBase=0
[ZONE]
param=2
P1=Name,0
P2=Author,3
[MOBILE]
param=5
P1=Name,0
P2=Pname,3
P3=Desc,4
P4=Strength,1
P5=End,0
[OBJECT]
param=2
P1=Name,0
P2=End,0
[LOCATION]
param=2
P1=Id,0
P2=Title,3
)";

const long kSizes[] = {100, 10'000, 1'000'000, 10'000'000, 50'000'000};

// A main window whose zone holds one mobile, "guard", with a Desc of the
// given length (lines of text, as a long description has).
struct Window {
    QTemporaryDir dir;
    MemorySettingsStore store;
    std::unique_ptr<mdiMain> w;

    explicit Window(long valueLength) {
        QDir().mkpath(dir.filePath("flags"));
        std::ofstream(dir.filePath("flags/Duskmarrow.kq").toStdString(), std::ios::binary) << kConfig;
        w = std::make_unique<mdiMain>(store, dir.path());
        w->show();
        std::string desc;
        desc.reserve(static_cast<size_t>(valueLength));
        const std::string line = "The guard looks at you, bored, and leans on his spear again.\r\n";
        while (desc.size() < static_cast<size_t>(valueLength)) desc += line;
        desc.resize(static_cast<size_t>(valueLength));
        auto zone = std::make_unique<Zone>();
        zone->ZoneValues = {"bench", "Kestrane", ""};
        RecordList& mobiles = zone->lists[rkMobile];
        const std::string key = mobiles.nextAutoKey();
        mobiles.insertTop(key, "guard");
        mobiles.setRecordString(key, BuildRecordString("guard", {{"Name,0", "guard"},
                                                                 {"Pname,3", "The guard"},
                                                                 {"Desc,4", desc},
                                                                 {"Strength,1", "7"},
                                                                 {"End,0", "guard"}}));
        w->document().replaceZone(std::move(zone));
        w->selectKey(rkMobile, key);
        QCoreApplication::processEvents();
    }
    // Opens the editor as a double click on the list does, and lets it paint.
    Form1* open() {
        w->comSelect_DblClick(rkMobile);
        QCoreApplication::processEvents();
        const QList<Form1*> open = w->editors();
        return open.isEmpty() ? nullptr : open.last();
    }
    void closeAll() {
        w->mnuWindows_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

void OpenEditor(benchmark::State& state) {
    Window win(state.range(0));
    for (auto _ : state) {
        Form1* f = win.open();
        state.PauseTiming();
        const bool whole = f && f->rowCount() == 5 && f->rowValue(3).size() == state.range(0);
        win.closeAll();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("editor not opened with the whole value");
            break;
        }
    }
    state.counters["value_bytes"] = static_cast<double>(state.range(0));
}

void RepaintEditor(benchmark::State& state) {
    Window win(state.range(0));
    Form1* f = win.open();
    if (!f) {
        state.SkipWithError("editor not opened");
        return;
    }
    QWidget* viewport = f->list()->viewport();
    for (auto _ : state) viewport->repaint();  // synchronous: the whole list painted
    state.counters["value_bytes"] = static_cast<double>(state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> parts[] = {{"Editor/Open", OpenEditor},
                                                {"Editor/Repaint", RepaintEditor}};
    for (auto [name, fn] : parts) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (long n : kSizes) b->Arg(n);
        b->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Each size against the smallest: the cost must not follow the length.
    std::printf("\n%-15s %12s %11s %9s\n", "part", "value bytes", "time ms", "vs 100 B");
    for (const char* part : {"Editor/Open", "Editor/Repaint"}) {
        const auto base = reporter.ns.find(std::string(part) + "/100");
        for (long n : kSizes) {
            const auto it = reporter.ns.find(std::string(part) + "/" + std::to_string(n));
            if (it == reporter.ns.end()) continue;
            std::printf("%-15s %12ld %11.3f %9.2f\n", part, n, it->second / 1e6,
                        base == reporter.ns.end() ? 0.0 : it->second / base->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
