#include "stats/density.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

static_assert(sizeof(int) == 4, "degrees of freedom are 32-bit integers");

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
double IntSum(int a, int b) {
    return static_cast<double>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b));
}

// What the SET routines store for the density curves.
double NormMean = 0;
double NormSd = 0;
int StudentDf = 0;
double StudentConst = 0;
int ChiDf = 0;
double ChiConst = 0;
int FisherDf1 = 0;
int FisherDf2 = 0;
double FisherConst = 0; // includes the factor df1/df2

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

double LnGammaSeries(double xx) {
    double x = xx - 1;
    double t = x + Shift;
    t = t - (x + 0.5) * std::log(t);
    double s = 1;
    for (const double c : Coefficients) {
        x = x + 1;
        s = s + c / x;
    }
    return std::log(SqrtTwoPi * s) - t;
}

// ERRFUNC (so every NORMALP) and every STUDENTP ask for ln Γ(1/2): two logarithms and six
// divisions that give the same bits each time. Computed once by the same series when the
// program starts, so the hot path carries no first-call guard.
const double LnGammaHalf = LnGammaSeries(0.5);

} // namespace

double LNGAMMA(double xx) {
    return xx == 0.5 ? LnGammaHalf : LnGammaSeries(xx);
}

void GSER(double& gamser, double a, double x) {
    const double lnGammaA = LNGAMMA(a);
    if (!(x > 0)) {
        if (!(x >= 0))
            FatalError(GserRangeMessage);
        gamser = 0;
        return;
    }
    double k = a;
    double term = 1 / a;
    double sum = term;
    for (int n = 1; n <= ITMAX; ++n) {
        k = k + 1;
        term = term * (x / k);
        sum = sum + term;
        if (std::fabs(term) < std::fabs(sum) * EPS) {
            gamser = sum * std::exp(a * std::log(x) - x - lnGammaA);
            return;
        }
    }
    FatalError(GserLimitMessage);
}

void GCF(double& gammcf, double a, double x) {
    const double lnGammaA = LNGAMMA(a);
    double gOld = 0;
    double f = 1;
    double a0 = 1;
    double b0 = 0;
    double a1 = x;
    double b1 = 1;
    for (int n = 1; n <= ITMAX; ++n) {
        const double an = n;
        const double r = an - a;
        a0 = (a1 + a0 * r) * f;
        b0 = (b1 + b0 * r) * f;
        const double h = an * f;
        a1 = x * a0 + h * a1;
        b1 = x * b0 + h * b1;
        // A zero numerator is no convergent to test; the next step carries on from it.
        if (a1 != 0) {
            f = 1 / a1;
            const double g = b1 * f;
            if (std::fabs((g - gOld) / g) < EPS) {
                gammcf = std::exp(a * std::log(x) - x - lnGammaA) * g;
                return;
            }
            gOld = g;
        }
    }
    FatalError(GcfLimitMessage);
}

double GAMMP(double a, double x) {
    // Written so that a NaN in either argument fails as well.
    if (!(x >= 0 && a > 0))
        FatalError(GammpMessage);
    if (x < a + 1) {
        double gamser;
        GSER(gamser, a, x);
        return gamser;
    }
    double gammcf;
    GCF(gammcf, a, x);
    return 1 - gammcf;
}

double ERRFUNC(double x) {
    if (x >= 0)
        return GAMMP(0.5, x * x);
    return -GAMMP(0.5, x * x);
}

double NORMALP(double x, double mean, double sd) {
    return (ERRFUNC((x - mean) / (sd * Sqrt2)) + 1) * 0.5;
}

double CHISQP(double x, int df) {
    const double a = df;
    return GAMMP(a * 0.5, x * 0.5);
}

// ---- Beta family --------------------------------------------------------------------------

double BETACF(double a, double b, double x) {
    double a0 = 1;
    double b0 = 1;
    double a1 = 1;
    double b1 = 1 - (a + b) * x / (a + 1);
    for (int m = 1; m <= ITMAX; ++m) {
        const double em = m;
        const double twoM = 2 * em;
        double d = em * (b - em) * x / ((a - 1 + twoM) * (a + twoM));
        const double aEven = a1 + d * a0;
        const double bEven = b1 + d * b0;
        d = -(a + em) * (a + b + em) * x / ((a + 1 + twoM) * (a + twoM));
        const double aOdd = aEven + d * a1;
        const double bOdd = bEven + d * b1;
        const double aOld = a1;
        // Renormalise so the recurrences stay in range.
        a0 = aEven / bOdd;
        b0 = bEven / bOdd;
        a1 = aOdd / bOdd;
        b1 = 1;
        if (std::fabs(a1 - aOld) < EPS * std::fabs(a1))
            return a1;
    }
    FatalError(BetacfMessage);
}

double BETAI(double a, double b, double x) {
    // Written so that a NaN fails as well.
    if (!(x >= 0 && x <= 1))
        FatalError(BetaiMessage);
    double w;
    if (x == 0 || x == 1)
        w = 0;
    else
        w = std::exp(LNGAMMA(a + b) - LNGAMMA(a) - LNGAMMA(b) + a * std::log(x) +
                     b * std::log(1 - x));
    // The continued fraction converges fast only below this point; above it, use the symmetry
    // I_x(a, b) = 1 - I_(1-x)(b, a).
    if (x < (a + 1) / (a + b + 2))
        return w * BETACF(a, b, x) / a;
    return 1 - w * BETACF(b, a, 1 - x) / b;
}

double STUDENTP(double t, int df) {
    const double n = df;
    // P(|T| < |t|).
    const double inside = 1 - BETAI(n * 0.5, 0.5, n / (n + t * t));
    if (t >= 0)
        return (1 + inside) * 0.5;
    return (1 - inside) * 0.5;
}

double FISHERP(double x, int df1, int df2) {
    const double n1 = df1;
    const double n2 = df2;
    return 1 - BETAI(n2 * 0.5, n1 * 0.5, n2 / (n2 + n1 * x));
}

// ---- Density curves -----------------------------------------------------------------------

void SETNORMAL(double mean, double sd) {
    NormMean = mean;
    NormSd = sd;
}

double NORMALDENS(double x) {
    const double z = (x - NormMean) / NormSd;
    return std::exp(-z * z * 0.5) / std::sqrt(2 * Pi) / NormSd;
}

void SETSTUDENT(int df) {
    StudentDf = df;
    const double n = df;
    StudentConst =
        std::exp(LNGAMMA(IntSum(df, 1) * 0.5)) / std::exp(LNGAMMA(n * 0.5)) / std::sqrt(n * Pi);
}

double STUDENTDENS(double x) {
    const double n = StudentDf;
    return std::pow(x * x / n + 1, -IntSum(StudentDf, 1) * 0.5) * StudentConst;
}

void SETCHISQ(int df) {
    ChiDf = df;
    const double n = df;
    ChiConst = std::pow(2.0, -n * 0.5) / std::exp(LNGAMMA(n * 0.5));
}

double CHISQDENS(double x) {
    const double e = std::exp(-x * 0.5);
    if (ChiDf == 2)
        return ChiConst * e;
    return std::pow(x, IntSum(ChiDf, -2) * 0.5) * ChiConst * e;
}

void SETFISHER(int df1, int df2) {
    FisherDf1 = df1;
    FisherDf2 = df2;
    const double n1 = df1;
    const double n2 = df2;
    FisherConst = std::exp(LNGAMMA(IntSum(df1, df2) * 0.5)) * n1 /
                  (std::exp(LNGAMMA(n1 * 0.5)) * n2 * std::exp(LNGAMMA(n2 * 0.5)));
}

double FISHERDENS(double x) {
    const double n1 = FisherDf1;
    const double n2 = FisherDf2;
    const double y = n1 * x / n2;
    const double p = FisherDf1 == 2 ? 1 : std::pow(y, IntSum(FisherDf1, -2) * 0.5);
    return FisherConst * p / std::pow(1 + y, IntSum(FisherDf1, FisherDf2) * 0.5);
}
