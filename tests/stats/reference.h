// A second evaluation of the unit's algorithms, written apart from it in long double: the
// log-gamma series in its closed form, the continued fractions through their plain numerator
// and denominator recurrences without renormalisation (long double has the range for 100
// steps), the densities in their textbook closed forms. It keeps the unit's constants, its
// convergence tests and its choice of method, so its figures differ from the unit's only by
// rounding. No fatal paths: a case that does not converge within the step limit returns NaN;
// the fractions and the series can report how many steps they took.
//
// What the program hands from one routine to the next is a double, and near some points the
// result hangs on the last bit of such an argument (the t distribution's df / (df + t²) near
// t = 0, say). So the arguments are formed in double here as well, and the switch between two
// methods is decided on doubles: at an exact tie, x = a + 1 say, rounding decides the branch.
#pragma once

#include <cmath>
#include <limits>

namespace reference {

using Real = long double;

constexpr Real NaN = std::numeric_limits<Real>::quiet_NaN();
constexpr int MaxSteps = 100;
constexpr Real Tolerance = 3e-7; // the double 3e-7, as the unit holds it

// The program's constants are doubles; keep them as such.
constexpr Real LanczosC[6] = {76.18009173,  -86.50532033,  24.01409822,
                              -1.231739516, 0.00120858003, -5.36382e-06};
constexpr Real LanczosScale = 2.50662827465;
constexpr double Root2 = 1.4142135623730951;
constexpr Real ProgramPi = 3.14159265358979;

// Each routine takes the doubles the program would hand it and works in long double from there.

// ln Γ(z) ≈ (z - 1/2) ln(z + 4.5) - (z + 4.5) + ln(scale · (1 + Σ c_j / (z + j))).
inline Real LnGamma(double zIn) {
    const Real z = zIn;
    Real series = 1;
    for (int j = 0; j < 6; ++j)
        series += LanczosC[j] / (z + j);
    return (z - 0.5L) * std::log(z + 4.5L) - (z + 4.5L) + std::log(LanczosScale * series);
}

// e^(-x) x^a / Γ(a), with the series' Γ.
inline Real GammaPrefactor(double a, double x) {
    return std::exp(a * std::log(Real(x)) - x - LnGamma(a));
}

// P(a, x) = e^(-x) x^a / Γ(a) · Σ_n x^n / (a (a+1) ... (a+n)), stopped at the first term
// (n >= 1) below the tolerance relative to the partial sum.
inline Real LowerSeries(double aIn, double xIn, int limit = MaxSteps, int* steps = nullptr) {
    const Real a = aIn, x = xIn;
    if (x == 0)
        return 0;
    Real term = 1 / a;
    Real sum = term;
    for (int n = 1; n <= limit; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * Tolerance) {
            if (steps)
                *steps = n;
            return sum * GammaPrefactor(aIn, xIn);
        }
    }
    return NaN;
}

// Q(a, x) = e^(-x) x^a / Γ(a) · 1/(x + (1-a)/(1 + 1/(x + (2-a)/(1 + 2/(x + ...))))).
// Step n appends the pair of levels (n - a)/(1 + n/(x + ...)); the convergents are B/A of the
// recurrences started at A = x, B = 1.
inline Real UpperFraction(double aIn, double xIn, int limit = MaxSteps, int* steps = nullptr) {
    const Real a = aIn, x = xIn;
    Real aPrev = 1, bPrev = 0; // level before the start
    Real aCur = x, bCur = 1;
    Real previous = 0;
    for (int n = 1; n <= limit; ++n) {
        // level with partial numerator n - a and denominator 1
        const Real aMid = aCur + (n - a) * aPrev;
        const Real bMid = bCur + (n - a) * bPrev;
        // level with partial numerator n and denominator x
        const Real aNext = x * aMid + n * aCur;
        const Real bNext = x * bMid + n * bCur;
        aPrev = aMid;
        bPrev = bMid;
        aCur = aNext;
        bCur = bNext;
        if (aCur != 0) {
            const Real convergent = bCur / aCur;
            if (std::fabs((convergent - previous) / convergent) < Tolerance) {
                if (steps)
                    *steps = n;
                return convergent * GammaPrefactor(aIn, xIn);
            }
            previous = convergent;
        }
    }
    return NaN;
}

inline Real GammaP(double a, double x) {
    if (!(x >= 0 && a > 0))
        return NaN;
    return x < a + 1 ? LowerSeries(a, x) : 1 - UpperFraction(a, x);
}

inline Real Erf(double x) {
    const double square = x * x;
    return x < 0 ? -GammaP(0.5, square) : GammaP(0.5, square);
}

inline Real NormalP(double x, double mean, double sd) {
    return (1 + Erf((x - mean) / (sd * Root2))) / 2;
}

inline Real ChiSquareP(double x, int df) {
    return GammaP(df / 2.0, x / 2);
}

// The continued fraction 1/(1 + d1/(1 + d2/(1 + ...))) of the incomplete beta function, with
// d_2m = m (b - m) x / ((a + 2m - 1)(a + 2m)) and
// d_2m+1 = -(a + m)(a + b + m) x / ((a + 2m)(a + 2m + 1)). Its first two levels give the start
// values; each step adds one even and one odd level and tests the convergent.
inline Real BetaFraction(double aIn, double bIn, double xIn, int limit = MaxSteps,
                         int* steps = nullptr) {
    const Real a = aIn, b = bIn, x = xIn;
    Real aPrev = 1, bPrev = 1;
    Real aCur = 1, bCur = 1 - (a + b) * x / (a + 1);
    // The first step is tested against the start numerator 1, not against aCur / bCur.
    Real previous = 1;
    for (int m = 1; m <= limit; ++m) {
        const Real even = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
        const Real odd = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
        const Real aEven = aCur + even * aPrev;
        const Real bEven = bCur + even * bPrev;
        const Real aOdd = aEven + odd * aCur;
        const Real bOdd = bEven + odd * bCur;
        aPrev = aEven;
        bPrev = bEven;
        aCur = aOdd;
        bCur = bOdd;
        const Real convergent = aCur / bCur;
        if (std::fabs(convergent - previous) < Tolerance * std::fabs(convergent)) {
            if (steps)
                *steps = m;
            return convergent;
        }
        previous = convergent;
    }
    return NaN;
}

// I_x(a, b) = x^a (1-x)^b / (a B(a, b)) · cf(a, b, x) below (a+1)/(a+b+2), else by symmetry.
inline Real BetaI(double a, double b, double x) {
    if (!(x >= 0 && x <= 1))
        return NaN;
    const Real front = (x == 0 || x == 1)
                           ? 0
                           : std::exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) +
                                      a * std::log(Real(x)) + b * std::log1p(-Real(x)));
    if (x < (a + 1) / (a + b + 2))
        return front * BetaFraction(a, b, x) / a;
    return 1 - front * BetaFraction(b, a, 1 - x) / b; // 1 - x: a double argument
}

// P(T < t): the two tails beyond |t| together are I_(df/(df+t²))(df/2, 1/2).
inline Real StudentP(double t, int df) {
    const double n = df;
    const Real bothTails = BetaI(n / 2, 0.5, n / (n + t * t));
    return t >= 0 ? 1 - bothTails / 2 : bothTails / 2;
}

// P(F < x) = 1 - I_(df2/(df2 + df1 x))(df2/2, df1/2).
inline Real FisherP(double x, int df1, int df2) {
    const double n1 = df1, n2 = df2;
    return 1 - BetaI(n2 / 2, n1 / 2, n2 / (n2 + n1 * x));
}

inline Real Gamma(double z) {
    return std::exp(LnGamma(z));
}

inline Real NormalDensity(Real x, Real mean, Real sd) {
    const Real z = (x - mean) / sd;
    return std::exp(-z * z / 2) / (sd * std::sqrt(2 * ProgramPi));
}

inline Real StudentDensity(Real x, int df) {
    const Real n = df;
    return Gamma((n + 1) / 2) / (Gamma(n / 2) * std::sqrt(n * ProgramPi)) *
           std::pow(1 + x * x / n, -(n + 1) / 2);
}

inline Real ChiSquareDensity(Real x, int df) {
    const Real k = Real(df) / 2;
    return std::pow(x, k - 1) * std::exp(-x / 2) / (std::pow(2.0L, k) * Gamma(k));
}

inline Real FisherDensity(Real x, int df1, int df2) {
    const Real n1 = df1, n2 = df2;
    return Gamma((n1 + n2) / 2) / (Gamma(n1 / 2) * Gamma(n2 / 2)) * std::pow(n1 / n2, n1 / 2) *
           std::pow(x, n1 / 2 - 1) * std::pow(1 + n1 * x / n2, -(n1 + n2) / 2);
}

} // namespace reference
