#include "stats/tails.h"

#include <cmath>
#include <limits>

namespace stats {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// A term below this share of the sum changes no bit of it.
constexpr double Settled = 1e-17;
// Far more steps than any argument a user can type needs; beyond it the figure is not given.
constexpr int StepLimit = 1000000;
// Stands in for a zero denominator in the continued fractions' evaluation (Lentz's method).
constexpr double Tiny = 1e-300;
constexpr double LnSqrtTwoPi = 0.91893853320467274178;

const Tails Unknown{NaN, NaN};

// ln Γ*(z) = ln Γ(z) - (ln √(2π) + (z - 1/2) ln z - z): small for every z, so that the large
// terms of ln Γ can be cancelled by hand before they are rounded. From 10 on by Stirling's
// series, whose next term there is below 3e-17.
double LnGammaStar(double z) {
    if (z < 10)
        return std::lgamma(z) - (LnSqrtTwoPi + (z - 0.5) * std::log(z) - z);
    const double r = 1 / z;
    const double r2 = r * r;
    return r *
           (1.0 / 12 +
            r2 * (-1.0 / 360 +
                  r2 * (1.0 / 1260 + r2 * (-1.0 / 1680 + r2 * (1.0 / 1188 + r2 * (-691.0 / 360360 +
                                                                                  r2 / 156))))));
}

// x^a e^-x / Γ(a). Past a = 10 written around x = a, where x^a and Γ(a) would each overflow long
// before their quotient does.
double GammaPrefix(double a, double x) {
    if (a < 10)
        return std::exp(a * std::log(x) - x - std::lgamma(a));
    // a ln(x / a) + a - x; near x = a through log1p, whose first-order term cancels a - x.
    const double t = (x - a) / a;
    const double power =
        std::fabs(t) < 0.5 ? -a * (t - std::log1p(t)) : a * (std::log(x) - std::log(a)) + (a - x);
    return std::exp(power - LnGammaStar(a) - LnSqrtTwoPi) * std::sqrt(a);
}

// P(a, x) by the series x^a e^-x / Γ(a + 1) · Σ x^n / ((a + 1) ... (a + n)).
double GammaSeries(double a, double x) {
    double term = 1;
    double sum = 1;
    double k = a;
    for (int n = 0; n < StepLimit; ++n) {
        k += 1;
        term *= x / k;
        sum += term;
        if (term < sum * Settled)
            return GammaPrefix(a, x) / a * sum;
    }
    return NaN;
}

// One step of the modified Lentz method for a continued fraction b0 + a1 / (b1 + a2 / (b2 + ...)):
// the convergents' ratios c and d move on by the term a / b, each kept off zero, and the factor
// the fraction's value changes by is returned.
double LentzStep(double an, double b, double& c, double& d) {
    d = an * d + b;
    if (std::fabs(d) < Tiny)
        d = Tiny;
    c = b + an / c;
    if (std::fabs(c) < Tiny)
        c = Tiny;
    d = 1 / d;
    return d * c;
}

// Q(a, x) by the continued fraction x^a e^-x / Γ(a) · 1 / (x + 1 - a - 1 (1 - a) / (x + 3 - a -
// 2 (2 - a) / (x + 5 - a - ...))).
double GammaFraction(double a, double x) {
    double b = x + 1 - a;
    double c = 1 / Tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < StepLimit; ++i) {
        const double an = -i * (i - a);
        b += 2;
        const double step = LentzStep(an, b, c, d);
        h *= step;
        if (std::fabs(step - 1) < Settled * 10)
            return GammaPrefix(a, x) * h;
    }
    return NaN;
}

// The continued fraction of I_x(a, b) without its prefix x^a y^b / (a B(a, b)).
double BetaFraction(double a, double b, double x) {
    const double sum = a + b;
    double c = 1;
    double d = 1 - sum * x / (a + 1);
    if (std::fabs(d) < Tiny)
        d = Tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m < StepLimit; ++m) {
        const double twoM = 2.0 * m;
        // The even step, then the odd one.
        h *= LentzStep(m * (b - m) * x / ((a + twoM - 1) * (a + twoM)), 1, c, d);
        const double step =
            LentzStep(-(a + m) * (sum + m) * x / ((a + twoM) * (a + twoM + 1)), 1, c, d);
        h *= step;
        if (std::fabs(step - 1) < Settled * 10)
            return h;
    }
    return NaN;
}

// a ln(x / x0), near x0 through log1p so that the first-order terms of the two sides cancel
// without the rounding of ln x.
double LogRatio(double a, double x, double lnX, double x0) {
    const double delta = x - x0;
    if (std::fabs(delta) < 0.5 * x0)
        return a * std::log1p(delta / x0);
    return a * (lnX - std::log(x0));
}

// x^a y^b / B(a, b), with B's Stirling parts cancelled against the powers around the mean
// x0 = a / (a + b).
double BetaPrefix(double a, double b, double x, double y, double lnX, double lnY) {
    const double sum = a + b;
    const double x0 = a / sum;
    const double y0 = b / sum;
    const double lnStar = LnGammaStar(a) + LnGammaStar(b) - LnGammaStar(sum);
    return std::exp(LogRatio(a, x, lnX, x0) + LogRatio(b, y, lnY, y0) - lnStar - LnSqrtTwoPi) *
           std::sqrt(a * b / sum);
}

// ln(1 + u²) without squaring a u whose square overflows.
double Log1pSquare(double u) {
    if (u <= 1)
        return std::log1p(u * u);
    const double w = 1 / u;
    return 2 * std::log(u) + std::log1p(w * w);
}

} // namespace

Tails GammaTails(double a, double x) {
    if (!(a > 0 && x >= 0))
        return Unknown;
    if (x == 0)
        return {0, 1};
    if (std::isinf(x))
        return {1, 0};
    if (x < a + 1) {
        const double p = GammaSeries(a, x);
        return {p, 1 - p};
    }
    const double q = GammaFraction(a, x);
    return {1 - q, q};
}

Tails BetaTails(double a, double b, double x, double y, double lnX, double lnY) {
    if (!(a > 0 && b > 0 && x >= 0 && y >= 0))
        return Unknown;
    // x or y may have underflowed where its logarithm has not: the logarithms decide.
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    if (lnX == -Infinity)
        return {0, 1};
    if (lnY == -Infinity)
        return {1, 0};
    const double prefix = BetaPrefix(a, b, x, y, lnX, lnY);
    if (x < (a + 1) / (a + b + 2)) {
        const double i = prefix * BetaFraction(a, b, x) / a;
        return {i, 1 - i};
    }
    const double j = prefix * BetaFraction(b, a, y) / b;
    return {1 - j, j};
}

Tails NormalTails(double x, double mean, double sd) {
    if (!(sd > 0))
        return Unknown;
    const double z = (x - mean) / (sd * std::sqrt(2.0));
    return {std::erfc(-z) / 2, std::erfc(z) / 2};
}

Tails ChiSquareTails(double x, int df) {
    if (df <= 0 || std::isnan(x))
        return Unknown;
    if (x <= 0)
        return {0, 1};
    return GammaTails(df / 2.0, x / 2);
}

Tails StudentTails(double t, int df) {
    if (df <= 0 || std::isnan(t))
        return Unknown;
    if (t == 0)
        return {0.5, 0.5};
    // P(|T| > |t|) = I_x(df / 2, 1 / 2) with x = df / (df + t²) = 1 / (1 + u²), u = |t| / √df.
    const double u = std::fabs(t) / std::sqrt(static_cast<double>(df));
    const double lnX = -Log1pSquare(u);
    double x, y;
    if (u <= 1) {
        x = 1 / (1 + u * u);
        y = u * u / (1 + u * u);
    } else {
        const double w = 1 / u;
        x = w * w / (1 + w * w);
        y = 1 / (1 + w * w);
    }
    const double lnY = u == 0 ? -std::numeric_limits<double>::infinity() : 2 * std::log(u) + lnX;
    const Tails outside = BetaTails(df / 2.0, 0.5, x, y, lnX, lnY);
    const double beyond = outside.lower / 2;     // the tail t lies in
    const double rest = (1 + outside.upper) / 2; // the other side, up to t
    if (t > 0)
        return {rest, beyond};
    return {beyond, rest};
}

Tails FisherTails(double x, int df1, int df2) {
    if (df1 <= 0 || df2 <= 0 || std::isnan(x))
        return Unknown;
    if (x <= 0)
        return {0, 1};
    if (std::isinf(x))
        return {1, 0};
    // P(F < x) = I_z(df1 / 2, df2 / 2) with z = v / (1 + v), v = df1 x / df2.
    const double n1 = df1;
    const double n2 = df2;
    const double lnV = std::log(n1) + std::log(x) - std::log(n2);
    double z, zc, lnZ, lnZc;
    if (lnV <= 0) {
        const double v = std::exp(lnV);
        z = v / (1 + v);
        zc = 1 / (1 + v);
        lnZ = lnV - std::log1p(v);
        lnZc = -std::log1p(v);
    } else {
        const double w = std::exp(-lnV);
        z = 1 / (1 + w);
        zc = w / (1 + w);
        lnZ = -std::log1p(w);
        lnZc = -lnV - std::log1p(w);
    }
    return BetaTails(n1 / 2, n2 / 2, z, zc, lnZ, lnZc);
}

} // namespace stats
