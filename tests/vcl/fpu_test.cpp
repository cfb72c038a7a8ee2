#include "vcl/fpu.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <string>

using namespace vcl;

namespace {

// Operands the compiler cannot fold away.
volatile double g_zero = 0.0;
volatile double g_one = 1.0;
volatile double g_max = DBL_MAX;
volatile double g_thousand = 1000.0;
volatile double g_result = 0.0;

FpuFault run(void (*fn)()) {
    return RunFpuStep([](void* context) { reinterpret_cast<void (*)()>(context)(); },
                      reinterpret_cast<void*>(fn));
}

void divideByZero() {
    g_result = g_one / g_zero;
}
void doubleTheMaximum() {
    g_result = g_max * 2.0;
}
void expOfThousand() {
    g_result = std::exp(g_thousand);
}
void logOfZero() {
    g_result = std::log(g_zero);
}
void extendedOverflowOnStore() {
    volatile long double big = 1e300L;
    // Fine in extended precision; overflows where the product is stored as a double.
    g_result = static_cast<double>(big * big);
}
void zeroByZero() {
    g_result = g_zero / g_zero;
}
void harmless() {
    g_result = g_one + g_one;
}
void overflowThenDivide() {
    doubleTheMaximum();
    divideByZero();
}
void divideThenOverflow() {
    divideByZero();
    doubleTheMaximum();
}

bool faultFlagsClear() {
    return std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW) == 0;
}

template <class E> std::string messageOf(void (*fn)()) {
    try {
        FpuStep([&] { fn(); });
    } catch (const E& e) {
        return e.what();
    }
    return "<no exception>";
}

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
    g_result = 0;
    EXPECT_EQ(run(zeroByZero), FpuFault::None);
    EXPECT_TRUE(std::isnan(g_result));
    EXPECT_EQ(run(divideThenOverflow), FpuFault::ZeroDivide);
    EXPECT_EQ(g_result, HUGE_VAL);
}

TEST(RunFpuStep, FlagsSetOutsideAStepNeverCount) {
    divideByZero();
    doubleTheMaximum();
    ASSERT_FALSE(faultFlagsClear());
    EXPECT_EQ(PendingFpuFault(), FpuFault::None);
    EXPECT_EQ(run(harmless), FpuFault::None);
    EXPECT_TRUE(faultFlagsClear());

    std::feraiseexcept(FE_OVERFLOW);
    double x = 0;
    EXPECT_NO_THROW(FpuStep([&] { x = g_one * 3; }));
    EXPECT_EQ(x, 3.0);
}

TEST(RunFpuStep, PendingFaultInsideTheStep) {
    static FpuFault before, after;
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

TEST(RunFpuStep, NestedStepsKeepTheirOwnFlags) {
    static FpuFault inner;
    // The inner step's fault is the inner step's alone.
    inner = FpuFault::None;
    EXPECT_EQ(run([] { inner = run(divideByZero); }), FpuFault::None);
    EXPECT_EQ(inner, FpuFault::ZeroDivide);

    // The outer step raised before the inner one began: still the outer step's afterwards, and
    // no concern of the inner step.
    inner = FpuFault::ZeroDivide;
    EXPECT_EQ(run([] {
                  doubleTheMaximum();
                  inner = run(harmless);
              }),
              FpuFault::Overflow);
    EXPECT_EQ(inner, FpuFault::None);

    // After a clean inner step the outer one still sees its own later faults.
    EXPECT_EQ(run([] {
                  run(harmless);
                  divideByZero();
              }),
              FpuFault::ZeroDivide);
    EXPECT_TRUE(faultFlagsClear());
}

// The earliest fault of the running steps is the one pending: the enclosing step's, raised
// before the inner step began, then the inner step's.
TEST(RunFpuStep, PendingFaultOfNestedStepsIsTheEarliest) {
    static FpuFault seen[3];
    EXPECT_EQ(run([] {
                  seen[0] = run([] {
                      divideByZero();
                      seen[1] = PendingFpuFault();
                  });
                  doubleTheMaximum();
                  run([] {
                      seen[2] = PendingFpuFault();
                      divideByZero();
                  });
              }),
              FpuFault::Overflow);
    EXPECT_EQ(seen[0], FpuFault::ZeroDivide);
    EXPECT_EQ(seen[1], FpuFault::ZeroDivide);
    EXPECT_EQ(seen[2], FpuFault::Overflow);

    static FpuFault innermost;
    run([] {
        doubleTheMaximum();
        run([] {
            run([] {
                divideByZero();
                innermost = PendingFpuFault();
            });
        });
    });
    EXPECT_EQ(innermost, FpuFault::Overflow);
}

TEST(RunFpuStep, AnExceptionFromACleanStepPassesThrough) {
    EXPECT_THROW(run(throwFromTheStep), Thrown);
    EXPECT_EQ(PendingFpuFault(), FpuFault::None);

    // The step it left is over: the next fault belongs to the step around it.
    static bool caught;
    caught = false;
    EXPECT_EQ(run([] {
                  try {
                      run(throwFromTheStep);
                  } catch (const Thrown&) {
                      caught = true;
                  }
                  doubleTheMaximum();
              }),
              FpuFault::Overflow);
    EXPECT_TRUE(caught);
    EXPECT_TRUE(faultFlagsClear());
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

    // Also when the fault was the enclosing step's, and the exception came from a step nested
    // in it after the fault.
    EXPECT_EQ(run([] {
                  doubleTheMaximum();
                  run(throwFromTheStep);
              }),
              FpuFault::Overflow);
    EXPECT_EQ(PendingFpuFault(), FpuFault::None);

    EXPECT_THROW(FpuStep([] {
                     doubleTheMaximum();
                     FpuStep([] { divideByZero(); });
                 }),
                 EOverflow);
}

TEST(FpuStep, RaisesTheClassLibrarysExceptions) {
    EXPECT_EQ(messageOf<EZeroDivide>(divideByZero), "Floating point division by zero");
    EXPECT_EQ(messageOf<EOverflow>(doubleTheMaximum), "Floating point overflow");
    EXPECT_EQ(messageOf<EMathError>(expOfThousand), "Floating point overflow");
    double x = 0;
    EXPECT_NO_THROW(FpuStep([&] { x = g_one + g_one; }));
    EXPECT_EQ(x, 2.0);
}

TEST(RaisePendingFpuFault, ThrowsOnlyInsideAFaultedStep) {
    divideByZero();
    EXPECT_NO_THROW(RaisePendingFpuFault());
    EXPECT_NO_THROW(FpuStep([] { RaisePendingFpuFault(); }));
    EXPECT_THROW(FpuStep([] {
                     doubleTheMaximum();
                     RaisePendingFpuFault();
                     ADD_FAILURE() << "went on after the fault";
                 }),
                 EOverflow);
    EXPECT_THROW(FpuStep([] {
                     divideByZero();
                     FpuStep([] { RaisePendingFpuFault(); });
                 }),
                 EZeroDivide);
}
