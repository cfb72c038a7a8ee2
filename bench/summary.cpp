/*
 * Merges default flags with the command line, runs the registered benchmarks and boils their
 * repetitions down to one timing per name. A program builds Arguments, calls Initialize, registers
 * its benchmarks and then calls RunAll. During the run the reporter gathers times and holds its
 * console lines back; they are printed when the library finalizes it, and the times stay for Find.
 */
#include "summary.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace bench {

CollectingReporter::CollectingReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run>& shown = shown_;
    for (const Run& run : runs) {
        // The bare registered name, without suffixes such as "/real_time", so Find takes the
        // string given at registration.
        const std::string name = run.run_name.function_name;
        if (run.run_type == Run::RT_Iteration) {
            // Creates the entry even for a failed run, so Find can return its error with zero
            // repetitions.
            Samples& s = samples_[name];
            if (run.error_occurred) {
                s.error = run.error_message;
            } else if (run.iterations > 0) {
                // Accumulated seconds over all iterations: 0.05 s for 1000 of them gives 50000 ns.
                s.ns.push_back(run.real_accumulated_time * 1e9 /
                               static_cast<double>(run.iterations));
            }
            if (!run.report_label.empty())
                s.label = run.report_label;
            // A single run gets no median line, so it is shown itself.
            if (run.repetitions <= 1 || run.error_occurred)
                shown.push_back(run);
        } else if (run.aggregate_name == "median") {
            shown.push_back(run);
        }
    }
}

void CollectingReporter::Finalize() {
    std::stable_sort(shown_.begin(), shown_.end(),
                     [](const Run& a, const Run& b) { return a.family_index < b.family_index; });
    if (!shown_.empty())
        ConsoleReporter::ReportRuns(shown_);
    shown_.clear();
    ConsoleReporter::Finalize();
}

std::optional<Timing> CollectingReporter::Find(const std::string& name) const {
    const auto it = samples_.find(name);
    if (it == samples_.end())
        return std::nullopt;
    Timing t;
    std::vector<double> ns = it->second.ns;
    std::sort(ns.begin(), ns.end());
    t.repetitions = static_cast<int>(ns.size());
    if (!ns.empty()) {
        // Ten repetitions give mid = 5 and the mean of the fifth and sixth times.
        const size_t mid = ns.size() / 2;
        t.medianNs = ns.size() % 2 ? ns[mid] : (ns[mid - 1] + ns[mid]) / 2;
        t.minNs = ns.front();
        t.maxNs = ns.back();
    }
    t.label = it->second.label;
    t.error = it->second.error;
    return t;
}

Arguments::Arguments(int argc, char** argv, const std::vector<std::string>& defaults) {
    if (argc > 0)
        strings_.emplace_back(argv[0]);
    strings_.insert(strings_.end(), defaults.begin(), defaults.end());
    for (int i = 1; i < argc; ++i)
        strings_.emplace_back(argv[i]);
    // Only once strings_ is complete: growing it may move the strings, and short ones hold their
    // characters inside themselves.
    for (std::string& s : strings_)
        pointers_.push_back(s.data());
    argc_ = static_cast<int>(pointers_.size());
    pointers_.push_back(nullptr);
}

std::vector<std::string> RepeatedRuns(int repetitions) {
    return {"--benchmark_repetitions=" + std::to_string(repetitions),
            "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.05"};
}

bool Initialize(Arguments& args) {
    // The library removes the flags it knows and lowers argc, so what remains is unrecognized.
    benchmark::Initialize(&args.argc(), args.argv());
    return !benchmark::ReportUnrecognizedArguments(args.argc(), args.argv());
}

void RunAll(const std::function<void(const CollectingReporter&)>& summarize) {
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter is local: summarize must not keep the reference.
    summarize(reporter);
    benchmark::Shutdown();
}

std::string FormatNs(double ns) {
    const char* unit = "ns";
    double v = ns;
    if (ns >= 1e6) {
        v = ns / 1e6;
        unit = "ms";
    } else if (ns >= 1e3) {
        v = ns / 1e3;
        unit = "us";
    }
    char text[32];
    // 123456 ns becomes 123.456 and prints as "123 us".
    std::snprintf(text, sizeof text,
                  v >= 100  ? "%.0f %s"
                  : v >= 10 ? "%.1f %s"
                            : "%.2f %s",
                  v, unit);
    return text;
}

} // namespace bench
