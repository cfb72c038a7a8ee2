// Unit Density: special functions, distribution functions and the density curves the
// calculation command draws.
//
// Everything works on IEEE doubles; degrees of freedom are 32-bit signed ints. The routines are
// meant to run with the division-by-zero and overflow traps armed: on the normal path they raise
// only what their own formulas raise. Arguments that the formulas make no provision for (a
// non-positive argument of LNGAMMA, a standard deviation of 0, degrees of freedom of 0 or less)
// yield what the IEEE arithmetic gives, or end the process through FatalError.
#pragma once

// Largest number of terms or steps of GSER, GCF and BETACF; the counter runs from 1 to ITMAX.
inline constexpr int ITMAX = 100;
// Relative tolerance of their convergence tests.
inline constexpr double EPS = 3e-7;

// Receives the message of a fatal numeric condition just before the process ends.
using FatalErrorReporter = void (*)(const char* message);

// Installs the reporter FatalError uses and returns the one it replaces; nullptr puts back the
// default, which writes the message and a newline to standard error.
FatalErrorReporter SetFatalErrorReporter(FatalErrorReporter reporter);

// Hands the message to the reporter, then ends the process with exit status 1 through normal
// termination. The floating-point environment is back at its default (traps off) while the
// reporter and the exit handlers run.
[[noreturn]] void FatalError(const char* message);

// Gamma family.
double LNGAMMA(double xx);                        // ln Γ(xx), for xx > 0
void GSER(double& gamser, double a, double x);    // P(a, x) by its power series
void GCF(double& gammcf, double a, double x);     // Q(a, x) = 1 - P(a, x) by a continued fraction
double GAMMP(double a, double x);                 // regularized lower incomplete gamma P(a, x)
double ERRFUNC(double x);                         // erf(x)
double NORMALP(double x, double mean, double sd); // P(X < x), X normal
double CHISQP(double x, int df); // P(X < x), X chi-square with df degrees of freedom

// Beta family.
double BETACF(double a, double b, double x); // continued fraction behind BETAI
double BETAI(double a, double b, double x);  // regularized incomplete beta I_x(a, b)
double STUDENTP(double t, int df);           // P(T < t), T Student t with df degrees of freedom
double FISHERP(double x, int df1, int df2);  // P(F < x), F with df1 and df2 degrees of freedom

// Density curves. A SET routine stores its distribution's parameters and normalising constant;
// the matching evaluate routine, of the plain double(double) shape the plotter takes, reads them.
extern double NormMean;
extern double NormSd;
extern int StudentDf;
extern double StudentConst;
extern int ChiDf;
extern double ChiConst;
extern int FisherDf1;
extern int FisherDf2;
extern double FisherConst; // includes the factor df1/df2

void SETNORMAL(double mean, double sd);
double NORMALDENS(double x);
void SETSTUDENT(int df);
double STUDENTDENS(double x);
void SETCHISQ(int df);
double CHISQDENS(double x);
void SETFISHER(int df1, int df2);
double FISHERDENS(double x);
