#include "../death_test_style.h"
#include "vcl/fpu.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <csignal>

#include <fenv.h>
#include <signal.h>

using namespace vcl;

namespace {

// Operands the compiler cannot fold away.
volatile double g_zero = 0.0;
volatile double g_one = 1.0;
volatile double g_max = DBL_MAX;
volatile double g_thousand = 1000.0;
volatile double g_result = 0.0;

FpuFault run(void (*fn)()) {
    return RunTrapped([](void* context) { reinterpret_cast<void (*)()>(context)(); },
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

bool sigfpeBlocked() {
    sigset_t current;
    sigprocmask(SIG_BLOCK, nullptr, &current);
    return sigismember(&current, SIGFPE) == 1;
}

void expectCleanState() {
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_FALSE(sigfpeBlocked());
}

template <class E> std::string messageOf(void (*fn)()) {
    try {
        FpuStep([&] { fn(); });
    } catch (const E& e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace

TEST(RunTrapped, ReportsTheFaultThatEndedTheStep) {
    const struct {
        const char* name;
        void (*fn)();
        FpuFault expected;
    } cases[] = {{"1/0", divideByZero, FpuFault::ZeroDivide},
                 {"DBL_MAX*2", doubleTheMaximum, FpuFault::Overflow},
                 {"exp(1000)", expOfThousand, FpuFault::Overflow},
                 {"x87 store", extendedOverflowOnStore, FpuFault::Overflow},
                 {"0/0", zeroByZero, FpuFault::None},
                 {"1+1", harmless, FpuFault::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.fn), c.expected);
        expectCleanState();
    }
}

TEST(RunTrapped, InvalidOperationGivesNaN) {
    g_result = 0.0;
    EXPECT_EQ(run(zeroByZero), FpuFault::None);
    EXPECT_TRUE(std::isnan(g_result));
}

TEST(RunTrapped, TrapsAreOffAfterTheStep) {
    ASSERT_EQ(run(divideByZero), FpuFault::ZeroDivide);
    g_result = 0.0;
    divideByZero();
    EXPECT_EQ(g_result, HUGE_VAL);
    doubleTheMaximum();
    EXPECT_EQ(g_result, HUGE_VAL);
    feclearexcept(FE_ALL_EXCEPT);
}

TEST(RunTrapped, NestedStepsKeepTheOuterTraps) {
    static FpuFault inner;
    inner = FpuFault::Overflow;
    // The inner step's fault is the inner step's; the outer step still traps afterwards.
    EXPECT_EQ(run([] {
                  inner = run(divideByZero);
                  doubleTheMaximum();
              }),
              FpuFault::Overflow);
    EXPECT_EQ(inner, FpuFault::ZeroDivide);
    expectCleanState();

    inner = FpuFault::Overflow;
    EXPECT_EQ(run([] {
                  inner = run(harmless);
                  divideByZero();
              }),
              FpuFault::ZeroDivide);
    EXPECT_EQ(inner, FpuFault::None);
    expectCleanState();
}

struct Thrown {};

void throwFromTheStep() {
    throw Thrown{};
}

// An exception that leaves the step (a fatal message's reporter may throw) passes through with
// the traps disarmed; in a nested step the outer step still owns the traps afterwards, so its
// own fault returns to it and not into the frame the exception left.
TEST(RunTrapped, AnExceptionFromTheStepPassesThrough) {
    EXPECT_THROW(run(throwFromTheStep), Thrown);
    expectCleanState();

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
    expectCleanState();
    EXPECT_EQ(run(divideByZero), FpuFault::ZeroDivide);
    expectCleanState();
}

TEST(RunTrapped, ManyStepsInARow) {
    for (int i = 0; i < 20000; ++i) {
        const FpuFault expected = i % 3 == 0   ? FpuFault::ZeroDivide
                                  : i % 3 == 1 ? FpuFault::Overflow
                                               : FpuFault::None;
        void (*fn)() = i % 3 == 0 ? divideByZero : i % 3 == 1 ? doubleTheMaximum : harmless;
        ASSERT_EQ(run(fn), expected) << "step " << i;
    }
    expectCleanState();
}

TEST(FpuStep, RaisesTheClassLibrarysExceptions) {
    EXPECT_EQ(messageOf<EZeroDivide>(divideByZero), "Floating point division by zero");
    EXPECT_EQ(messageOf<EOverflow>(doubleTheMaximum), "Floating point overflow");
    EXPECT_EQ(messageOf<EMathError>(expOfThousand), "Floating point overflow");
    double x = 0;
    EXPECT_NO_THROW(FpuStep([&] { x = g_one + g_one; }));
    EXPECT_EQ(x, 2.0);
    expectCleanState();
}

TEST(RestoreDefaultFpu, DisarmsAndClears) {
    feenableexcept(FE_DIVBYZERO);
    feraiseexcept(FE_INEXACT);
    RestoreDefaultFpu();
    expectCleanState();
}

// A SIGFPE that no step expects is not swallowed.
TEST(RunTrappedDeathTest, ForeignSignalIsNotSwallowed) {
    UseThreadsafeDeathTests();
    EXPECT_DEATH(
        {
            run(harmless);
            raise(SIGFPE);
        },
        "");
}
