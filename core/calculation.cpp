#include "calculation.h"

#include "fpu.h"
#include "stats/density.h"
#include "stats/real.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace core {

namespace {

// The arithmetic inside the floating-point steps is written on Real, which sees its own faults
// where the processor has no flags to show them (stats/real.h).
using stats::Real;
using stats::Value;

// ---- The four curves ----------------------------------------------------------------------

int IntParameter(const Input& in, int i) {
    return static_cast<int>(in.parameters[static_cast<size_t>(i)]);
}

void SetCurve(Result& r, double xmin, double ymax, double from, double to,
              double (*density)(double), bool zeroLine, double lineHeight, double markerHeight) {
    r.world = {xmin, 0, to, ymax};
    r.curve = {density, from, to, zeroLine, lineHeight, markerHeight};
}

// The report's lower figures, shared by the calculation and the way back.
double NormalLower(const Input& in, double x) {
    return NORMALP(x, in.parameters[0], in.parameters[1]);
}

// The t value of a correlation coefficient c with df degrees of freedom.
double TOfCorrelation(double c, int df) {
    const Real r = c;
    return Value(r * stats::Sqrt(Real(df) / (1 - r * r)));
}

// The report's upper figure, from its lower.
double Complement(double lower) {
    return Value(1 - Real(lower));
}

double ChiSquareLower(double x, int df) {
    return x < 0 ? 0 : CHISQP(x, df);
}

double FisherLower(double x, int df1, int df2) {
    return x < 0 ? 0 : FISHERP(x, df1, df2);
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

ContinuousFigures NormalFigures(const Input& in) {
    return {[in](double x) { return NormalLower(in, x); }, -Infinity, Infinity, in.parameters[0],
            in.parameters[1]};
}

ContinuousFigures StudentFigures(const Input& in) {
    const int df = IntParameter(in, 0);
    if (in.correlation)
        // A correlation coefficient lies strictly between -1 and 1.
        return {[df](double c) { return STUDENTP(TOfCorrelation(c, df), df); },
                std::nextafter(-1.0, 0.0), std::nextafter(1.0, 0.0), 0, 0.25};
    return {[df](double t) { return STUDENTP(t, df); }, -Infinity, Infinity, 0, 1};
}

// Below 0 the figure is 0: no threshold there is ever the answer.
ContinuousFigures ChiSquareFigures(const Input& in) {
    const int df = IntParameter(in, 0);
    return {[df](double x) { return ChiSquareLower(x, df); }, 0, Infinity, double(df),
            std::sqrt(2.0 * df)};
}

ContinuousFigures FisherFigures(const Input& in) {
    const int df1 = IntParameter(in, 0);
    const int df2 = IntParameter(in, 1);
    return {[df1, df2](double x) { return FisherLower(x, df1, df2); }, 0, Infinity, 1, 1};
}

void BeginNormal(Result& r) {
    const double mean = r.input.parameters[0];
    const double sd = r.input.parameters[1];
    double xmin = 0, xmax = 0, ymax = 0;
    FpuStep([&] {
        r.figures.lower = NormalLower(r.input, r.threshold);
        r.figures.upper = Complement(r.figures.lower);
        SETNORMAL(mean, sd);
        xmin = Value(Real(mean) - 3 * Real(sd));
        xmax = Value(Real(mean) + 3 * Real(sd));
        ymax = Value(2.5 / Real(sd));
    });
    SetCurve(r, xmin, ymax, xmin, xmax, NORMALDENS, xmin < 0 && xmax > 0, 0.1, 0.5);
}

void BeginStudent(Result& r) {
    const int df = IntParameter(r.input, 0);
    if (r.input.correlation) {
        const double c = r.input.threshold;
        r.threshold = FpuValue([&] { return TOfCorrelation(c, df); });
    }
    FpuStep([&] {
        r.figures.lower = STUDENTP(r.threshold, df);
        r.figures.upper = Complement(r.figures.lower);
        SETSTUDENT(df);
    });
    SetCurve(r, -3, 2.5, -3, 3, STUDENTDENS, true, 0.1, 0.5);
}

void BeginChiSquare(Result& r) {
    const int df = IntParameter(r.input, 0);
    FpuStep([&] {
        r.figures.lower = ChiSquareLower(r.threshold, df);
        r.figures.upper = Complement(r.figures.lower);
        SETCHISQ(df);
    });
}

// The chi-square window follows the density's height at df, which can overflow once the strip
// is already cleared.
std::unique_ptr<BarWalk> CompleteChiSquare(Result& r) {
    const int df = IntParameter(r.input, 0);
    FpuStep([&] {
        const Real n = df;
        const Real s = 3 * stats::Sqrt(2 * n);
        Real a = n - s;
        if (a < 0.01)
            a = 0.01;
        const Real b = n + s;
        Real h = 0.5;
        if (df > 2)
            h = 1.05 * Real(CHISQDENS(df));
        SetCurve(r, Value(a - 0.05), Value(12 * h), Value(a), Value(b), CHISQDENS, a < 0.05,
                 Value(2.2 * h), Value(3 * h));
    });
    r.curve.lowest = 0;
    return nullptr;
}

void BeginFisher(Result& r) {
    const int df1 = IntParameter(r.input, 0);
    const int df2 = IntParameter(r.input, 1);
    FpuStep([&] {
        r.figures.lower = FisherLower(r.threshold, df1, df2);
        r.figures.upper = Complement(r.figures.lower);
        SETFISHER(df1, df2);
    });
    SetCurve(r, -0.05, 4, df1 <= 1 ? 0.05 : 0, 3, FISHERDENS, true, 1, 1.2);
    r.curve.lowest = 0;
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
    Walk(int k, long long top, Law law) : BarWalk(k, {0, 0, 0, false}, top), law_(law) {}

    double StepBeyond(double prob, long long i) const override {
        return FpuValue([&] { return law_.Up(prob, i); });
    }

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
                    sum_ = Value(Real(sum_) + prob_);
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
                        sum_ = Value(Real(sum_) + nan);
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
        figures_.upper =
            FpuValue([&] { return Value((1 - Real(figures_.lower)) - figures_.middle); });
        state_ = State::Done;
        return false;
    }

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

    // P(0), which also decides whether the walk starts there or at the peak.
    double First() const { return start; }
    bool FromPeak() {
        start = FpuValue([&] { return Value(stats::Pow(1 - Real(p), static_cast<double>(n))); });
        return start < DBL_MIN && p > 0 && p < 1;
    }
    long long Mode() const { return m; }
    double Peak() const { return peak; }
    bool ZeroStays() const { return p != 1; } // with p = 1 the step is 0 / 0
    double Up(double prob, long long i) const {
        return Value(Real(prob) * p * static_cast<double>(n - i) / (1 - Real(p)) /
                     static_cast<double>(i + 1));
    }
    double Down(double prob, long long i) const {
        return Value(Real(prob) * (1 - Real(p)) * static_cast<double>(i) / p /
                     static_cast<double>(n - i + 1));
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
    double Up(double prob, long long i) const {
        return Value(Real(prob) * mu / static_cast<double>(i + 1));
    }
    double Down(double prob, long long i) const {
        return Value(Real(prob) * static_cast<double>(i) / mu);
    }
};

void SetBarWindow(Result& r, long long top, double peak) {
    r.world.xmin = -0.05;
    r.world.ymin = 0;
    FpuStep([&] {
        r.world.xmax = Value(Real(static_cast<double>(top)) + 0.05);
        r.world.ymax = Value(3.8 * Real(peak));
    });
}

void BeginBars(Result& r) {
    r.figures.twoSided = false;
}

std::unique_ptr<BarWalk> CompleteBinomial(Result& r) {
    const int n = IntParameter(r.input, 0);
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
                coef = Value(stats::Narrow(product / static_cast<long double>(r - i)));
                if (coef == 0 || FpuFaultPending())
                    break; // 0 stays 0
            }
        });
    }
    const double peak = FpuValue([&] {
        return Value((stats::Pow(p, static_cast<double>(m)) * coef) *
                     stats::Pow(1 - Real(p), static_cast<double>(nn - mm)));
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
            raw = Value(Real(raw) * mu / static_cast<double>(m - j));
        start = Value(stats::Exp(-Real(mu)));
        peak = Value(Real(start) * raw);
    });
    // e^-mu below the normal range would carry its lost digits, or its zero, into every
    // figure: take P(m) in two halves instead and walk outward from there.
    const bool fromPeak = mu > 0 && start < DBL_MIN;
    int b = 0;
    FpuStep([&] {
        if (fromPeak) {
            const Real half = stats::Exp(-Real(mu) / 2);
            peak = Value((Real(raw) * half) * half);
        }
        b = Trunc(Value(Real(mu) + 5 * stats::Sqrt(mu)));
    });
    SetBarWindow(r, b, peak);
    if (k < 0)
        return std::make_unique<NoBars>(k, 0, 1);
    return std::make_unique<Walk<PoissonLaw>>(k, b, PoissonLaw{mu, m, peak, start, fromPeak});
}

} // namespace

// clang-format off
const std::array<Distribution, DistributionCount> Distributions = {{
    {"normal", {"Normal    my,  sd  =", 0, true},
     "Normalfordeling, middelværdi %1, spredning %2",
     2, {{{"Normal my", false, "0"}, {"Normal sd", false, "1"}}},
     Shape::Curve, false, BeginNormal, NothingMore, NormalFigures, AboveLastBar::Nothing},
    {"t", {"t-fordeling         df = ", 0, true},
     "t-fordeling, %1 frihedsgrader",
     1, {{{"t-fordeling df", true, ""}, {}}},
     Shape::Curve, true, BeginStudent, NothingMore, StudentFigures, AboveLastBar::Nothing},
    {"chi-square", {"Chi-i-anden      df =", 0, true},
     "Chi-i-anden-fordeling, %1 frihedsgrader",
     1, {{{"Chi-i-anden df", true, ""}, {}}},
     Shape::Curve, false, BeginChiSquare, CompleteChiSquare, ChiSquareFigures,
     AboveLastBar::Nothing},
    {"F", {"F-fordeling    df1, df2   = ", 0, true},
     "F-fordeling, %1 og %2 frihedsgrader",
     2, {{{"F-fordeling df1", true, ""}, {"F-fordeling df2", true, ""}}},
     Shape::Curve, false, BeginFisher, NothingMore, FisherFigures, AboveLastBar::Nothing},
    {"binomial", {"Binomialfordeling  n, p =", 0, true},
     "Binomialfordeling, n %1, p %2",
     2, {{{"Binomialfordeling n", true, ""}, {"Binomialfordeling p", false, ""}}},
     Shape::Bars, false, BeginBars, CompleteBinomial, nullptr, AboveLastBar::Nothing},
    {"Poisson", {"Poisson fordeling    my =", 0, true},
     "Poissonfordeling, middelværdi %1",
     1, {{{"Poisson fordeling my", false, ""}, {}}},
     Shape::Bars, false, BeginBars, CompletePoisson, nullptr, AboveLastBar::Remainder},
}};
// clang-format on

const Distribution* FindDistribution(const char* key) {
    for (const Distribution& d : Distributions)
        if (std::strcmp(d.key, key) == 0)
            return &d;
    return nullptr;
}

const Distribution& DistributionNamed(const char* key) {
    if (const Distribution* d = FindDistribution(key))
        return *d;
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
            return Value(2 * Real(smaller));
        });
    }
    return r;
}

std::unique_ptr<BarWalk> Complete(Result& result) {
    return result.distribution->complete(result);
}

ContinuousFigures FiguresOf(const Distribution& distribution, const Input& input) {
    Input in = input;
    in.correlation = distribution.correlation && input.correlation;
    ContinuousFigures figures = distribution.figures(in);
    figures.lower = [lower = std::move(figures.lower)](double x) {
        return FpuValue([&] { return lower(x); });
    };
    return figures;
}

BarSource BarsOf(const Distribution& distribution, const Input& input) {
    // The probabilities of the bars do not depend on the threshold; at 0 every bar is walked.
    Input in = input;
    in.threshold = 0;
    Result r = Begin(distribution, in);
    std::shared_ptr<BarWalk> walk = Complete(r);
    const long long top = walk->Top();
    auto reached = std::make_shared<long long>(-1);
    return [walk, top, reached](BarValue& value) {
        Bar bar;
        if (walk->Next(bar)) {
            // A run of not-a-number bars is one such bar to the way back: no figure is a number
            // from there on.
            value = {bar.first, bar.prob};
            *reached = bar.last;
            return true;
        }
        // The walk stops at the first bar of probability 0; the way back wants it to end at its
        // top, with a bar of 0 there.
        if (*reached >= top)
            return false;
        value = {top, 0};
        *reached = top;
        return true;
    };
}

CriticalValue FindThreshold(const Distribution& distribution, const Input& input, Tail tail,
                            double p) {
    if (distribution.shape == Shape::Curve)
        return ContinuousCritical(FiguresOf(distribution, input), tail, p);
    return DiscreteCritical(BarsOf(distribution, input), distribution.above, tail, p);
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
