// The report's figures without a window, for the tests and benchmarks of the critical values:
// the calculation core's own, as the window's command reaches them.
#pragma once

#include "core/calculation.h"

namespace report {

inline core::Input Parameters(double a, double b = 0, bool correlation = false) {
    core::Input in;
    in.parameters = {a, b};
    in.correlation = correlation;
    return in;
}

// The lower figure for a threshold as typed, and the field's range.
inline core::ContinuousFigures Normal(double mean, double sd) {
    return core::FiguresOf(core::DistributionNamed("normal"), Parameters(mean, sd));
}
inline core::ContinuousFigures Student(int df) {
    return core::FiguresOf(core::DistributionNamed("t"), Parameters(df));
}
// With "Corr.C." ticked: the threshold is a correlation, strictly between -1 and 1.
inline core::ContinuousFigures Correlation(int df) {
    return core::FiguresOf(core::DistributionNamed("t"), Parameters(df, 0, true));
}
inline core::ContinuousFigures ChiSquare(int df) {
    return core::FiguresOf(core::DistributionNamed("chi-square"), Parameters(df));
}
inline core::ContinuousFigures Fisher(int df1, int df2) {
    return core::FiguresOf(core::DistributionNamed("F"), Parameters(df1, df2));
}

// The bars as the report walks them: the binomial up to n, Poisson up to its cut-off
// trunc(mu + 5 sqrt(mu)).
inline core::BarSource BinomialWalk(int n, double p) {
    return core::BarsOf(core::DistributionNamed("binomial"), Parameters(n, p));
}
inline core::BarSource PoissonWalk(double mu) {
    return core::BarsOf(core::DistributionNamed("Poisson"), Parameters(mu));
}

} // namespace report
