// The number type of the numeric work that runs inside a floating-point step (core/fpu.h).
//
// Where the processor has IEEE exception flags, Real is a plain double and the step reads the
// flags when it ends. WebAssembly has none: there Real is a double whose every operation looks
// at its operands and its result and raises, in a flag word of its own, what the processor
// would have raised (SANDSYNLIGHED_CHECKED_ARITHMETIC). The rules are IEEE 754's, under
// rounding to nearest:
//   - division by zero: a finite non-zero number divided by a zero; log of a zero; a zero to a
//     negative power. Each gives an infinity exactly.
//   - overflow: an operation on finite numbers whose rounded result is an infinity.
// An operation on an infinity or a not-a-number raises neither (inf * 2, inf / 0, 0 / 0), as on
// the processor. Both ways compute the same bits; only the bookkeeping differs.
//
// Code inside a step writes its arithmetic on Real and calls Exp, Log, Pow, Sqrt and Fabs
// below, never the <cmath> ones, so that it reads the same either way.
#pragma once

#include <cmath>

namespace stats {

#if SANDSYNLIGHED_CHECKED_ARITHMETIC

namespace checked {

enum : unsigned { DivByZero = 1u, Overflow = 2u };

// The sticky flags the checked operations raise; read and cleared by the floating-point steps.
inline thread_local unsigned Flags = 0;

inline void Raise(unsigned flag) noexcept {
    Flags |= flag;
}

} // namespace checked

class Real {
public:
    Real() = default;
    constexpr Real(double value) noexcept : v_(value) {}
    // Explicit, or every mixed expression would be ambiguous between the double and the Real
    // operation.
    constexpr explicit operator double() const noexcept { return v_; }

    friend Real operator+(Real a, Real b) noexcept { return Finite(a.v_ + b.v_, a.v_, b.v_); }
    friend Real operator-(Real a, Real b) noexcept { return Finite(a.v_ - b.v_, a.v_, b.v_); }
    friend Real operator*(Real a, Real b) noexcept { return Finite(a.v_ * b.v_, a.v_, b.v_); }
    friend Real operator/(Real a, Real b) noexcept {
        const double q = a.v_ / b.v_;
        if (std::isinf(q) && std::isfinite(a.v_) && std::isfinite(b.v_))
            checked::Raise(b.v_ == 0 ? checked::DivByZero : checked::Overflow);
        return q;
    }
    friend Real operator-(Real a) noexcept { return -a.v_; }
    Real& operator+=(Real b) noexcept { return *this = *this + b; }
    Real& operator-=(Real b) noexcept { return *this = *this - b; }
    Real& operator*=(Real b) noexcept { return *this = *this * b; }
    Real& operator/=(Real b) noexcept { return *this = *this / b; }

    friend bool operator==(Real a, Real b) noexcept { return a.v_ == b.v_; }
    friend bool operator!=(Real a, Real b) noexcept { return a.v_ != b.v_; }
    friend bool operator<(Real a, Real b) noexcept { return a.v_ < b.v_; }
    friend bool operator<=(Real a, Real b) noexcept { return a.v_ <= b.v_; }
    friend bool operator>(Real a, Real b) noexcept { return a.v_ > b.v_; }
    friend bool operator>=(Real a, Real b) noexcept { return a.v_ >= b.v_; }

    // The result of an operation on finite operands: an infinity there is an overflow.
    static Real Finite(double result, double a, double b) noexcept {
        if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
            checked::Raise(checked::Overflow);
        return result;
    }

private:
    double v_;
};

inline double Value(Real x) noexcept {
    return static_cast<double>(x);
}

inline Real Exp(Real x) noexcept {
    const double v = Value(x);
    return Real::Finite(std::exp(v), v, 0);
}

inline Real Log(Real x) noexcept {
    const double v = Value(x);
    if (v == 0)
        checked::Raise(checked::DivByZero);
    return std::log(v);
}

inline Real Pow(Real x, Real y) noexcept {
    const double a = Value(x), b = Value(y);
    const double r = std::pow(a, b);
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b))
        checked::Raise(a == 0 ? checked::DivByZero : checked::Overflow);
    return r;
}

inline Real Sqrt(Real x) noexcept {
    return std::sqrt(Value(x));
}

inline Real Fabs(Real x) noexcept {
    return std::fabs(Value(x));
}

inline bool IsNan(Real x) noexcept {
    return std::isnan(Value(x));
}

// A wider intermediate stored as a double: beyond the double range that is an overflow.
inline Real Narrow(long double x) noexcept {
    const double v = static_cast<double>(x);
    if (std::isinf(v) && std::isfinite(x))
        checked::Raise(checked::Overflow);
    return v;
}

#else

using Real = double;

inline double Value(double x) noexcept {
    return x;
}
inline double Exp(double x) noexcept {
    return std::exp(x);
}
inline double Log(double x) noexcept {
    return std::log(x);
}
inline double Pow(double x, double y) noexcept {
    return std::pow(x, y);
}
inline double Sqrt(double x) noexcept {
    return std::sqrt(x);
}
inline double Fabs(double x) noexcept {
    return std::fabs(x);
}
inline bool IsNan(double x) noexcept {
    return std::isnan(x);
}
inline double Narrow(long double x) noexcept {
    return static_cast<double>(x);
}

#endif

} // namespace stats
