// Loading speed of both dialects against the floor (the same bytes cut into
// lines), from 10,000 to 1,000,000 lines, with about 40 fields per kind.
//
//   bench_loader                           the timings
//   bench_loader --peak DIALECT MB FOLDER  peak memory of one load of a zone
//                                          of about MB megabytes (written first)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "ZoneGen.h"
#include "format/LineSource.h"
#include "format/Loader.h"

namespace kestrane {}
using namespace kestrane;

namespace {

using zonegen::configText;
using zonegen::zoneText;

// `config` is the path of a file, while `bytes` holds the zone text itself. `lines` is the count
// the cursor finds, not the count asked for: the generator checks its total between records, so it
// can run a few lines over.
struct Input {
    std::string config, bytes;
    long lines = 0;
};

const Input& input(int dialect, long lines) {
    static std::map<std::pair<int, long>, Input> cache;
    Input& in = cache[{dialect, lines}];
    if (in.bytes.empty()) {
        in.bytes = zoneText(dialect, lines);
        in.config = "/tmp/bench_loader_" + std::to_string(dialect) + ".kq";
        std::ofstream(in.config, std::ios::binary) << configText(dialect);
        LineSource c(in.bytes);
        std::string_view v;
        while (c.next(v)) ++in.lines;
    }
    return in;
}

void BM_Floor(benchmark::State& state) {
    const Input& in = input(static_cast<int>(state.range(1)), state.range(0));
    for (auto _ : state) {
        std::string copy = in.bytes;  // the bytes as read
        LineSource c(copy);
        std::string_view v;
        size_t total = 0;
        while (c.next(v)) total += v.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * in.lines);
}

void BM_Load(benchmark::State& state) {
    const Input& in = input(static_cast<int>(state.range(1)), state.range(0));
    clsFileOps ops;
    for (auto _ : state) {
        Zone zone;
        auto r = LoadZoneBytes(ops, in.config, static_cast<int>(state.range(1)), in.bytes, "/tmp/bench.zone",
                               zone);
        if (!r.ok()) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(zone);
    }
    state.SetItemsProcessed(state.iterations() * in.lines);
}

// The order of the pair matters: the benchmarks read range(0) as lines and range(1) as dialect.
// Two dialects by three sizes make six runs of each.
void sizes(benchmark::internal::Benchmark* b) {
    for (int dialect : {0, 1})
        for (long lines : {10000L, 100000L, 1000000L}) b->Args({lines, dialect});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_Load)->Apply(sizes);

int peak(int dialect, long megabytes, const std::string& folder) {
    const std::string config = folder + "/peak.kq";
    const std::string zone = folder + "/peak." + (dialect ? "area" : "zone");
    size_t fileSize = 0;
    {
        std::ofstream(config, std::ios::binary) << configText(dialect);
        const std::string text = zoneText(dialect, megabytes * 1000000 / 33);
        fileSize = text.size();
        std::ofstream(zone, std::ios::binary) << text;
    }
    // The generator's memory is gone from the heap but not from the peak, so
    // measure the load in a child process of its own.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        clsFileOps ops;
        Zone z;
        auto r = LoadZone(ops, config, dialect, zone, z);
        if (!r.ok()) _exit(1);
        std::printf("records: %zu %zu %zu, lines %ld\n", r->counts[0], r->counts[1], r->counts[2],
                    r->lineCount);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    std::printf("dialect %d: file %.1f MB, peak RSS of the load %.1f MB, ratio %.2f\n", dialect,
                fileSize / 1e6, peakBytes / 1e6, peakBytes / static_cast<double>(fileSize));
    std::remove(config.c_str());
    std::remove(zone.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--peak") == 0)
        return peak(std::atoi(argv[2]), std::atol(argv[3]), argv[4]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
