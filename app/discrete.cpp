#include "discrete.h"

#include "core/fpu.h"
#include "plot/plotcanvas.h"
#include "vcl/graphics.h"
#include "vcl/sysutils.h"

#include <cfloat>
#include <cmath>
#include <vector>

// All arithmetic runs in numeric steps (core::FpuStep) so that an overflow or a division by
// zero ends the command where it happens; the plot calls stay outside them, since they paint
// with Qt and check their own arithmetic. Counters are long long: n + 1 and n - m must not
// overflow an int for any n.

namespace {

void SetWindow(PlotCanvas& plot, long long top, double peak) {
    double xmax = 0, ymax = 0;
    core::FpuStep([&] {
        xmax = static_cast<double>(top) + 0.05;
        ymax = 3.8 * peak;
    });
    plot.SetWorld(-0.05, 0, xmax, ymax);
    plot.SetPenColor(vcl::clBlack);
}

void NoBars(Calculation& calc, double lower, double upper) {
    calc.PLower = lower;
    calc.PMiddle = 0;
    calc.PUpper = upper;
}

void Bar(PlotCanvas& plot, long long i, double prob, bool red) {
    if (red)
        plot.SetPenColor(vcl::clRed);
    plot.Line(static_cast<double>(i), 0, static_cast<double>(i), prob);
    if (red)
        plot.SetPenColor(vcl::clBlack);
}

// Every probability from `first` to `top` is `nan`. NaN stays NaN through any step, so the
// figures follow in closed form, and the bars need drawing only once per pixel column: the
// bars of one column are the same line, so the last of them (red if it is k) leaves the same
// picture as all of them. A huge n would otherwise keep the command drawing for hours.
void NanBars(PlotCanvas& plot, Calculation& calc, int k, long long first, long long top, double nan,
             double& sum) {
    core::FpuStep([&] {
        if (first < k)
            sum = sum + nan;
    });
    if (first <= k && k <= top)
        calc.PMiddle = nan;
    for (long long start = first; start <= top;) {
        long long last = start;
        // The column of a bar moves monotonically with i, so each column's bars form one run.
        core::FpuStep([&] {
            const int column = plot.PixelX(static_cast<double>(start));
            long long lo = start, hi = top;
            while (lo < hi) {
                const long long mid = lo + (hi - lo + 1) / 2;
                if (plot.PixelX(static_cast<double>(mid)) == column)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            last = lo;
        });
        Bar(plot, last, nan, last == k);
        start = last + 1;
    }
}

// Draws the bars first ... top, the one at k in red, and fills the three figures. prob is the
// probability of `first`; every value below `first` is 0. next(prob, i) gives the probability
// of i + 1 (bare arithmetic, run inside a numeric step). zeroStays: a probability of exactly 0
// gives 0 again at every later step.
template <class Next>
void BarLoop(PlotCanvas& plot, Calculation& calc, int k, long long first, long long top,
             double prob, Next next, bool zeroStays) {
    double sum = 0;
    calc.PMiddle = 0;
    for (long long i = first; i <= top; ++i) {
        Bar(plot, i, prob, i == k);
        if (i == k)
            calc.PMiddle = prob;
        core::FpuStep([&] {
            if (i < k)
                sum = sum + prob;
            prob = next(prob, i);
        });
        if (i == top)
            break;
        // The rest are zero bars, which draw nothing and add nothing (and P(k) is 0 if k is
        // among them): stopping keeps the figures and the picture, and spares a huge n.
        if (prob == 0 && zeroStays)
            break;
        if (std::isnan(prob)) {
            NanBars(plot, calc, k, i + 1, top, prob, sum);
            break;
        }
    }
    calc.PLower = sum;
    core::FpuStep([&] { calc.PUpper = (1 - calc.PLower) - calc.PMiddle; });
}

// P(m), P(m - 1), ... down to the last nonzero one, each from the one above by `down`.
// Walking down from the peak avoids the underflow of a walk up from P(0) when P(0) is below
// the normal range: a zero start loses the distribution, a subnormal one loses digits.
template <class Down> std::vector<double> ValuesBelow(long long m, double peak, Down down) {
    std::vector<double> values{peak};
    for (long long i = m; i > 0; --i) {
        double value = 0;
        core::FpuStep([&] { value = down(values.back(), i); });
        // Once a probability is 0, every one below it is too.
        if (value == 0)
            break;
        values.push_back(value);
    }
    return values;
}

// The bars first ... top when P(0) is too small to start from: the values below m come from
// the peak downward by `down`, those from m on upward by `up`.
template <class Down, class Up>
void BarsFromPeak(PlotCanvas& plot, Calculation& calc, int k, long long m, long long top,
                  double peak, Down down, Up up, bool zeroStays) {
    const std::vector<double> below = ValuesBelow(m, peak, down);
    const long long first = m - static_cast<long long>(below.size()) + 1;
    const auto next = [&below, m, &up](double prob, long long i) {
        return i < m ? below[static_cast<size_t>(m - i - 1)] : up(prob, i);
    };
    BarLoop(plot, calc, k, first, top, below.back(), next, zeroStays);
}

} // namespace

void BinomialBars(PlotCanvas& plot, int n, double p, int k, Calculation& calc) {
    int m = 0;
    double coef = 1;
    double peak = 0;
    const long long nn = n;
    core::FpuStep([&] {
        // trunc(n p) is taken from the extended-precision product, before any rounding to a
        // double: n = 10, p = 0.3 gives 2, not 3. Bounded first so that the conversion to
        // double cannot overflow; Trunc clamps to the int range anyway.
        long double whole = std::trunc(static_cast<long double>(n) * p);
        if (whole > 4294967296.0L)
            whole = 4294967296.0L;
        else if (whole < -4294967296.0L)
            whole = -4294967296.0L;
        m = vcl::Trunc(static_cast<double>(whole));
    });

    const long long mm = m;
    if (nn >= 0 && mm > nn) {
        // The factor n - i reaches 0 at i = n, and no factor before it exceeds 1: the
        // coefficient is exactly 0, without walking through up to two billion steps.
        coef = 0;
    } else {
        // C(n, m) = C(n, n - m): build it from the shorter side, or p close to 1 with a huge
        // n would take billions of steps.
        const long long r = (nn - mm >= 0 && nn - mm < mm) ? nn - mm : mm;
        core::FpuStep([&] {
            for (long long i = 0; i < r; ++i) {
                // The product is formed in extended precision before the division; storing
                // the quotient as a double is where it overflows. Up to a billion steps
                // remain after that: stop there.
                const long double product =
                    static_cast<long double>(coef) * static_cast<long double>(nn - i);
                coef = static_cast<double>(product / static_cast<long double>(r - i));
                if (coef == 0 || core::FpuFaultPending())
                    break; // 0 stays 0
            }
        });
    }
    core::FpuStep([&] {
        peak = (std::pow(p, static_cast<double>(m)) * coef) *
               std::pow(1 - p, static_cast<double>(nn - mm));
    });

    SetWindow(plot, nn, peak);
    if (k < 0) {
        NoBars(calc, 0, 1);
        return;
    }
    if (k > n) {
        NoBars(calc, 1, 0);
        return;
    }

    double start = 0;
    core::FpuStep([&] { start = std::pow(1 - p, static_cast<double>(n)); });
    const auto up = [nn, p](double prob, long long i) {
        return prob * p * static_cast<double>(nn - i) / (1 - p) / static_cast<double>(i + 1);
    };
    // From a finite factor, 0 gives 0 again; with p = 1 the step is 0 / 0.
    const bool zeroStays = p != 1;

    if (start < DBL_MIN && p > 0 && p < 1) {
        // (1 - p)^n underflowed: start from the peak (m lies in 0 ... n here) and walk
        // outward instead.
        const auto down = [nn, p](double prob, long long i) {
            return prob * (1 - p) * static_cast<double>(i) / p / static_cast<double>(nn - i + 1);
        };
        BarsFromPeak(plot, calc, k, mm, nn, peak, down, up, zeroStays);
        return;
    }
    BarLoop(plot, calc, k, 0, nn, start, up, zeroStays);
}

void PoissonBars(PlotCanvas& plot, double mu, int k, Calculation& calc) {
    int m = 0;
    double raw = 1;
    double peak = 0;
    double start = 0;
    int b = 0;
    core::FpuStep([&] {
        m = vcl::Trunc(mu);
        // m may be two billion; once raw overflows, the rest would only keep the command busy.
        for (long long j = 0; j < m && !core::FpuFaultPending(); ++j)
            raw = raw * mu / static_cast<double>(m - j);
        start = std::exp(-mu);
        peak = start * raw;
    });
    // e^-mu below the normal range would carry its lost digits, or its zero, into every
    // figure: take P(m) in two halves instead and walk outward from there.
    const bool fromPeak = mu > 0 && start < DBL_MIN;
    core::FpuStep([&] {
        if (fromPeak) {
            const double half = std::exp(-mu / 2);
            peak = (raw * half) * half;
        }
        b = vcl::Trunc(mu + 5 * std::sqrt(mu));
    });

    SetWindow(plot, b, peak);
    if (k < 0) {
        NoBars(calc, 0, 1);
        return;
    }
    calc.PMiddle = 0;
    const auto up = [mu](double prob, long long i) {
        return prob * mu / static_cast<double>(i + 1);
    };
    if (fromPeak) {
        const auto down = [mu](double prob, long long i) {
            return prob * static_cast<double>(i) / mu;
        };
        BarsFromPeak(plot, calc, k, m, b, peak, down, up, true);
        return;
    }
    BarLoop(plot, calc, k, 0, b, start, up, true);
}
