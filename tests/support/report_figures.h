// The report's figures without a window, for the tests and benchmarks of the critical values:
// the continuous ones from the numeric unit as the window calls it, and the binomial and Poisson
// bars walked as the window's drawing walks them:
// P(0) upward by the same steps, or, where P(0) is below the normal range, from the peak
// outward; Poisson up to its cut-off trunc(mu + 5 sqrt(mu)). Qt-free. The peak is taken from ln Γ
// here (the window builds it from a product), which changes the last digits of the bars and nothing
// the tests look at.
#pragma once

#include "core/inverse.h"
#include "stats/density.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace report {

inline constexpr double Infinity = std::numeric_limits<double>::infinity();

// The lower figure for a threshold as typed, and the field's range.
inline core::ContinuousFigures Normal(double mean, double sd) {
    return {[=](double x) { return NORMALP(x, mean, sd); }, -Infinity, Infinity, mean, sd};
}
inline core::ContinuousFigures Student(int df) {
    return {[=](double t) { return STUDENTP(t, df); }, -Infinity, Infinity, 0, 1};
}
// With "Corr.C." ticked: the threshold is a correlation, strictly between -1 and 1.
inline core::ContinuousFigures Correlation(int df) {
    return {[=](double r) { return STUDENTP(r * std::sqrt(double(df) / (1 - r * r)), df); },
            std::nextafter(-1.0, 0.0), std::nextafter(1.0, 0.0), 0, 0.25};
}
// Below 0 the figure is 0: no threshold there is ever the answer.
inline core::ContinuousFigures ChiSquare(int df) {
    return {[=](double x) { return x < 0 ? 0 : CHISQP(x, df); }, 0, Infinity, double(df),
            std::sqrt(2.0 * df)};
}
inline core::ContinuousFigures Fisher(int df1, int df2) {
    return {[=](double x) { return x < 0 ? 0 : FISHERP(x, df1, df2); }, 0, Infinity, 1, 1};
}

namespace detail {

// The walk's position: the value i and its probability. A walk from the peak keeps the bars
// below the peak m: below[j] is P(m - j), below[0] the peak.
struct WalkState {
    long long i = 0;
    long long top = 0;
    double prob = 0;
    std::vector<double> below;
    long long m = 0;
    bool ended = false;
};

template <class Up> core::BarSource Walk(std::shared_ptr<WalkState> s, Up up) {
    return [s, up](core::BarValue& bar) {
        if (s->ended)
            return false;
        bar = {s->i, s->prob};
        if (s->i >= s->top) {
            s->ended = true;
            return true;
        }
        const long long next = s->i + 1;
        if (!s->below.empty() && next <= s->m)
            s->prob = s->below[static_cast<size_t>(s->m - next)];
        else
            s->prob = up(s->prob, s->i);
        s->i = next;
        // Zero bars add nothing and draw nothing: the walk goes on to its last value at once.
        if (s->prob == 0)
            s->i = s->top;
        return true;
    };
}

// Fills `below` from the peak downward until a bar is 0; returns the lowest value reached.
template <class Down> long long ValuesBelow(WalkState& s, double peak, Down down) {
    s.below = {peak};
    for (long long i = s.m; i > 0; --i) {
        const double value = down(s.below.back(), i);
        if (value == 0)
            break;
        s.below.push_back(value);
    }
    return s.m - static_cast<long long>(s.below.size()) + 1;
}

} // namespace detail

// n trials of success probability p, 0 < p < 1. The walk ends at n.
inline core::BarSource BinomialWalk(int n, double p) {
    auto s = std::make_shared<detail::WalkState>();
    s->top = n;
    const auto up = [n, p](double prob, long long i) {
        return prob * p * static_cast<double>(n - i) / (1 - p) / static_cast<double>(i + 1);
    };
    const double start = std::pow(1 - p, static_cast<double>(n));
    if (start >= DBL_MIN) {
        s->prob = start;
        return detail::Walk(s, up);
    }
    s->m = static_cast<long long>(std::trunc(static_cast<long double>(n) * p));
    const double peak =
        std::exp(std::lgamma(n + 1.0) - std::lgamma(s->m + 1.0) - std::lgamma(n - s->m + 1.0) +
                 s->m * std::log(p) + (n - s->m) * std::log1p(-p));
    const auto down = [n, p](double prob, long long i) {
        return prob * (1 - p) * static_cast<double>(i) / p / static_cast<double>(n - i + 1);
    };
    s->i = detail::ValuesBelow(*s, peak, down);
    s->prob = s->below.back();
    return detail::Walk(s, up);
}

// Poisson with mean mu > 0. The walk ends at the cut-off trunc(mu + 5 sqrt(mu)).
inline core::BarSource PoissonWalk(double mu) {
    auto s = std::make_shared<detail::WalkState>();
    s->top = static_cast<long long>(std::trunc(mu + 5 * std::sqrt(mu)));
    const auto up = [mu](double prob, long long i) {
        return prob * mu / static_cast<double>(i + 1);
    };
    const double start = std::exp(-mu);
    if (start >= DBL_MIN) {
        s->prob = start;
        return detail::Walk(s, up);
    }
    s->m = static_cast<long long>(std::trunc(mu));
    const double peak = std::exp(s->m * std::log(mu) - mu - std::lgamma(s->m + 1.0));
    const auto down = [mu](double prob, long long i) { return prob * static_cast<double>(i) / mu; };
    s->i = detail::ValuesBelow(*s, peak, down);
    s->prob = s->below.back();
    return detail::Walk(s, up);
}

} // namespace report
