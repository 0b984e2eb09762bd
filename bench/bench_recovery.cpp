// The recovery copy of a 10,000-record zone: how long the window's thread is
// held when the timer fires (the copy built and handed over), against the
// whole copy written and flushed to disk, which the writer thread does.
// The zone is a real one (the corpus's camelot.zone, or KESTRANE_CORPUS's),
// its records copied through the document until there are 10,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchFiles.h"
#include "BenchReporter.h"
#include "document/ZoneDocument.h"
#include "document/ZoneRecovery.h"

using namespace kestrane;

namespace {

namespace fs = std::filesystem;

struct Setup {
    std::string work;
    ZoneDocument doc;
    std::string error;
    size_t records = 0;
};

Setup& setup(long records) {
    static std::unique_ptr<Setup> s;
    if (s) return *s;
    s = std::make_unique<Setup>();
    s->work = benchfiles::scratchDir();
    ZoneDocument& doc = s->doc;
    doc.setConfiguration(benchfiles::shippedConfig());
    doc.state().SaveDir = s->work;
    const Result<LoadReport> opened = doc.open((benchfiles::corpusDir() / "camelot.zone").string());
    if (!opened) {
        s->error = opened.error().message;
        return *s;
    }
    const auto count = [&] {
        size_t n = 0;
        for (const RecordList& l : doc.zone().lists) n += l.count();
        return n;
    };
    Options options;
    for (long i = 0; count() < static_cast<size_t>(records); ++i) {
        const RecordKind kind = ListKinds[static_cast<size_t>(i % 3)];
        const RecordList& l = doc.zone().lists[static_cast<size_t>(kind)];
        if (l.count() == 0) continue;
        const RecordEntry& from = l.at(l.count() - static_cast<size_t>(i / 3) % l.count());
        const std::string key = from.key;
        const std::string name = from.text + "_" + std::to_string(i);
        if (!doc.copyRecord(kind, key, name, options)) {
            s->error = "cannot copy " + from.text;
            return *s;
        }
    }
    s->records = count();
    return *s;
}

// A change to make the next copy due, outside the timing.
void change(ZoneDocument& doc, long i) {
    const RecordList& l = doc.zone().lists[rkMobile];
    (void)doc.setRecordFields(rkMobile, l.at(1).key, {{"Strength", 1, std::to_string(i % 100 + 1)}});
}

// What the window's thread does when the timer fires.
void RecoveryStall(benchmark::State& state) {
    Setup& s = setup(state.range(0));
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    ZoneRecovery recovery(s.doc, s.work + "/Recovery");
    long i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recovery.wait();
        change(s.doc, ++i);
        state.ResumeTiming();
        const Status st = recovery.writeNow();
        if (!st) state.SkipWithError(st.error().message.c_str());
    }
    recovery.wait();
    if (!recovery.lastWrite()) state.SkipWithError(recovery.lastWrite().error().message.c_str());
    state.counters["records"] = static_cast<double>(s.records);
    recovery.discard();
}

// The same with the write itself waited for: what the window would be held
// for without the writer thread.
void RecoveryWhole(benchmark::State& state) {
    Setup& s = setup(state.range(0));
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    ZoneRecovery recovery(s.doc, s.work + "/Recovery");
    long i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change(s.doc, ++i);
        state.ResumeTiming();
        const Status st = recovery.writeNow();
        recovery.wait();
        if (!st) state.SkipWithError(st.error().message.c_str());
    }
    state.counters["records"] = static_cast<double>(s.records);
    if (fs::exists(recovery.copyPath()))
        state.counters["bytes"] = static_cast<double>(fs::file_size(recovery.copyPath()));
    recovery.discard();
}

BENCHMARK(RecoveryStall)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(RecoveryWhole)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto stall = reporter.ns.lower_bound("RecoveryStall/10000");
    if (stall != reporter.ns.end() && stall->first.rfind("RecoveryStall/10000", 0) == 0)
        std::printf(
            "\nThe window is held %.1f ms by a recovery copy of a 10,000-record zone (at most 50 ms).\n",
            stall->second / 1e6);
    benchmark::Shutdown();
    return 0;
}
