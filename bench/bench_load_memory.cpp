// Memory of a load against the size of the file: for every zone of the
// corpus (../shared/corpus/dirt0, or KESTRANE_CORPUS) and for hostile
// shapes (HostileGen.h).
//
//   Core/NAME     the loader alone: peak bytes allocated by operator new
//                 during one load (the file's bytes included)
//   Editor/NAME   Open Zone in the main window, with its Load Report window:
//                 the rise of the peak resident size over one open
//
// Counters: file (bytes), peak (bytes), perFileByte (peak / file).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "HostileGen.h"
#include "config/Settings.h"
#include "format/Loader.h"
#include "ui/main/mdiMain.h"

namespace kestrane {}
using namespace kestrane;

// ---- every operator new counted: bytes live now and their peak

namespace {
// Bytes held through operator new right now, and the highest such total since the peak was last
// set. Both are atomic because threads can allocate and free at the same time.
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

// Adds a new block to the live total and raises the peak if the total passes it. It counts
// malloc_usable_size, not the size asked for, because uncounted() has just the pointer and must
// subtract the same figure. A null pointer goes through uncounted, and the caller decides whether
// that means bad_alloc or a null result.
void* counted(void* p) {
    if (!p) return p;
    const size_t now = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_peak.load();
    // A failed exchange loads the current peak into `peak`, so the loop ends when this thread has
    // stored its total or another one has stored a total at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void uncounted(void* p) {
    if (!p) return;
    // The size has to be read before the free, since a freed block can no longer be asked for it.
    g_live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
void* allocate(size_t n) {
    // malloc(0) may return null, which would look like a failed allocation, so a request for
    // nothing takes one byte.
    void* p = counted(std::malloc(n ? n : 1));
    if (!p) throw std::bad_alloc();
    return p;
}
void* allocateAligned(size_t n, std::align_val_t a) {
    const size_t align = static_cast<size_t>(a);
    // aligned_alloc takes a size that is a multiple of the alignment, so n is rounded up: 100
    // bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    void* p = counted(std::aligned_alloc(align, (n + align - 1) / align * align));
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

// These replace the global operators for the whole program. Every form of new here ends in malloc
// or aligned_alloc, so every form of delete can end in free and ignore the size and alignment it
// is handed. Memory that a library takes from malloc directly is not counted.
void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return counted(std::malloc(n ? n : 1)); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return counted(std::malloc(n ? n : 1)); }
void* operator new(size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { uncounted(p); }

namespace {

namespace fs = std::filesystem;

// ---- resident size: the kernel's peak, reset before each measured step

long statusKb(const char* key) {
    // The file is read word by word, so the key must carry its colon: "VmRSS:" is followed by the
    // number and then the unit. The result is in kB, or -1 if the key does not turn up.
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word)
        if (word == key) {
            long kb = 0;
            in >> kb;
            return kb;
        }
    return -1;
}
bool resetPeakRss() {
    // Writing 5 to clear_refs makes Linux set the peak resident size (VmHWM) back to the current
    // one. The flush forces the write out now, so that the stream's state tells whether the kernel
    // took it.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// One file to measure, with the configuration it must be read with. `name` becomes the tail of the
// benchmark's name, and `bytes` is the divisor of perFileByte.
struct Input {
    std::string name;
    std::string zoneFile;
    std::string config;
    size_t bytes = 0;
};

// Everything a run reads lives in one folder: the program folder of the
// main window (flags/, Zones/) and the hostile files.
struct Inputs {
    QTemporaryDir dir;
    std::vector<Input> list;
    std::string corpusMessage;

    Inputs() {
        const std::string root = dir.path().toStdString();
        QDir().mkpath(dir.filePath("flags"));
        QDir().mkpath(dir.filePath("Zones"));
        const std::string hostileConfig = root + "/flags/Hostile.kq";
        std::ofstream(hostileConfig, std::ios::binary) << hostilegen::configText();
        for (const hostilegen::Shape& s : hostilegen::shapes()) {
            Input in{"Hostile" + s.name, root + "/Zones/" + s.name + ".zone", hostileConfig, s.text.size()};
            std::ofstream(in.zoneFile, std::ios::binary) << s.text;
            list.push_back(in);
        }
        const fs::path corpus = benchfiles::corpusDir();
        const std::string config = benchfiles::shippedConfig();
        std::error_code ec;
        std::vector<fs::path> zones;
        for (const auto& e : fs::directory_iterator(corpus, ec))
            if (e.path().extension() == ".zone") zones.push_back(e.path());
        std::sort(zones.begin(), zones.end());
        if (zones.empty())
            corpusMessage = "no corpus zones in " + corpus.string() +
                            " (set KESTRANE_CORPUS): measured the hostile shapes only";
        for (const fs::path& z : zones)
            list.push_back({"Corpus" + z.stem().string(), z.string(), config,
                            static_cast<size_t>(fs::file_size(z, ec))});
    }
};

// Built on the first call and kept until the program ends, because the runs read files from its
// temporary folder, which goes when `dir` is destroyed.
Inputs& inputs() {
    static Inputs in;
    return in;
}

void setCounters(benchmark::State& state, const Input& in, double peak) {
    state.counters["file"] = static_cast<double>(in.bytes);
    state.counters["peak"] = peak;
    // An empty file counts as one byte, which avoids a division by zero.
    state.counters["perFileByte"] = peak / static_cast<double>(in.bytes ? in.bytes : 1);
}

void BM_Core(benchmark::State& state, const Input& in) {
    clsFileOps ops;
    size_t peak = 0;
    for (auto _ : state) {
        Zone zone;
        const size_t before = g_live.load();
        g_peak.store(before);
        auto r = LoadZone(ops, in.config, 0, in.zoneFile, zone);
        if (!r) {
            state.SkipWithError(r.error().message.c_str());
            return;
        }
        peak = std::max(peak, g_peak.load() - before);
        benchmark::DoNotOptimize(zone);
    }
    setCounters(state, in, static_cast<double>(peak));
}

void BM_Editor(benchmark::State& state, const Input& in) {
    // The window's configuration is the program folder's Duskmarrow.kq.
    const std::string flags = inputs().dir.filePath("flags/Duskmarrow.kq").toStdString();
    std::error_code ec;
    // Each run overwrites the configuration left by the one before. This comes before the window
    // is built, as the window is given that folder.
    fs::copy_file(in.config, flags, fs::copy_options::overwrite_existing, ec);
    MemorySettingsStore store;
    mdiMain w(store, inputs().dir.path());
    w.show();
    QCoreApplication::processEvents();
    long peakKb = 0;
    for (auto _ : state) {
        // Hands free heap pages back to the kernel. Pages left over from an earlier open would
        // otherwise sit in the baseline and be reused, hiding part of the rise. The baseline is
        // read next, and the peak is reset last before the open.
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        if (!resetPeakRss()) {
            state.SkipWithError("the peak resident size cannot be reset (/proc/self/clear_refs)");
            return;
        }
        if (!w.openZoneFile(in.zoneFile)) {
            state.SkipWithError("open failed");
            return;
        }
        QCoreApplication::processEvents();  // the lists, the editor and the report painted
        // Both values are in kB, and the largest rise of the iterations is kept; it is turned into
        // bytes for the counters below.
        peakKb = std::max(peakKb, statusKb("VmHWM:") - before);
    }
    setCounters(state, in, static_cast<double>(peakKb) * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Inputs& in = inputs();
    if (!in.corpusMessage.empty()) std::fprintf(stderr, "%s\n", in.corpusMessage.c_str());
    // Registered at run time, since the list of files is known only once the folders have been
    // read. All loader runs are registered before the window runs.
    for (const Input& i : in.list)
        benchmark::RegisterBenchmark(("Core/" + i.name).c_str(), BM_Core, i)->Unit(benchmark::kMillisecond);
    for (const Input& i : in.list)
        benchmark::RegisterBenchmark(("Editor/" + i.name).c_str(), BM_Editor, i)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
