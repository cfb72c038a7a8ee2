// The fatal numeric conditions: each ends the process with status 1 after reporting its exact
// message, through the default reporter (standard error) or an installed one.
#include "fatal_reporter.h"
#include "reference.h"
#include "stats/density.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

using testing::Eq;
using testing_support::FatalMessageOf;
#if GTEST_HAS_DEATH_TEST
using testing::ExitedWithCode;
#endif

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct FatalCase {
    const char* name;
    void (*call)();
    const char* message;
};

void PrintTo(const FatalCase& c, std::ostream* out) {
    *out << c.name;
}

const FatalCase FatalCases[] = {
    {"ChisqNegativeX", [] { CHISQP(-0.1, 3); }, GammpMessage},
    {"ChisqZeroDf", [] { CHISQP(1, 0); }, GammpMessage},
    {"ChisqNegativeDf", [] { CHISQP(1, -4); }, GammpMessage},
    {"ChisqNaN", [] { CHISQP(NaN, 3); }, GammpMessage},
    {"GammpNaNShape", [] { GAMMP(NaN, 1); }, GammpMessage},
    {"ErrfuncNaN", [] { ERRFUNC(NaN); }, GammpMessage},
    {"ChisqThousandNeedsMoreTerms", [] { CHISQP(1000, 1000); }, GserLimitMessage},
    {"GserNegativeX",
     [] {
         double result;
         GSER(result, 1, -1);
     },
     GserRangeMessage},
    {"GserNaN",
     [] {
         double result;
         GSER(result, 1, NaN);
     },
     GserRangeMessage},
    {"GammpContinuedFractionAtTenThousand", [] { GAMMP(10000, 10001); }, GcfLimitMessage},
    {"FisherNegativeX", [] { FISHERP(-1, 1, 5); }, BetaiMessage},
    {"FisherHundredThousandNeedsMoreSteps", [] { FISHERP(1, 100000, 100000); }, BetacfMessage},
    {"BetaiJustBelowZero", [] { BETAI(2, 3, -std::numeric_limits<double>::denorm_min()); },
     BetaiMessage},
    {"BetaiJustAboveOne", [] { BETAI(2, 3, std::nextafter(1.0, 2.0)); }, BetaiMessage},
    {"BetaiNaN", [] { BETAI(2, 3, NaN); }, BetaiMessage},
    {"StudentNegativeDf", [] { STUDENTP(1, -3); }, BetaiMessage},
};

class Fatal : public testing::TestWithParam<FatalCase> {};

TEST_P(Fatal, EndsWithStatusOneAndTheMessageOnStandardError) {
    const FatalCase& c = GetParam();
    EXPECT_EQ(FatalMessageOf(c.call), c.message);
#if GTEST_HAS_DEATH_TEST
    EXPECT_EXIT(c.call(), ExitedWithCode(1), Eq(std::string(c.message) + "\n"));
#endif
}

INSTANTIATE_TEST_SUITE_P(NumericConditions, Fatal, testing::ValuesIn(FatalCases),
                         [](const testing::TestParamInfo<FatalCase>& info) {
                             return std::string(info.param.name);
                         });

// The step counter runs from 1 to ITMAX = 100 inclusive: a case that converges at the last step
// returns, one that needs one step more is fatal. The reference counts the steps.
enum class Method { Series, GammaFraction, BetaFraction };

struct LimitCase {
    const char* name;
    Method method;
    double a, b, x; // what the public call hands the method (b for the beta fraction only)
    int steps;      // as the reference counts them
    void (*call)();
    const char* message; // when steps > ITMAX
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

int ReferenceSteps(const LimitCase& c) {
    const int limit = 1000;
    int steps = 0;
    switch (c.method) {
    case Method::Series:
        reference::LowerSeries(c.a, c.x, limit, &steps);
        break;
    case Method::GammaFraction:
        reference::UpperFraction(c.a, c.x, limit, &steps);
        break;
    case Method::BetaFraction:
        reference::BetaFraction(c.a, c.b, c.x, limit, &steps);
        break;
    }
    return steps;
}

const LimitCase LimitCases[] = {
    // Chi-square at x = df takes the series with a = x = df/2.
    {"Series100", Method::Series, 396, 0, 396, 100, [] { CHISQP(792, 792); }, GserLimitMessage},
    {"Series101", Method::Series, 396.5, 0, 396.5, 101, [] { CHISQP(793, 793); }, GserLimitMessage},
    // At x = a + 1 the continued fraction is at its slowest.
    {"GammaFraction100", Method::GammaFraction, 7030, 0, 7031, 100, [] { GAMMP(7030, 7031); },
     GcfLimitMessage},
    {"GammaFraction101", Method::GammaFraction, 7031, 0, 7032, 101, [] { GAMMP(7031, 7032); },
     GcfLimitMessage},
    // F at x = 1 with equal degrees: the beta fraction at 1/2 with a = b = df/2.
    {"BetaFraction100", Method::BetaFraction, 30250, 30250, 0.5, 100,
     [] { FISHERP(1, 60500, 60500); }, BetacfMessage},
    {"BetaFraction101", Method::BetaFraction, 30300, 30300, 0.5, 101,
     [] { FISHERP(1, 60600, 60600); }, BetacfMessage},
};

class IterationLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(IterationLimit, AllowsExactlyOneHundredSteps) {
    const LimitCase& c = GetParam();
    ASSERT_EQ(ReferenceSteps(c), c.steps);
    EXPECT_EQ(FatalMessageOf(c.call), c.steps <= ITMAX ? "" : c.message);
#if GTEST_HAS_DEATH_TEST
    if (c.steps <= ITMAX)
        EXPECT_EXIT(
            {
                c.call();
                std::exit(0);
            },
            ExitedWithCode(0), testing::IsEmpty());
    else
        EXPECT_EXIT(c.call(), ExitedWithCode(1), Eq(std::string(c.message) + "\n"));
#endif
}

INSTANTIATE_TEST_SUITE_P(Boundary, IterationLimit, testing::ValuesIn(LimitCases),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                             return std::string(info.param.name);
                         });

void TaggingReporter(const char* message) {
    std::fprintf(stderr, "reported [%s]", message);
}

#if GTEST_HAS_DEATH_TEST
TEST(FatalErrorReporter, ReceivesTheMessageInsteadOfStandardError) {
    EXPECT_EXIT(
        {
            SetFatalErrorReporter(TaggingReporter);
            FISHERP(-1, 1, 5);
        },
        ExitedWithCode(1), Eq(std::string("reported [") + BetaiMessage + "]"));
}
#endif

TEST(FatalErrorReporter, ReplacementReturnsThePreviousAndNullRestoresTheDefault) {
    const FatalErrorReporter original = SetFatalErrorReporter(TaggingReporter);
    EXPECT_NE(original, nullptr);
    EXPECT_EQ(SetFatalErrorReporter(nullptr), TaggingReporter);
    EXPECT_EQ(SetFatalErrorReporter(nullptr), original);
#if GTEST_HAS_DEATH_TEST
    EXPECT_EXIT(FatalError("plain"), ExitedWithCode(1), Eq("plain\n"));
#endif
}

struct Reported {
    const char* message;
};

void ThrowingReporter(const char* message) {
    throw Reported{message};
}

// The program's reporter may end the command with an exception instead (for a floating-point
// fault that came first): it leaves FatalError and the routine, and the process goes on.
TEST(FatalErrorReporter, AThrowingReporterEndsTheRoutineInsteadOfTheProcess) {
    const FatalErrorReporter original = SetFatalErrorReporter(ThrowingReporter);
    try {
        CHISQP(1, 0);
        ADD_FAILURE() << "CHISQP returned";
    } catch (const Reported& reported) {
        EXPECT_STREQ(reported.message, GammpMessage);
    }
    SetFatalErrorReporter(original);
}

} // namespace
