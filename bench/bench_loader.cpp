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

#include "loader/Loader.h"

namespace {

const char* const kTypes = "1311324113";  // a mix of numbers, texts, flags, long texts

std::string configText(int dialect) {
    std::string s = "[GENERAL]\nCodeBase=" + std::to_string(dialect) + "\n[INCLUDES]\nPARAM=0\n";
    const char* kinds[] = {"MOBILE", "OBJECT", "LOCATION", "ZONE"};
    for (int k = 0; k < 4; ++k) {
        const std::string kind = kinds[k];
        s += "[" + kind + "]\nparam=40\n";
        s += "P1=" + std::string(dialect == 1 ? kind : (k == 2 ? "Label" : "Name")) + ",0\n";
        for (int i = 2; i <= 39; ++i) {
            std::string stat = "Stat" + std::to_string(i);
            char type = kTypes[i % 10];
            if (dialect == 0 && k == 2) {
                if (i == 2) stat = "n", type = '7';
                if (i == 3) stat = "s", type = '7';
                if (i == 4) stat = "lflags", type = '2';
                if (i == 5) stat = "Title", type = '3';
                if (i == 6) stat = "Description", type = '4';
            }
            s += "P" + std::to_string(i) + "=" + stat + "," + type + "\n";
        }
        s += "P40=" + std::string(dialect == 1 ? "END" + kind : (k == 2 ? "Extra" : "End")) + ",0\n";
    }
    return s;
}

// A zone of about `lines` lines: mostly mobiles and objects, a share of locations.
std::string zoneText(int dialect, long lines) {
    std::string z;
    z.reserve(static_cast<size_t>(lines) * 30);
    long n = 0;
    auto line = [&](const std::string& l) {
        z += l;
        z += "\r\n";
        ++n;
    };
    long record = 0;
    auto field = [&](int i, const std::string& stat) {
        const char type = kTypes[i % 10];
        if (type == '1')
            line(stat + " = " + std::to_string(record * 7 % 1000));
        else if (type == '2')
            line(dialect == 0 ? stat + " { NoGet Lit }" : stat + " = NoGet,Lit");
        else if (type == '3')
            line(stat + " = \"Some text of record " + std::to_string(record) + "\"");
        else {
            line(stat + " = \"A longer text that goes on");
            line("over a second line.\"");
        }
    };
    if (dialect == 0) line("%mobiles");
    while (n < lines) {
        ++record;
        const std::string name = "rec" + std::to_string(record);
        const int kind = static_cast<int>(record % 5);  // 0,1: mobiles; 2,3: objects; 4: locations
        if (dialect == 0) {
            if (kind == 4) {
                // Dialect 0 sections: marker changes carry most records as mobiles.
                line("%locations");
                line(name + " n:rec1 s:rec2;");
                line("lflags { Dark }");
                line("Room " + name + "^");
                line("A plain room.");
                line("With two lines.");
                line("^");
                line("%mobiles");
                continue;
            }
            line("Name = " + name);
            for (int i = 2; i <= 39; i += 3) field(i, "Stat" + std::to_string(i));
            line("End = " + name);
            line("");
        } else {
            const char* kinds[] = {"MOBILE", "MOBILE", "OBJECT", "OBJECT", "LOCATION"};
            const std::string k = kinds[kind];
            line(k + " = " + name);
            for (int i = 2; i <= 39; i += 3) field(i, "Stat" + std::to_string(i));
            line("END" + k + " = " + name);
            line("");
        }
    }
    return z;
}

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
        ZoneLineCursor c(in.bytes);
        std::string_view v;
        while (c.next(v)) ++in.lines;
    }
    return in;
}

void BM_Floor(benchmark::State& state) {
    const Input& in = input(static_cast<int>(state.range(1)), state.range(0));
    for (auto _ : state) {
        std::string copy = in.bytes;  // the bytes as read
        ZoneLineCursor c(copy);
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
        ParseState ps;
        auto r = LoadZoneBytes(ops, in.config, static_cast<int>(state.range(1)), in.bytes, "/tmp/bench.zone", zone, ps);
        if (!r.ok()) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(zone);
    }
    state.SetItemsProcessed(state.iterations() * in.lines);
}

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
        ParseState ps;
        auto r = LoadZone(ops, config, dialect, zone, z, ps);
        if (!r.ok()) _exit(1);
        std::printf("records: %zu %zu %zu, lines %ld\n", r->counts[0], r->counts[1], r->counts[2], r->lineCount);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    std::printf("dialect %d: file %.1f MB, peak RSS of the load %.1f MB, ratio %.2f\n", dialect, fileSize / 1e6,
                peakBytes / 1e6, peakBytes / static_cast<double>(fileSize));
    std::remove(config.c_str());
    std::remove(zone.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) return peak(std::atoi(argv[2]), std::atol(argv[3]), argv[4]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
