// The four distribution functions over the fixed grid, side by side with Boost.Math's cdf
// (its default policy, and with double promotion off) and with R's standalone math library.
// A summary of times per point and the ratios follows the benchmark output.
#include "grid.h"
#include "stats/density.h"
#include "summary.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#define MATHLIB_STANDALONE
#include <Rmath.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace bench;
namespace bm = boost::math;
// Boost computes double functions in long double unless told otherwise.
using DoublePolicy = bm::policies::policy<bm::policies::promote_double<false>>;

// One row per distribution function. The four members are plain function pointers, which
// captureless lambdas convert to, so all the implementations are timed through the same kind of
// indirect call.
struct Function {
    const char* name;
    // Size of the row's grid: indexes passed to the evaluators stay below it, and PrintSummary
    // divides a pass over the grid by it.
    size_t points;
    // One evaluation per implementation at grid point i.
    double (*ours)(size_t i);
    double (*boost)(size_t i);
    double (*boostDouble)(size_t i);
    double (*r)(size_t i);
};

// Each row lists its evaluators in the order of the struct's members. Each one looks up its grid
// point itself, so that lookup is part of the time measured for all four alike.
const Function Functions[] = {
    {"NORMALP", NormalGrid().size(),
     [](size_t i) {
         const NormalPoint& p = NormalGrid()[i];
         return NORMALP(p.x, p.mean, p.sd);
     },
     [](size_t i) {
         const NormalPoint& p = NormalGrid()[i];
         // The distribution object is built anew for each point, since the parameters change from
         // point to point; its construction therefore counts in Boost's time.
         return bm::cdf(bm::normal_distribution<double>(p.mean, p.sd), p.x);
     },
     [](size_t i) {
         const NormalPoint& p = NormalGrid()[i];
         return bm::cdf(bm::normal_distribution<double, DoublePolicy>(p.mean, p.sd), p.x);
     },
     [](size_t i) {
         const NormalPoint& p = NormalGrid()[i];
         // The trailing 1, 0 ask for the lower tail and for the probability itself rather than its
         // logarithm, which makes the result comparable with bm::cdf. The other R calls below do
         // the same.
         return pnorm(p.x, p.mean, p.sd, 1, 0);
     }},
    {"STUDENTP", StudentGrid().size(),
     [](size_t i) {
         const StudentPoint& p = StudentGrid()[i];
         return STUDENTP(p.t, p.df);
     },
     [](size_t i) {
         const StudentPoint& p = StudentGrid()[i];
         return bm::cdf(bm::students_t_distribution<double>(p.df), p.t);
     },
     [](size_t i) {
         const StudentPoint& p = StudentGrid()[i];
         return bm::cdf(bm::students_t_distribution<double, DoublePolicy>(p.df), p.t);
     },
     [](size_t i) {
         const StudentPoint& p = StudentGrid()[i];
         return pt(p.t, p.df, 1, 0);
     }},
    {"CHISQP", ChiSquareGrid().size(),
     [](size_t i) {
         const ChiSquarePoint& p = ChiSquareGrid()[i];
         return CHISQP(p.x, p.df);
     },
     [](size_t i) {
         const ChiSquarePoint& p = ChiSquareGrid()[i];
         return bm::cdf(bm::chi_squared_distribution<double>(p.df), p.x);
     },
     [](size_t i) {
         const ChiSquarePoint& p = ChiSquareGrid()[i];
         return bm::cdf(bm::chi_squared_distribution<double, DoublePolicy>(p.df), p.x);
     },
     [](size_t i) {
         const ChiSquarePoint& p = ChiSquareGrid()[i];
         return pchisq(p.x, p.df, 1, 0);
     }},
    {"FISHERP", FisherGrid().size(),
     [](size_t i) {
         const FisherPoint& p = FisherGrid()[i];
         return FISHERP(p.x, p.df1, p.df2);
     },
     [](size_t i) {
         const FisherPoint& p = FisherGrid()[i];
         return bm::cdf(bm::fisher_f_distribution<double>(p.df1, p.df2), p.x);
     },
     [](size_t i) {
         const FisherPoint& p = FisherGrid()[i];
         return bm::cdf(bm::fisher_f_distribution<double, DoublePolicy>(p.df1, p.df2), p.x);
     },
     [](size_t i) {
         const FisherPoint& p = FisherGrid()[i];
         return pf(p.x, p.df1, p.df2, 1, 0);
     }},
};

// Indexed by the same number as the cases of Pick, so the two orders must change together.
const char* const Implementations[] = {"ours", "boost", "boost_double", "R"};

double (*Pick(const Function& f, int implementation))(size_t) {
    switch (implementation) {
    case 0:
        return f.ours;
    case 1:
        return f.boost;
    case 2:
        return f.boostDouble;
    default:
        return f.r;
    }
}

// The key that links a registered benchmark to its timing in the summary, for example
// "NORMALP/boost_double" for implementation 2.
std::string Name(const Function& f, int implementation) {
    return std::string(f.name) + "/" + Implementations[implementation];
}

void Register() {
    for (const Function& f : Functions) {
        for (int impl = 0; impl < 4; ++impl) {
            // Chosen before the timed loop, so the switch in Pick costs nothing there. The lambda
            // copies the pointer and the count, because these locals are gone by the time the
            // benchmark runs.
            auto eval = Pick(f, impl);
            const size_t points = f.points;
            benchmark::RegisterBenchmark(Name(f, impl).c_str(), [eval,
                                                                 points](benchmark::State& s) {
                // One iteration is a pass over the whole grid, not a single evaluation.
                for (auto _ : s) {
                    for (size_t i = 0; i < points; ++i) {
                        double y = eval(i);
                        // Without this the compiler could discard results nobody reads, and the
                        // work with them.
                        benchmark::DoNotOptimize(y);
                    }
                }
                // Counts evaluations instead of passes: 100 iterations over 50 points give 5000
                // items.
                s.SetItemsProcessed(static_cast<int64_t>(s.iterations()) *
                                    static_cast<int64_t>(points));
            })->UseRealTime();
        }
    }
}

// The largest difference from R over the grid: all three compute the same probabilities.
double MaxDifference(const Function& f, double (*eval)(size_t)) {
    // The difference is absolute, so a deviation in a very small tail probability adds little even
    // where it is relatively large.
    double worst = 0;
    for (size_t i = 0; i < f.points; ++i)
        worst = std::max(worst, std::fabs(eval(i) - f.r(i)));
    return worst;
}

void PrintSummary(const CollectingReporter& reporter) {
    std::printf("\nDistribution functions over the grid: real time per point, median of the "
                "repetitions\n(Boost = Boost.Math's cdf with its default policy; Boost/dbl = "
                "double promotion off; R = libRmath)\n\n");
    std::printf("%-9s %6s %10s %10s %10s %10s %11s %9s %13s  %s\n", "function", "points", "ours",
                "Boost", "Boost/dbl", "R", "ours/Boost", "ours/R", "max|ours-R|", "targets");
    for (const Function& f : Functions) {
        std::optional<Timing> t[4];
        bool complete = true;
        for (int impl = 0; impl < 4; ++impl) {
            t[impl] = reporter.Find(Name(f, impl));
            // The test of the optional comes before the access through it, so a benchmark without
            // a timing only marks the row incomplete.
            complete = complete && t[impl] && t[impl]->repetitions > 0;
        }
        if (!complete)
            continue;
        // A median covers one pass, so 50000 ns over 1000 points become 50 ns per point.
        const double n = static_cast<double>(f.points);
        const double ours = t[0]->medianNs / n, boost = t[1]->medianNs / n;
        const double boostDouble = t[2]->medianNs / n, r = t[3]->medianNs / n;
        // Below 1 means less time than the other library; 0.8 is a fifth less. Boost is taken with
        // its default policy here, not with promotion off.
        const double vsBoost = ours / boost, vsR = ours / r;
        char diff[32];
        std::snprintf(diff, sizeof diff, "%.1e", MaxDifference(f, f.ours));
        std::printf("%-9s %6zu %10s %10s %10s %10s %11.2f %9.2f %13s  %s, %s\n", f.name, f.points,
                    FormatNs(ours).c_str(), FormatNs(boost).c_str(), FormatNs(boostDouble).c_str(),
                    FormatNs(r).c_str(), vsBoost, vsR, diff,
                    vsBoost < 1 ? "faster than Boost: met" : "faster than Boost: MISSED",
                    vsR <= 1.5 ? "within 1.5x of R: met" : "within 1.5x of R: MISSED");
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    Arguments args(argc, argv, RepeatedRuns(10));
    if (!Initialize(args))
        return 1;
    Register();
    RunAll(PrintSummary);
    return 0;
}
