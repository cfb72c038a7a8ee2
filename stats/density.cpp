#include "stats/density.h"

#include "stats/real.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

static_assert(sizeof(int) == 4, "degrees of freedom are 32-bit integers");

// Every operation below is a Real one, so that a step without the processor's flags still sees
// its faults (stats/real.h); the public routines take and give plain doubles.
using stats::Exp;
using stats::Fabs;
using stats::Log;
using stats::Pow;
using stats::Real;
using stats::Sqrt;
using stats::Value;

namespace {

// The log-gamma series, its shift and scale factor. The scale factor is a twelve-digit √(2π)
// and stays so: the series' coefficients were fitted together with it.
constexpr double Coefficients[6] = {76.18009173,  -86.50532033,  24.01409822,
                                    -1.231739516, 0.00120858003, -5.36382e-06};
constexpr double Shift = 5.5;
constexpr double SqrtTwoPi = 2.50662827465;

constexpr double Sqrt2 = 1.4142135623730951;

// Fifteen digits of π, as the density constants have always used.
constexpr double Pi = 3.14159265358979;

void WriteToStandardError(const char* message) {
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

FatalErrorReporter Reporter = WriteToStandardError;

// The sums and differences of degrees of freedom are integer arithmetic. A wider type keeps
// them exact for every int argument instead of overflowing at the ends of the range.
Real IntSum(int a, int b) {
    return static_cast<double>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b));
}

// What the SET routines store for the density curves.
Real NormMean = 0;
Real NormSd = 0;
int StudentDf = 0;
Real StudentConst = 0;
int ChiDf = 0;
Real ChiConst = 0;
int FisherDf1 = 0;
int FisherDf2 = 0;
Real FisherConst = 0; // includes the factor df1/df2

} // namespace

FatalErrorReporter SetFatalErrorReporter(FatalErrorReporter reporter) {
    const FatalErrorReporter previous = Reporter;
    Reporter = reporter != nullptr ? reporter : WriteToStandardError;
    return previous;
}

void FatalError(const char* message) {
    Reporter(message);
    std::exit(1);
}

// ---- Gamma family -------------------------------------------------------------------------

namespace {

Real LnGammaSeries(Real xx) {
    Real x = xx - 1;
    Real t = x + Shift;
    t = t - (x + 0.5) * Log(t);
    Real s = 1;
    for (const double c : Coefficients) {
        x = x + 1;
        s = s + c / x;
    }
    return Log(SqrtTwoPi * s) - t;
}

// ERRFUNC (so every NORMALP) and every STUDENTP ask for ln Γ(1/2): two logarithms and six
// divisions that give the same bits each time. Computed once by the same series when the
// program starts, so the hot path carries no first-call guard.
const Real LnGammaHalf = LnGammaSeries(0.5);

Real LnGamma(Real xx) {
    return xx == 0.5 ? LnGammaHalf : LnGammaSeries(xx);
}

Real Gser(Real a, Real x) {
    const Real lnGammaA = LnGamma(a);
    if (!(x > 0)) {
        if (!(x >= 0))
            FatalError(GserRangeMessage);
        return 0;
    }
    Real k = a;
    Real term = 1 / a;
    Real sum = term;
    for (int n = 1; n <= ITMAX; ++n) {
        k = k + 1;
        term = term * (x / k);
        sum = sum + term;
        if (Fabs(term) < Fabs(sum) * EPS)
            return sum * Exp(a * Log(x) - x - lnGammaA);
    }
    FatalError(GserLimitMessage);
}

Real Gcf(Real a, Real x) {
    const Real lnGammaA = LnGamma(a);
    Real gOld = 0;
    Real f = 1;
    Real a0 = 1;
    Real b0 = 0;
    Real a1 = x;
    Real b1 = 1;
    for (int n = 1; n <= ITMAX; ++n) {
        const Real an = n;
        const Real r = an - a;
        a0 = (a1 + a0 * r) * f;
        b0 = (b1 + b0 * r) * f;
        const Real h = an * f;
        a1 = x * a0 + h * a1;
        b1 = x * b0 + h * b1;
        // A zero numerator is no convergent to test; the next step carries on from it.
        if (a1 != 0) {
            f = 1 / a1;
            const Real g = b1 * f;
            if (Fabs((g - gOld) / g) < EPS)
                return Exp(a * Log(x) - x - lnGammaA) * g;
            gOld = g;
        }
    }
    FatalError(GcfLimitMessage);
}

Real Gammp(Real a, Real x) {
    // Written so that a NaN in either argument fails as well.
    if (!(x >= 0 && a > 0))
        FatalError(GammpMessage);
    if (x < a + 1)
        return Gser(a, x);
    return 1 - Gcf(a, x);
}

Real ErrFunc(Real x) {
    if (x >= 0)
        return Gammp(0.5, x * x);
    return -Gammp(0.5, x * x);
}

} // namespace

double LNGAMMA(double xx) {
    return Value(LnGamma(xx));
}

void GSER(double& gamser, double a, double x) {
    gamser = Value(Gser(a, x));
}

void GCF(double& gammcf, double a, double x) {
    gammcf = Value(Gcf(a, x));
}

double GAMMP(double a, double x) {
    return Value(Gammp(a, x));
}

double ERRFUNC(double x) {
    return Value(ErrFunc(x));
}

double NORMALP(double x, double mean, double sd) {
    return Value((ErrFunc((Real(x) - mean) / (Real(sd) * Sqrt2)) + 1) * 0.5);
}

double CHISQP(double x, int df) {
    const Real a = df;
    return Value(Gammp(a * 0.5, Real(x) * 0.5));
}

// ---- Beta family --------------------------------------------------------------------------

namespace {

Real Betacf(Real a, Real b, Real x) {
    Real a0 = 1;
    Real b0 = 1;
    Real a1 = 1;
    Real b1 = 1 - (a + b) * x / (a + 1);
    for (int m = 1; m <= ITMAX; ++m) {
        const Real em = m;
        const Real twoM = 2 * em;
        Real d = em * (b - em) * x / ((a - 1 + twoM) * (a + twoM));
        const Real aEven = a1 + d * a0;
        const Real bEven = b1 + d * b0;
        d = -(a + em) * (a + b + em) * x / ((a + 1 + twoM) * (a + twoM));
        const Real aOdd = aEven + d * a1;
        const Real bOdd = bEven + d * b1;
        const Real aOld = a1;
        // Renormalise so the recurrences stay in range.
        a0 = aEven / bOdd;
        b0 = bEven / bOdd;
        a1 = aOdd / bOdd;
        b1 = 1;
        if (Fabs(a1 - aOld) < EPS * Fabs(a1))
            return a1;
    }
    FatalError(BetacfMessage);
}

Real Betai(Real a, Real b, Real x) {
    // Written so that a NaN fails as well.
    if (!(x >= 0 && x <= 1))
        FatalError(BetaiMessage);
    Real w;
    if (x == 0 || x == 1)
        w = 0;
    else
        w = Exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * Log(x) + b * Log(1 - x));
    // The continued fraction converges fast only below this point; above it, use the symmetry
    // I_x(a, b) = 1 - I_(1-x)(b, a).
    if (x < (a + 1) / (a + b + 2))
        return w * Betacf(a, b, x) / a;
    return 1 - w * Betacf(b, a, 1 - x) / b;
}

} // namespace

double BETACF(double a, double b, double x) {
    return Value(Betacf(a, b, x));
}

double BETAI(double a, double b, double x) {
    return Value(Betai(a, b, x));
}

double STUDENTP(double t, int df) {
    const Real n = df;
    const Real tt = t;
    // P(|T| < |t|).
    const Real inside = 1 - Betai(n * 0.5, 0.5, n / (n + tt * tt));
    if (tt >= 0)
        return Value((1 + inside) * 0.5);
    return Value((1 - inside) * 0.5);
}

double FISHERP(double x, int df1, int df2) {
    const Real n1 = df1;
    const Real n2 = df2;
    return Value(1 - Betai(n2 * 0.5, n1 * 0.5, n2 / (n2 + n1 * x)));
}

// ---- Density curves -----------------------------------------------------------------------

void SETNORMAL(double mean, double sd) {
    NormMean = mean;
    NormSd = sd;
}

double NORMALDENS(double x) {
    const Real z = (Real(x) - NormMean) / NormSd;
    return Value(Exp(-z * z * 0.5) / Sqrt(2 * Real(Pi)) / NormSd);
}

void SETSTUDENT(int df) {
    StudentDf = df;
    const Real n = df;
    StudentConst = Exp(LnGamma(IntSum(df, 1) * 0.5)) / Exp(LnGamma(n * 0.5)) / Sqrt(n * Pi);
}

double STUDENTDENS(double x) {
    const Real n = StudentDf;
    return Value(Pow(Real(x) * x / n + 1, -IntSum(StudentDf, 1) * 0.5) * StudentConst);
}

void SETCHISQ(int df) {
    ChiDf = df;
    const Real n = df;
    ChiConst = Pow(2.0, -n * 0.5) / Exp(LnGamma(n * 0.5));
}

double CHISQDENS(double x) {
    const Real e = Exp(-Real(x) * 0.5);
    if (ChiDf == 2)
        return Value(ChiConst * e);
    return Value(Pow(x, IntSum(ChiDf, -2) * 0.5) * ChiConst * e);
}

void SETFISHER(int df1, int df2) {
    FisherDf1 = df1;
    FisherDf2 = df2;
    const Real n1 = df1;
    const Real n2 = df2;
    FisherConst = Exp(LnGamma(IntSum(df1, df2) * 0.5)) * n1 /
                  (Exp(LnGamma(n1 * 0.5)) * n2 * Exp(LnGamma(n2 * 0.5)));
}

double FISHERDENS(double x) {
    const Real n1 = FisherDf1;
    const Real n2 = FisherDf2;
    const Real y = n1 * x / n2;
    const Real p = FisherDf1 == 2 ? Real(1) : Pow(y, IntSum(FisherDf1, -2) * 0.5);
    return Value(FisherConst * p / Pow(1 + y, IntSum(FisherDf1, FisherDf2) * 0.5));
}
