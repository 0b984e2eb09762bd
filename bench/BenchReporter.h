#pragma once
// Shared by the benchmark programs: a console reporter that also keeps the
// best real time of every benchmark, so a summary can set each part against
// its floor once all runs are done.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;  // name -> real time per iteration, ns (best of repetitions)
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            double scale = 1;
            switch (r.time_unit) {
                case benchmark::kMicrosecond:
                    scale = 1e3;
                    break;
                case benchmark::kMillisecond:
                    scale = 1e6;
                    break;
                case benchmark::kSecond:
                    scale = 1e9;
                    break;
                default:
                    break;
            }
            std::string name = r.benchmark_name();
            const size_t suffix = name.find("/real_time");
            if (suffix != std::string::npos) name.resize(suffix);
            const double t = r.GetAdjustedRealTime() * scale;
            const auto it = ns.find(name);
            if (it == ns.end() || t < it->second) ns[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
