// From a probability back to the threshold: the critical value for one of the report's figures.
// Works on the report's own figures, handed in as functions, so that the report at the threshold
// found gives the asked probability back as far as the figures can; knows nothing of windows or
// of which distribution it is.
#pragma once

#include "fixedtext.h"

#include <functional>
#include <limits>
#include <string>

namespace core {

// Which of the report's figures the probability is for: " <:", " 2*:" or " >:".
enum class Tail { Lower, TwoSided, Upper };

enum class Outcome {
    // The report at the threshold shows the asked probability to its five decimals.
    Exact,
    // Continuous only: the figure jumps over the asked value between two neighbouring doubles
    // (it is not continuous there at the report's precision); the threshold is the nearest.
    Nearest,
    // No threshold gives the figure; see each function for when.
    Unreachable,
};

struct CriticalValue {
    Outcome outcome = Outcome::Unreachable;
    // The threshold as the field will hold it: the value of its text with `decimals` decimals,
    // read back. A discrete threshold is a whole number written with no decimals.
    double threshold = 0;
    int decimals = 0;
    // The report's figure (the asked tail) at that threshold.
    double figure = std::numeric_limits<double>::quiet_NaN();
};

// A continuous distribution as the report sees it.
struct ContinuousFigures {
    // The report's lower figure for a threshold as typed; nondecreasing. (With the correlation
    // ticked for t, the threshold is r and the function converts it to t itself.)
    std::function<double(double)> lower;
    // The thresholds the field takes, both included; either may be infinite.
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    // Where the search starts, and its first step: the centre and spread of the distribution
    // (the mean and standard deviation, say). Only the speed of the search depends on them.
    double centre = 0;
    double scale = 1;
};

// The threshold whose report figure for `tail` is p, 0 < p < 1: " <:" is lower(x), " >:" is
// 1 - lower(x), " 2*:" is twice the smaller of the two, and for it the threshold is the one above
// the median (the usual upper critical value). Written with five decimals, the report's own, and
// with more only where five would not give p back through the report's rounding. Unreachable
// when p lies beyond what the figure attains within [low, high] and the figure at that end does
// not show p's five decimals either (a flat figure, say; a correlation's ">" figure of 1e-12 for
// df 1 is reached, since the last r below 1 shows 0.00000 too), or the figure is not a number.
CriticalValue ContinuousCritical(const ContinuousFigures& figures, Tail tail, double p);

// One probability bar of a discrete distribution.
struct BarValue {
    long long value = 0;
    double probability = 0;
};

// Yields the bars of the report's walk one at a time in increasing value (returns false when
// there are no more). Values it leaves out are bars of probability 0; it must end with the last
// value the report's walk covers, even where that bar is 0.
using BarSource = std::function<bool(BarValue&)>;

// What the report shows for a threshold above the last bar.
enum class AboveLastBar {
    // Nothing lies there: lower figure 1, upper 0 (the binomial above n).
    Nothing,
    // The walk stopped at a cut-off and the rest of the distribution lies there: lower figure
    // the sum of all bars, upper its complement (Poisson beyond its cut-off).
    Remainder,
};

// The conservative critical value of a discrete distribution, found in one pass of the walk and
// with the report's own sums: PLower(k) is the sum of the bars below k, added in increasing value,
// PMiddle(k) the bar at k, PUpper(k) = (1 - PLower(k)) - PMiddle(k).
//   ">": the smallest k with PUpper(k) <= p;  "<": the largest k with PLower(k) <= p.
// The report at k then shows the actual tail, at most p. Unreachable:
//   "<": p below the probability of the lowest value (the critical region {X < k} would hold no
//        probability), or p at or above the sum of all bars before a cut-off (every k beyond it
//        shows the same figure: there is no largest);
//   ">": p below the probability of the highest value (the region {X > k} would be empty), or
//        below the upper figure beyond the cut-off (the report can show nothing smaller);
//   "2*": always, the discrete report has no such figure;
//   and wherever a figure is not a number.
CriticalValue DiscreteCritical(const BarSource& walk, AboveLastBar above, Tail tail, double p);

} // namespace core
