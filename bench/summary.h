// What the benchmark programs share: a console reporter that also keeps every repetition's
// time for the summary printed after the run, and default flags for a steady measurement.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Timing {
    double medianNs = 0; // real time per iteration, median over the repetitions
    double minNs = 0;    // ... and the fastest repetition
    double maxNs = 0;    // ... and the slowest
    int repetitions = 0;
    std::string label;
    std::string error; // non-empty when the benchmark skipped with an error
};

// Shows only the median line of a benchmark with repetitions (the single line without), all
// at the end in the order of registration however the runs were interleaved, in colour only
// on a terminal; and keeps the times of every repetition by benchmark name.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter();
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;
    // Empty when no benchmark of that name ran (filtered out, say).
    std::optional<Timing> Find(const std::string& name) const;

private:
    struct Samples {
        std::vector<double> ns;
        std::string label;
        std::string error;
    };
    std::map<std::string, Samples> samples_;
    std::vector<Run> shown_;
};

// argv with the given flags put in front of the user's own, so that a flag given on the
// command line still wins (the library takes the last of repeated flags). The strings live
// as long as the returned object.
class Arguments {
public:
    Arguments(int argc, char** argv, const std::vector<std::string>& defaults);
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

// The flags every benchmark program starts from: the given number of repetitions, randomly
// interleaved, so that a burst of load on the machine spreads over all cases instead of falling
// on one, each repetition short.
std::vector<std::string> RepeatedRuns(int repetitions);

// Hands the arguments to the library; false if some were not understood (it says which).
bool Initialize(Arguments& args);
// Runs the registered benchmarks through a CollectingReporter, hands that to summarize and
// shuts the library down.
void RunAll(const std::function<void(const CollectingReporter&)>& summarize);

// "12.3 ns", "4.56 µs", "7.89 ms" with three significant digits.
std::string FormatNs(double ns);

} // namespace bench
