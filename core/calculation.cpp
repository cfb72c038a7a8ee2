#include "calculation.h"

#include "fpu.h"
#include "stats/density.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace core {

namespace {

// ---- The four curves ----------------------------------------------------------------------

int IntParameter(const Result& r, int i) {
    return static_cast<int>(r.input.parameters[static_cast<size_t>(i)]);
}

void SetCurve(Result& r, double xmin, double ymax, double from, double to,
              double (*density)(double), bool zeroLine, double lineHeight, double markerHeight) {
    r.world = {xmin, 0, to, ymax};
    r.curve = {density, from, to, zeroLine, lineHeight, markerHeight};
}

void BeginNormal(Result& r) {
    const double mean = r.input.parameters[0];
    const double sd = r.input.parameters[1];
    double xmin = 0, xmax = 0, ymax = 0;
    FpuStep([&] {
        r.figures.lower = NORMALP(r.threshold, mean, sd);
        r.figures.upper = 1 - r.figures.lower;
        SETNORMAL(mean, sd);
        xmin = mean - 3 * sd;
        xmax = mean + 3 * sd;
        ymax = 2.5 / sd;
    });
    SetCurve(r, xmin, ymax, xmin, xmax, NORMALDENS, xmin < 0 && xmax > 0, 0.1, 0.5);
}

void BeginStudent(Result& r) {
    const int df = IntParameter(r, 0);
    if (r.input.correlation) {
        const double c = r.input.threshold;
        r.threshold = FpuValue([&] { return c * std::sqrt(double(df) / (1 - c * c)); });
    }
    FpuStep([&] {
        r.figures.lower = STUDENTP(r.threshold, df);
        r.figures.upper = 1 - r.figures.lower;
        SETSTUDENT(df);
    });
    SetCurve(r, -3, 2.5, -3, 3, STUDENTDENS, true, 0.1, 0.5);
}

void BeginChiSquare(Result& r) {
    const int df = IntParameter(r, 0);
    FpuStep([&] {
        r.figures.lower = r.threshold < 0 ? 0 : CHISQP(r.threshold, df);
        r.figures.upper = 1 - r.figures.lower;
        SETCHISQ(df);
    });
}

// The chi-square window follows the density's height at df, which can overflow once the strip
// is already cleared.
std::unique_ptr<BarWalk> CompleteChiSquare(Result& r) {
    const int df = IntParameter(r, 0);
    FpuStep([&] {
        const double s = 3 * std::sqrt(2 * double(df));
        double a = df - s;
        if (a < 0.01)
            a = 0.01;
        const double b = df + s;
        double h = 0.5;
        if (df > 2)
            h = 1.05 * CHISQDENS(df);
        SetCurve(r, a - 0.05, 12 * h, a, b, CHISQDENS, a < 0.05, 2.2 * h, 3 * h);
    });
    return nullptr;
}

void BeginFisher(Result& r) {
    const int df1 = IntParameter(r, 0);
    const int df2 = IntParameter(r, 1);
    FpuStep([&] {
        r.figures.lower = r.threshold < 0 ? 0 : FISHERP(r.threshold, df1, df2);
        r.figures.upper = 1 - r.figures.lower;
        SETFISHER(df1, df2);
    });
    SetCurve(r, -0.05, 4, df1 <= 1 ? 0.05 : 0, 3, FISHERDENS, true, 1, 1.2);
}

std::unique_ptr<BarWalk> NothingMore(Result&) {
    return nullptr;
}

// ---- The bars -----------------------------------------------------------------------------
//
// Counters are long long: n + 1 and n - m must not overflow an int for any n.

// No bar is drawn; the figures are fixed.
class NoBars : public BarWalk {
public:
    NoBars(int k, double lower, double upper) : BarWalk(k, {lower, 0, upper, false}) {}
    bool Next(Bar&) override { return false; }
};

// The walk over first ... top: each bar's probability comes from the one before by Up (from
// P(0)), or, when P(0) is too small to start from, the values below m come from the peak
// downward by Down and those from m on upward by Up. zeroStays: a probability of exactly 0
// gives 0 again at every later step, so the walk may stop at the first one.
template <class Law> class Walk : public BarWalk {
public:
    Walk(int k, long long top, Law law) : BarWalk(k, {0, 0, 0, false}), top_(top), law_(law) {}

    bool Next(Bar& bar) override {
        switch (state_) {
        case State::Done:
            return false;
        case State::Fresh:
            Start();
            state_ = State::Walking;
            break;
        case State::NanRun:
            return Finish();
        case State::Walking: {
            const long long i = i_;
            FpuStep([&] {
                if (i < k_)
                    sum_ = sum_ + prob_;
                prob_ = Step(prob_, i);
            });
            // The rest are zero bars, which draw nothing and add nothing (and P(k) is 0 if k is
            // among them): stopping keeps the figures and the picture, and spares a huge n.
            if (i == top_ || (prob_ == 0 && law_.ZeroStays()))
                return Finish();
            if (std::isnan(prob_)) {
                // NaN stays NaN through any step: the figures follow in closed form, and the
                // drawing may draw the run once per pixel column.
                const double nan = prob_;
                FpuStep([&] {
                    if (i + 1 < k_)
                        sum_ = sum_ + nan;
                });
                if (i + 1 <= k_ && k_ <= top_)
                    figures_.middle = nan;
                bar = {i + 1, top_, nan};
                state_ = State::NanRun;
                return true;
            }
            i_ = i + 1;
            break;
        }
        }
        if (i_ == k_)
            figures_.middle = prob_;
        bar = {i_, i_, prob_};
        return true;
    }

private:
    enum class State { Fresh, Walking, NanRun, Done };

    void Start() {
        if (!law_.FromPeak()) {
            i_ = 0;
            prob_ = law_.First();
            return;
        }
        // P(m), P(m - 1), ... down to the last nonzero one. Walking down from the peak avoids
        // the underflow of a walk up from P(0) below the normal range: a zero start loses the
        // distribution, a subnormal one loses digits.
        const long long m = law_.Mode();
        below_.push_back(law_.Peak());
        for (long long i = m; i > 0; --i) {
            const double value = FpuValue([&] { return law_.Down(below_.back(), i); });
            if (value == 0)
                break; // every one below it is 0 too
            below_.push_back(value);
        }
        i_ = m - static_cast<long long>(below_.size()) + 1;
        prob_ = below_.back();
    }

    double Step(double prob, long long i) const {
        const long long m = law_.Mode();
        if (!below_.empty() && i < m)
            return below_[static_cast<size_t>(m - i - 1)];
        return law_.Up(prob, i);
    }

    bool Finish() {
        figures_.lower = sum_;
        figures_.upper = FpuValue([&] { return (1 - figures_.lower) - figures_.middle; });
        state_ = State::Done;
        return false;
    }

    long long top_;
    Law law_;
    State state_ = State::Fresh;
    long long i_ = 0;
    double prob_ = 0;
    double sum_ = 0;
    std::vector<double> below_; // P(m), P(m - 1), ... when walking from the peak
};

struct BinomialLaw {
    long long n;
    double p;
    long long m;
    double peak;
    bool fromPeak = false;

    // P(0), which also decides whether the walk starts there or at the peak.
    double First() const { return start; }
    bool FromPeak() {
        start = FpuValue([&] { return std::pow(1 - p, static_cast<double>(n)); });
        fromPeak = start < DBL_MIN && p > 0 && p < 1;
        return fromPeak;
    }
    long long Mode() const { return m; }
    double Peak() const { return peak; }
    bool ZeroStays() const { return p != 1; } // with p = 1 the step is 0 / 0
    double Up(double prob, long long i) const {
        return prob * p * static_cast<double>(n - i) / (1 - p) / static_cast<double>(i + 1);
    }
    double Down(double prob, long long i) const {
        return prob * (1 - p) * static_cast<double>(i) / p / static_cast<double>(n - i + 1);
    }
    double start = 0;
};

struct PoissonLaw {
    double mu;
    long long m;
    double peak;
    double start;
    bool fromPeak;

    double First() const { return start; }
    bool FromPeak() const { return fromPeak; }
    long long Mode() const { return m; }
    double Peak() const { return peak; }
    static bool ZeroStays() { return true; }
    double Up(double prob, long long i) const { return prob * mu / static_cast<double>(i + 1); }
    double Down(double prob, long long i) const { return prob * static_cast<double>(i) / mu; }
};

void SetBarWindow(Result& r, long long top, double peak) {
    r.world.xmin = -0.05;
    r.world.ymin = 0;
    FpuStep([&] {
        r.world.xmax = static_cast<double>(top) + 0.05;
        r.world.ymax = 3.8 * peak;
    });
}

void BeginBars(Result& r) {
    r.figures.twoSided = false;
}

std::unique_ptr<BarWalk> CompleteBinomial(Result& r) {
    const int n = IntParameter(r, 0);
    const double p = r.input.parameters[1];
    const int k = Trunc(r.threshold);
    const long long nn = n;
    const int m = FpuValue([&] {
        // trunc(n p) is taken from the extended-precision product, before any rounding to a
        // double: n = 10, p = 0.3 gives 2, not 3. Bounded first so that the conversion to
        // double cannot overflow; Trunc clamps to the int range anyway.
        long double whole = std::trunc(static_cast<long double>(n) * p);
        if (whole > 4294967296.0L)
            whole = 4294967296.0L;
        else if (whole < -4294967296.0L)
            whole = -4294967296.0L;
        return Trunc(static_cast<double>(whole));
    });
    const long long mm = m;
    double coef = 1;
    if (nn >= 0 && mm > nn) {
        // The factor n - i reaches 0 at i = n, and no factor before it exceeds 1: the
        // coefficient is exactly 0, without walking through up to two billion steps.
        coef = 0;
    } else {
        // C(n, m) = C(n, n - m): build it from the shorter side, or p close to 1 with a huge
        // n would take billions of steps.
        const long long r = (nn - mm >= 0 && nn - mm < mm) ? nn - mm : mm;
        FpuStep([&] {
            for (long long i = 0; i < r; ++i) {
                // The product is formed in extended precision before the division; storing
                // the quotient as a double is where it overflows. Up to a billion steps
                // remain after that: stop there.
                const long double product =
                    static_cast<long double>(coef) * static_cast<long double>(nn - i);
                coef = static_cast<double>(product / static_cast<long double>(r - i));
                if (coef == 0 || FpuFaultPending())
                    break; // 0 stays 0
            }
        });
    }
    const double peak = FpuValue([&] {
        return (std::pow(p, static_cast<double>(m)) * coef) *
               std::pow(1 - p, static_cast<double>(nn - mm));
    });
    SetBarWindow(r, nn, peak);
    if (k < 0)
        return std::make_unique<NoBars>(k, 0, 1);
    if (k > n)
        return std::make_unique<NoBars>(k, 1, 0);
    // P(0) is computed when the walk starts, after the drawing has taken its window.
    return std::make_unique<Walk<BinomialLaw>>(k, nn, BinomialLaw{nn, p, mm, peak});
}

std::unique_ptr<BarWalk> CompletePoisson(Result& r) {
    const double mu = r.input.parameters[0];
    const int k = Trunc(r.threshold);
    int m = 0;
    double raw = 1, peak = 0, start = 0;
    FpuStep([&] {
        m = Trunc(mu);
        // m may be two billion; once raw overflows, the rest would only keep the command busy.
        for (long long j = 0; j < m && !FpuFaultPending(); ++j)
            raw = raw * mu / static_cast<double>(m - j);
        start = std::exp(-mu);
        peak = start * raw;
    });
    // e^-mu below the normal range would carry its lost digits, or its zero, into every
    // figure: take P(m) in two halves instead and walk outward from there.
    const bool fromPeak = mu > 0 && start < DBL_MIN;
    int b = 0;
    FpuStep([&] {
        if (fromPeak) {
            const double half = std::exp(-mu / 2);
            peak = (raw * half) * half;
        }
        b = Trunc(mu + 5 * std::sqrt(mu));
    });
    SetBarWindow(r, b, peak);
    if (k < 0)
        return std::make_unique<NoBars>(k, 0, 1);
    return std::make_unique<Walk<PoissonLaw>>(k, b, PoissonLaw{mu, m, peak, start, fromPeak});
}

} // namespace

// clang-format off
const std::array<Distribution, DistributionCount> Distributions = {{
    {"normal", "Normalfordeling, middelværdi %1, spredning %2",
     2, {{{"Normal my", false}, {"Normal sd", false}}},
     Shape::Curve, false, BeginNormal, NothingMore},
    {"t", "t-fordeling, %1 frihedsgrader",
     1, {{{"t-fordeling df", true}, {}}},
     Shape::Curve, true, BeginStudent, NothingMore},
    {"chi-square", "Chi-i-anden-fordeling, %1 frihedsgrader",
     1, {{{"Chi-i-anden df", true}, {}}},
     Shape::Curve, false, BeginChiSquare, CompleteChiSquare},
    {"F", "F-fordeling, %1 og %2 frihedsgrader",
     2, {{{"F-fordeling df1", true}, {"F-fordeling df2", true}}},
     Shape::Curve, false, BeginFisher, NothingMore},
    {"binomial", "Binomialfordeling, n %1, p %2",
     2, {{{"Binomialfordeling n", true}, {"Binomialfordeling p", false}}},
     Shape::Bars, false, BeginBars, CompleteBinomial},
    {"Poisson", "Poissonfordeling, middelværdi %1",
     1, {{{"Poisson fordeling my", false}, {}}},
     Shape::Bars, false, BeginBars, CompletePoisson},
}};
// clang-format on

const Distribution& DistributionNamed(const char* key) {
    for (const Distribution& d : Distributions)
        if (std::strcmp(d.key, key) == 0)
            return d;
    std::fprintf(stderr, "no distribution named %s\n", key);
    std::abort();
}

bool ThresholdAccepted(const Distribution& distribution, const Input& input) {
    if (!distribution.correlation || !input.correlation)
        return true;
    const double r = input.threshold;
    return !(r <= -1 || r >= 1);
}

Result Begin(const Distribution& distribution, const Input& input) {
    Result r;
    r.distribution = &distribution;
    r.input = input;
    r.input.correlation = distribution.correlation && input.correlation;
    r.threshold = input.threshold;
    distribution.begin(r);
    if (r.figures.twoSided) {
        r.figures.middle = FpuValue([&] {
            const double smaller =
                r.figures.lower >= r.figures.upper ? r.figures.upper : r.figures.lower;
            return 2 * smaller;
        });
    }
    return r;
}

std::unique_ptr<BarWalk> Complete(Result& result) {
    return result.distribution->complete(result);
}

Result Calculate(const Distribution& distribution, const Input& input) {
    Result r = Begin(distribution, input);
    if (std::unique_ptr<BarWalk> walk = Complete(r)) {
        Bar bar;
        while (walk->Next(bar)) {
        }
        r.figures = walk->Result();
    }
    return r;
}

} // namespace core
