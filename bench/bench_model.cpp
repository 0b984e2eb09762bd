// Filling a record list: insert at the top under automatic keys, as the
// loaders and the record commands do. Time per entry should stay flat.
#include <benchmark/benchmark.h>

#include "zone/Zone.h"

namespace kestrane {}
using namespace kestrane;

static void BM_FillRecordList(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        RecordList list(rkMobile);
        for (size_t i = 0; i < n; ++i) {
            const std::string key = list.nextAutoKey();
            list.insertTop(key, "mobile" + std::to_string(i));
        }
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    state.counters["ns_per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillRecordList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The loaders' bulk path.
static void BM_AppendLoaded(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        RecordList list(rkObject);
        std::vector<RecordEntry> entries;
        entries.reserve(n);
        for (size_t i = 0; i < n; ++i)
            entries.push_back({list.nextAutoKey(), "object" + std::to_string(i), ""});
        state.ResumeTiming();
        list.appendLoaded(std::move(entries));
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_AppendLoaded)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Name checks on commit against a full list.
static void BM_FindByTextAndDuplicate(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    RecordList list(rkMobile);
    for (size_t i = 0; i < n; ++i) list.insertTop(list.nextAutoKey(), "mobile" + std::to_string(i));
    size_t i = 0;
    for (auto _ : state) {
        // The stored names are in lower case and the one sought is in upper case, so the lookups
        // meet a difference in case. i % n walks through all the names and then starts again,
        // which spreads the lookups over the whole list.
        const std::string name = "MOBILE" + std::to_string(i % n);
        benchmark::DoNotOptimize(list.findByText(name));
        benchmark::DoNotOptimize(list.findDuplicate(name, "MOBILE_X"));
        ++i;
    }
}
BENCHMARK(BM_FindByTextAndDuplicate)->Arg(1000)->Arg(100000);

BENCHMARK_MAIN();
