/*
 * Provokes floating-point faults on purpose and checks how they are reported around a step of
 * arithmetic. Small functions divide by zero or overflow on volatile operands. They run either
 * through RunFpuStep, which returns the fault as a value, or through FpuStep and FpuValue, which
 * throw it. The processor-style flags are state shared by all the tests, so many checks end by
 * confirming that a step left them clear and that no fault is still pending. A table then compares
 * Real arithmetic with the IEEE rules one operation at a time, and a last test covers the
 * conversion of doubles to int.
 */
#include "core/fpu.h"
#include "core/fpuflags.h"
#include "stats/real.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

using namespace core;
using stats::Real;
using stats::Value;

namespace {

// Operands the compiler cannot fold away.
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Volatile reads force the arithmetic to happen at run time, inside the step that is being
// watched. With plain constants the result could be computed at compile time and no flag would
// ever be raised.
volatile double g_zero = 0.0;
volatile double g_one = 1.0;
volatile double g_max = DBL_MAX;
volatile double g_thousand = 1000.0;
// Storing to a volatile keeps the operation alive even though most tests never read the result.
volatile double g_result = 0.0;

// The function pointer travels as the void* context and is cast back inside a lambda that captures
// nothing. Callers can therefore pass only plain functions or captureless lambdas.
FpuFault run(void (*fn)()) {
    return RunFpuStep([](void* context) { reinterpret_cast<void (*)()>(context)(); },
                      reinterpret_cast<void*>(fn));
}

// The arithmetic of a step is Real arithmetic (stats/real.h), which either way shows its faults.
void divideByZero() {
    // Wrapping one operand in Real is enough to select Real's operator; two bare doubles would use
    // the built-in division instead.
    g_result = Value(Real(g_one) / g_zero);
}
void doubleTheMaximum() {
    g_result = Value(Real(g_max) * 2.0);
}
void expOfThousand() {
    g_result = Value(stats::Exp(g_thousand));
}
void logOfZero() {
    g_result = Value(stats::Log(g_zero));
}
void extendedOverflowOnStore() {
    // The square is 1e600, far above DBL_MAX at about 1.8e308 but within the range of an 80-bit
    // long double.
    volatile long double big = 1e300L;
    // Fine in extended precision; overflows where the product is stored as a double.
    g_result = Value(stats::Narrow(big * big));
}
// An invalid operation rather than a division by zero in IEEE terms: the result is NaN, and the
// tests expect no fault for it.
void zeroByZero() {
    g_result = Value(Real(g_zero) / g_zero);
}
void harmless() {
    g_result = Value(Real(g_one) + g_one);
}
// Together with divideThenOverflow this shows that precedence goes by kind, not by time: both
// orders must report ZeroDivide.
void overflowThenDivide() {
    doubleTheMaximum();
    divideByZero();
}
void divideThenOverflow() {
    divideByZero();
    doubleTheMaximum();
}

// Looks at the raw flags, which also show faults raised outside a step. PendingFpuFault ignores
// those, so the tests check both.
bool faultFlagsClear() {
    return fpuflags::Raised() == 0;
}

// Returns the text of the exception only if it is an E or derives from E. Any other type escapes
// and fails the test, and a step that throws nothing yields the marker text, which matches no
// expected message.
template <class E> std::string messageOf(void (*fn)()) {
    try {
        FpuStep([&] { fn(); });
    } catch (const E& e) {
        return e.what();
    }
    return "<no exception>";
}

// Unrelated to the fault exceptions, so catching it proves that the step let the original
// exception through instead of translating it.
struct Thrown {};

void throwFromTheStep() {
    throw Thrown{};
}

} // namespace

// In this order, so that a fault that leaked out of a step would show in the next one.
TEST(RunFpuStep, ReportsTheFaultItsFlagsShow) {
    const struct {
        const char* name;
        void (*fn)();
        FpuFault expected;
    } cases[] = {{"1/0", divideByZero, FpuFault::ZeroDivide},
                 {"1+1", harmless, FpuFault::None},
                 {"DBL_MAX*2", doubleTheMaximum, FpuFault::Overflow},
                 {"0/0", zeroByZero, FpuFault::None},
                 {"exp(1000)", expOfThousand, FpuFault::Overflow},
                 {"log(0)", logOfZero, FpuFault::ZeroDivide},
                 {"extended store", extendedOverflowOnStore, FpuFault::Overflow},
                 {"overflow, then 1/0", overflowThenDivide, FpuFault::ZeroDivide},
                 {"1/0, then overflow", divideThenOverflow, FpuFault::ZeroDivide},
                 {"1+1 again", harmless, FpuFault::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.fn), c.expected);
        EXPECT_TRUE(faultFlagsClear());
        EXPECT_EQ(PendingFpuFault(), FpuFault::None);
    }
}

// The results of the step are computed as IEEE arithmetic gives them.
TEST(RunFpuStep, ArithmeticGoesOnToTheEndOfTheStep) {
    // Clears what earlier tests stored, so the NaN checked below must come from this run.
    g_result = 0;
    EXPECT_EQ(run(zeroByZero), FpuFault::None);
    EXPECT_TRUE(std::isnan(g_result));
    EXPECT_EQ(run(divideThenOverflow), FpuFault::ZeroDivide);
    // The last store is DBL_MAX * 2, which rounds to positive infinity and so equals HUGE_VAL.
    EXPECT_EQ(g_result, HUGE_VAL);
}

TEST(RunFpuStep, FlagsSetOutsideAStepNeverCount) {
    divideByZero();
    doubleTheMaximum();
    // A precondition for the rest: unless the flags really are set here, the checks below would
    // pass without showing anything.
    ASSERT_FALSE(faultFlagsClear());
    EXPECT_EQ(PendingFpuFault(), FpuFault::None);
    EXPECT_EQ(run(harmless), FpuFault::None);
    EXPECT_TRUE(faultFlagsClear());

    // The same again for the throwing form: a stale overflow flag must not make a harmless step
    // throw.
    doubleTheMaximum();
    double x = 0;
    EXPECT_NO_THROW(FpuStep([&] { x = Value(Real(g_one) * 3); }));
    EXPECT_EQ(x, 3.0);
}

TEST(RunFpuStep, PendingFaultInsideTheStep) {
    // Static, because the lambda below must convert to a plain function pointer and so cannot
    // capture locals.
    static FpuFault before, after;
    // Both start at a value that neither should end with, so a lambda that never ran would fail
    // the checks.
    before = after = FpuFault::ZeroDivide;
    EXPECT_EQ(run([] {
                  before = PendingFpuFault();
                  doubleTheMaximum();
                  after = PendingFpuFault();
              }),
              FpuFault::Overflow);
    EXPECT_EQ(before, FpuFault::None);
    EXPECT_EQ(after, FpuFault::Overflow);
}

TEST(RunFpuStep, AnExceptionFromACleanStepPassesThrough) {
    EXPECT_THROW(run(throwFromTheStep), Thrown);
    EXPECT_EQ(PendingFpuFault(), FpuFault::None);
    EXPECT_TRUE(faultFlagsClear());
    // The step left by an exception must also be closed properly, or this next one would be
    // affected.
    EXPECT_EQ(run(harmless), FpuFault::None);
}

// A fault that came before the exception ends the step: where the processor traps, the step
// would have stopped there and never thrown.
TEST(RunFpuStep, AFaultBeforeAnExceptionWins) {
    EXPECT_EQ(run([] {
                  divideByZero();
                  throwFromTheStep();
              }),
              FpuFault::ZeroDivide);
    EXPECT_TRUE(faultFlagsClear());
}

TEST(FpuStep, RaisesTheFloatingPointExceptions) {
    EXPECT_EQ(messageOf<EZeroDivide>(divideByZero), "Floating point division by zero");
    EXPECT_EQ(messageOf<EOverflow>(doubleTheMaximum), "Floating point overflow");
    // Caught through EMathError to show that the overflow exception can be handled as that more
    // general type.
    EXPECT_EQ(messageOf<EMathError>(expOfThousand), "Floating point overflow");
    double x = 0;
    EXPECT_NO_THROW(FpuStep([&] { x = Value(Real(g_one) + g_one); }));
    EXPECT_EQ(x, 2.0);
}

TEST(FpuValue, GivesTheValueOrRaisesTheFault) {
    EXPECT_EQ(FpuValue([] { return Value(Real(g_one) + g_one); }), 2.0);
    // The result type follows the callable, so an int comes back as an int.
    EXPECT_EQ(FpuValue([] { return static_cast<int>(g_thousand); }), 1000);
    EXPECT_THROW(FpuValue([] { return Value(Real(g_one) / g_zero); }), EZeroDivide);
    EXPECT_THROW(FpuValue([] { return Value(stats::Exp(g_thousand)); }), EOverflow);
    EXPECT_TRUE(faultFlagsClear());
}

// A loop inside a step may stop at its fault; a fault raised outside any step is nobody's.
TEST(PendingFpuFault, SeenOnlyInsideAFaultedStep) {
    divideByZero();
    EXPECT_EQ(PendingFpuFault(), FpuFault::None);
    int rounds = 0;
    EXPECT_THROW(FpuStep([&] {
                     for (; rounds < 1000 && !FpuFaultPending(); ++rounds)
                         if (rounds == 3)
                             doubleTheMaximum();
                 }),
                 EOverflow);
    // Rounds 0 to 2 do nothing and round 3 overflows. The increment then makes the count 4 before
    // the condition sees the pending fault and ends the loop.
    EXPECT_EQ(rounds, 4);
    EXPECT_EQ(PendingFpuFault(), FpuFault::None);
}

namespace {

// The operation is a plain function pointer taking two operands; one-argument functions such as
// exp ignore b, which their rows set to 0.
struct RealCase {
    const char* name;
    double (*op)(double, double);
    double a, b;
    FpuFault expected;
};

// Uses the throwing FpuStep because its callable can capture the row, and turns the exception back
// into a FpuFault for comparison. No exception means None.
FpuFault FaultOf(const RealCase& c) {
    try {
        FpuStep([&] { g_result = c.op(c.a, c.b); });
    } catch (const EZeroDivide&) {
        return FpuFault::ZeroDivide;
    } catch (const EOverflow&) {
        return FpuFault::Overflow;
    }
    return FpuFault::None;
}

} // namespace

// The IEEE rules for the two flags, operation by operation. Natively the processor's flags answer
// (and so check the table); without them the checked arithmetic must give the same answers.
TEST(RealArithmetic, RaisesWhatTheProcessorRaises) {
    const double inf = HUGE_VAL;
    const double nan = std::nan("");
    volatile double minusOne = -1, half = 0.5, tiny = 1e-300, big = 1e300, minusZero = -0.0;
    // Division by zero counts only for a finite, nonzero numerator, and overflow only when finite
    // operands give a result too large; an infinity that was already there raises nothing. Some
    // rows sit close to the limit: exp(709) is about 8.2e307 and fits, exp(710) is about 2.2e308
    // and does not. pow(0.5, -1100) is 2^1100, past the 2^1024 bound of a double.
    const RealCase cases[] = {
        {"-1 / 0", [](double a, double b) { return Value(Real(a) / b); }, minusOne, 0,
         FpuFault::ZeroDivide},
        {"1 / -0", [](double a, double b) { return Value(Real(a) / b); }, 1, minusZero,
         FpuFault::ZeroDivide},
        {"0 / 0", [](double a, double b) { return Value(Real(a) / b); }, 0, 0, FpuFault::None},
        {"inf / 0", [](double a, double b) { return Value(Real(a) / b); }, inf, 0, FpuFault::None},
        {"nan / 0", [](double a, double b) { return Value(Real(a) / b); }, nan, 0, FpuFault::None},
        {"max / 0.5", [](double a, double b) { return Value(Real(a) / b); }, DBL_MAX, half,
         FpuFault::Overflow},
        {"1e300 / 1e-300", [](double a, double b) { return Value(Real(a) / b); }, big, tiny,
         FpuFault::Overflow},
        {"1e-300 / 1e300 (underflow)", [](double a, double b) { return Value(Real(a) / b); }, tiny,
         big, FpuFault::None},
        {"max + max", [](double a, double b) { return Value(Real(a) + b); }, DBL_MAX, DBL_MAX,
         FpuFault::Overflow},
        {"-max - max", [](double a, double b) { return Value(Real(a) - b); }, -DBL_MAX, DBL_MAX,
         FpuFault::Overflow},
        {"inf + 1", [](double a, double b) { return Value(Real(a) + b); }, inf, 1, FpuFault::None},
        {"inf * 2", [](double a, double b) { return Value(Real(a) * b); }, inf, 2, FpuFault::None},
        {"inf * 0", [](double a, double b) { return Value(Real(a) * b); }, inf, 0, FpuFault::None},
        {"1e300 * -1e300", [](double a, double b) { return Value(Real(a) * b); }, big, -big,
         FpuFault::Overflow},
        {"exp(709)", [](double a, double) { return Value(stats::Exp(a)); }, 709, 0, FpuFault::None},
        {"exp(710)", [](double a, double) { return Value(stats::Exp(a)); }, 710, 0,
         FpuFault::Overflow},
        {"exp(-1000)", [](double a, double) { return Value(stats::Exp(a)); }, -1000, 0,
         FpuFault::None},
        {"exp(inf)", [](double a, double) { return Value(stats::Exp(a)); }, inf, 0, FpuFault::None},
        {"log(-0)", [](double a, double) { return Value(stats::Log(a)); }, minusZero, 0,
         FpuFault::ZeroDivide},
        {"log(-1)", [](double a, double) { return Value(stats::Log(a)); }, minusOne, 0,
         FpuFault::None},
        {"log(inf)", [](double a, double) { return Value(stats::Log(a)); }, inf, 0, FpuFault::None},
        {"pow(0, -1)", [](double a, double b) { return Value(stats::Pow(a, b)); }, 0, -1,
         FpuFault::ZeroDivide},
        {"pow(-0, -3)", [](double a, double b) { return Value(stats::Pow(a, b)); }, minusZero, -3,
         FpuFault::ZeroDivide},
        {"pow(0, 2)", [](double a, double b) { return Value(stats::Pow(a, b)); }, 0, 2,
         FpuFault::None},
        {"pow(10, 400)", [](double a, double b) { return Value(stats::Pow(a, b)); }, 10, 400,
         FpuFault::Overflow},
        {"pow(0.5, -1100)", [](double a, double b) { return Value(stats::Pow(a, b)); }, half, -1100,
         FpuFault::Overflow},
        {"pow(inf, 2)", [](double a, double b) { return Value(stats::Pow(a, b)); }, inf, 2,
         FpuFault::None},
        {"pow(2, inf)", [](double a, double b) { return Value(stats::Pow(a, b)); }, 2, inf,
         FpuFault::None},
        {"sqrt(-1)", [](double a, double) { return Value(stats::Sqrt(a)); }, minusOne, 0,
         FpuFault::None},
        {"1e300L * 1e300L stored",
         [](double a, double b) { return Value(stats::Narrow(static_cast<long double>(a) * b)); },
         big, big, FpuFault::Overflow},
        {"1e300L * 1e-300L stored",
         [](double a, double b) { return Value(stats::Narrow(static_cast<long double>(a) * b)); },
         big, tiny, FpuFault::None},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FaultOf(c), c.expected);
        // Checked after every row, since a flag left behind by one would distort the next.
        EXPECT_TRUE(faultFlagsClear());
    }
}

TEST(Trunc, TruncatesTowardZeroAndClamps) {
    // A plain cast is undefined for NaN, infinities and values outside int, so those results are
    // fixed here: NaN gives 0, the rest the nearer limit. Truncation matters at the edges:
    // -2147483647.5 becomes -2147483647, one above INT_MIN, while 2147483647.9 still truncates to
    // INT_MAX itself.
    const struct {
        double value;
        int expected;
    } cases[] = {{-0.7, 0},
                 {12.9, 12},
                 {-12.9, -12},
                 {0.0, 0},
                 {-0.0, 0},
                 {2147483647.9, INT_MAX},
                 {2147483648.0, INT_MAX},
                 {-2147483648.9, INT_MIN},
                 {-2147483647.5, -2147483647},
                 {1e10, INT_MAX},
                 {-1e10, INT_MIN},
                 {Inf, INT_MAX},
                 {-Inf, INT_MIN},
                 {NaN, 0},
                 {-NaN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Trunc(c.value), c.expected);
    }
}
