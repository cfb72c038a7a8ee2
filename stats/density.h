// Unit Density: special functions, distribution functions and the density curves the
// calculation command draws.
//
// Everything works on IEEE doubles; degrees of freedom are 32-bit signed ints. A caller may read
// the division-by-zero and overflow flags afterwards: on the normal path the routines raise only
// what their own formulas raise. Arguments that the formulas make no provision for (a
// non-positive argument of LNGAMMA, a standard deviation of 0, degrees of freedom of 0 or less)
// yield what the IEEE arithmetic gives, or end the process through FatalError.
#pragma once

// Largest number of terms or steps of GSER, GCF and BETACF; the counter runs from 1 to ITMAX.
inline constexpr int ITMAX = 100;
// Relative tolerance of their convergence tests.
inline constexpr double EPS = 3e-7;

// The messages of the fatal numeric conditions, each ending the process through FatalError.
inline constexpr char GammpMessage[] = "Invalid argument in routine GAMMP";
inline constexpr char GserRangeMessage[] = "x less than 0 in routine GSER";
inline constexpr char GserLimitMessage[] = "a too large or ITMAX too small in routine GSER";
inline constexpr char GcfLimitMessage[] = "a too large, ITMAX too small in routine GCF";
inline constexpr char BetaiMessage[] = "Bad argument in routine BETAI";
inline constexpr char BetacfMessage[] = "a or b too big, or ITMAX too small in BETACF";
inline constexpr const char* FatalMessages[] = {GammpMessage,    GserRangeMessage, GserLimitMessage,
                                                GcfLimitMessage, BetaiMessage,     BetacfMessage};

// Receives the message of a fatal numeric condition just before the process ends.
using FatalErrorReporter = void (*)(const char* message);

// Installs the reporter FatalError uses and returns the one it replaces; nullptr puts back the
// default, which writes the message and a newline to standard error.
FatalErrorReporter SetFatalErrorReporter(FatalErrorReporter reporter);

// Hands the message to the reporter, then ends the process with exit status 1 through normal
// termination. A reporter may throw instead (for a fault that came before the fatal condition,
// say); the exception then leaves FatalError and the routine that called it.
[[noreturn]] void FatalError(const char* message);

// ln Γ(xx), for xx > 0.
double LNGAMMA(double xx);
// The regularized lower incomplete gamma function P(a, x), for a > 0 and x >= 0: below
// x = a + 1 by its power series (GSER), from there as 1 - Q(a, x) by a continued fraction
// (GCF). The two hand their result back through the first parameter.
double GAMMP(double a, double x);
void GSER(double& gamser, double a, double x);
void GCF(double& gammcf, double a, double x);
// erf(x).
double ERRFUNC(double x);
// P(X < x) for X normal with that mean and standard deviation.
double NORMALP(double x, double mean, double sd);
// P(X < x) for X chi-square with df degrees of freedom.
double CHISQP(double x, int df);

// The regularized incomplete beta function I_x(a, b), for a, b > 0 and 0 <= x <= 1, and the
// continued fraction behind it.
double BETAI(double a, double b, double x);
double BETACF(double a, double b, double x);
// P(T < t) for T Student t with df degrees of freedom.
double STUDENTP(double t, int df);
// P(F < x) for F with df1 numerator and df2 denominator degrees of freedom.
double FISHERP(double x, int df1, int df2);

// Density curves. A SET routine stores its distribution's parameters and normalising constant
// in the unit's own variables; the matching evaluate routine, of the plain double(double) shape
// the plotter takes, reads them.
void SETNORMAL(double mean, double sd);
double NORMALDENS(double x);
void SETSTUDENT(int df);
double STUDENTDENS(double x);
void SETCHISQ(int df);
double CHISQDENS(double x);
void SETFISHER(int df1, int df2);
double FISHERDENS(double x);
