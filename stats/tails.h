// The tails of the four curves to full double precision, each computed from its own side: a tail
// too small for the report's five decimals is given in significant figures, and 1 - (the other
// side) would lose every digit of it below about 1e-16. The routines of density.h stay what the
// report's five-decimal figures are made of.
//
// Plain doubles and the C library's functions; no floating-point step is needed: nothing here
// divides by zero or overflows on its way to a finite result (a logarithm of zero gives a tail of
// zero). A series or continued fraction that does not settle within its bound gives not-a-number
// for both tails rather than a wrong figure.
#pragma once

namespace stats {

// P(X < x) and P(X > x). Not-a-number for both where the parameters define no distribution
// (sd <= 0, degrees of freedom <= 0) or where a value is not a number.
struct Tails {
    double lower = 0;
    double upper = 0;
};

// The regularized incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x), for a > 0,
// x >= 0: P by its series below x = a + 1, Q by its continued fraction from there, the other as
// one minus it where it is the larger.
Tails GammaTails(double a, double x);

// The regularized incomplete beta function I_x(a, b) and 1 - I_x(a, b), for a, b > 0, given
// x and y = 1 - x, each computed without the other's rounding, and their logarithms (which
// stay finite where x or y underflows): the continued fraction at x below (a + 1) / (a + b + 2),
// at y with a and b swapped above it.
Tails BetaTails(double a, double b, double x, double y, double lnX, double lnY);

Tails NormalTails(double x, double mean, double sd);
Tails ChiSquareTails(double x, int df);
Tails StudentTails(double t, int df);
Tails FisherTails(double x, int df1, int df2);

} // namespace stats
