// Critical values without a window: one benchmark per distribution, each running through the
// same probabilities and tails a user asks for, from the textbook levels to the far tails. The
// summary gives the time of one inverse, on average and for the slowest of the questions, and
// checks the continuous ones against their 20 µs.
#include "core/inverse.h"
#include "summary.h"
#include "support/report_figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bench;
using core::Tail;

// Three tails make 30 questions of these for a continuous distribution, and two tails make 20 for
// a discrete one.
constexpr double Probabilities[] = {1e-6, 1e-5, 0.001, 0.01, 0.025, 0.05, 0.1, 0.5, 0.95, 0.99};
// In nanoseconds, so 20 µs. The verdicts printed by main spell the limit out as text and have to
// change with it.
constexpr double ContinuousLimitNs = 20000;

// The name is also the key under which main looks the timing up after the run, so two entries must
// not share one.
struct Distribution {
    std::string name;
    bool continuous;
    // One inverse for the given tail and probability.
    std::function<core::CriticalValue(Tail, double)> inverse;
};

// The figures of a continuous distribution are built once, here, and captured by value, so the
// timings leave their construction out. The discrete entries build their walk inside the call, so
// their timings include it.
std::vector<Distribution> Distributions() {
    auto continuous = [](std::string name, core::ContinuousFigures figures) {
        return Distribution{std::move(name), true, [figures](Tail tail, double p) {
                                return core::ContinuousCritical(figures, tail, p);
                            }};
    };
    return {
        continuous("normal(100, 15)", report::Normal(100, 15)),
        continuous("t(10)", report::Student(10)),
        continuous("t(10) Corr.C.", report::Correlation(10)),
        continuous("chi-square(3)", report::ChiSquare(3)),
        continuous("chi-square(100)", report::ChiSquare(100)),
        continuous("F(3, 10)", report::Fisher(3, 10)),
        // A hard one: near its lower quantiles the figure jumps by its convergence tolerance.
        continuous("F(1, 300)", report::Fisher(1, 300)),
        {"binomial(100, 0.3)", false,
         [](Tail tail, double p) {
             return core::DiscreteCritical(report::BinomialWalk(100, 0.3),
                                           core::AboveLastBar::Nothing, tail, p);
         }},
        {"poisson(42.5)", false,
         [](Tail tail, double p) {
             // The same choice as in the table of core/calculation.cpp: binomial bars run up to n
             // with nothing above them, while Poisson bars stop at a cut-off and leave a
             // remainder.
             return core::DiscreteCritical(report::PoissonWalk(42.5), core::AboveLastBar::Remainder,
                                           tail, p);
         }},
    };
}

struct Question {
    Tail tail;
    double p;
};

std::vector<Question> Questions(const Distribution& d) {
    std::vector<Question> questions;
    for (Tail tail : {Tail::Lower, Tail::TwoSided, Tail::Upper}) {
        // Bars have no two-sided figure; BeginBars in core/calculation.cpp turns it off for them.
        if (tail == Tail::TwoSided && !d.continuous)
            continue;
        for (double p : Probabilities)
            questions.push_back({tail, p});
    }
    return questions;
}

void Register(const std::vector<Distribution>& distributions) {
    for (const Distribution& d : distributions) {
        const std::vector<Question> questions = Questions(d);
        // The closure owns copies, so it does not depend on the caller's vector. One iteration
        // answers the whole list, which makes the time per iteration that of 30 or 20 inverses.
        benchmark::RegisterBenchmark(d.name.c_str(), [d, questions](benchmark::State& s) {
            for (auto _ : s)
                for (const Question& q : questions) {
                    core::CriticalValue v = d.inverse(q.tail, q.p);
                    benchmark::DoNotOptimize(v);
                }
            s.SetItemsProcessed(static_cast<int64_t>(s.iterations()) *
                                static_cast<int64_t>(questions.size()));
        })->UseRealTime();
    }
}

// The slowest single question, each timed as the fastest of a few hundred runs (the steadiest
// figure on a shared machine).
std::pair<double, std::string> Slowest(const Distribution& d) {
    double worst = 0;
    std::string which;
    for (const Question& q : Questions(d)) {
        // Larger than a real duration, so the first run replaces it.
        double best = 1e300;
        for (int run = 0; run < 300; ++run) {
            const auto start = std::chrono::steady_clock::now();
            core::CriticalValue v = d.inverse(q.tail, q.p);
            benchmark::DoNotOptimize(v);
            const std::chrono::duration<double, std::nano> took =
                std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        // With bests of 900, 1500 and 1200 ns the second question is returned; on a tie the
        // earlier one stays.
        if (best > worst) {
            worst = best;
            // std::to_string gives six decimals, just enough for the smallest level: 1e-6 in the
            // lower tail reads "< 0.000001", but 1e-7 would read as zero.
            which = std::string(q.tail == Tail::Lower   ? "<"
                                : q.tail == Tail::Upper ? ">"
                                                        : "2*") +
                    " " + std::to_string(q.p);
        }
    }
    return {worst, which};
}

} // namespace

int main(int argc, char** argv) {
    Arguments args(argc, argv, RepeatedRuns(10));
    if (!Initialize(args))
        return 1;
    const std::vector<Distribution> distributions = Distributions();
    Register(distributions);
    RunAll([&](const CollectingReporter& reporter) {
        std::printf("\nOne critical value: real time, median of the repetitions over the "
                    "questions, and the slowest question\n\n");
        std::printf("%-20s %10s %10s  %-12s %s\n", "distribution", "average", "slowest",
                    "(question)", "target");
        for (const Distribution& d : distributions) {
            const std::optional<Timing> t = reporter.Find(d.name);
            // Left out by a filter, or without one successful repetition: no row, and no time
            // spent in Slowest.
            if (!t || t->repetitions == 0)
                continue;
            // The median covers a whole pass over the list: 60000 ns for 30 questions is 2000 ns
            // each.
            const double average = t->medianNs / static_cast<double>(Questions(d).size());
            const auto [slowest, which] = Slowest(d);
            // The verdict goes by the slowest question, not the average. A miss is only printed;
            // the exit status stays 0.
            std::printf("%-20s %10s %10s  %-12s %s\n", d.name.c_str(), FormatNs(average).c_str(),
                        FormatNs(slowest).c_str(), which.c_str(),
                        !d.continuous                  ? "-"
                        : slowest <= ContinuousLimitNs ? "at most 20 µs: met"
                                                       : "at most 20 µs: MISSED");
        }
        std::printf("\n");
    });
    return 0;
}
