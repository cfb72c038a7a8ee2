// The reading of a field and the writing of a figure, without Qt: the grammar, the values, the
// messages, the rounding, and that the C locale a front end may set changes none of it.
#include "core/fields.h"
#include "core/fixedtext.h"
#include "core/fpu.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using core::EConvertError;
using core::EOverflow;
using core::ReadInteger;
using core::ReadReal;

namespace {

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Tiny = std::numeric_limits<double>::denorm_min();

template <class E, class F> std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        if constexpr (std::is_same_v<E, EConvertError>)
            return e.Message();
        else
            return e.what();
    }
    return "<no exception>";
}

std::string NotReal(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

struct RealCase {
    std::string text;
    double value;
};

void ExpectRead(const RealCase& c, const char* separator = ".") {
    SCOPED_TRACE(c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text);
    double got = 0;
    ASSERT_NO_THROW(got = ReadReal(c.text, separator));
    EXPECT_EQ(got, c.value);
    EXPECT_EQ(std::signbit(got), std::signbit(c.value));
}

void ExpectNotReal(const std::string& text, const char* separator = ".") {
    SCOPED_TRACE(text);
    EXPECT_EQ(MessageOf<EConvertError>([&] { ReadReal(text, separator); }), NotReal(text));
}

// The exact decimal value of a double, as printf writes it (every digit of the binary value),
// without trailing zeros.
std::string Exact(double x) {
    std::vector<char> buffer(1500);
    std::snprintf(buffer.data(), buffer.size(), "%.1100f", x);
    std::string text = buffer.data();
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Half of a decimal text, exactly: one more digit where the last one is odd.
std::string Half(const std::string& decimal) {
    std::string half;
    int carry = 0;
    for (char c : decimal) {
        if (c == '.') {
            half.push_back(c);
            continue;
        }
        const int d = carry * 10 + (c - '0');
        half.push_back(static_cast<char>('0' + d / 2));
        carry = d % 2;
    }
    if (carry != 0)
        half += decimal.find('.') == std::string::npos ? ".5" : "5";
    return half;
}

// The sum of two decimal texts, exactly.
std::string Sum(const std::string& a, const std::string& b) {
    const auto split = [](const std::string& s) {
        const std::size_t point = s.find('.');
        return point == std::string::npos ? std::make_pair(s, std::string())
                                          : std::make_pair(s.substr(0, point), s.substr(point + 1));
    };
    auto [ai, af] = split(a);
    auto [bi, bf] = split(b);
    const std::size_t fraction = std::max(af.size(), bf.size());
    const std::size_t whole = std::max(ai.size(), bi.size());
    af.resize(fraction, '0');
    bf.resize(fraction, '0');
    ai.insert(0, whole - ai.size(), '0');
    bi.insert(0, whole - bi.size(), '0');
    const std::string x = ai + af, y = bi + bf;
    std::string sum(x.size(), '0');
    int carry = 0;
    for (std::size_t i = x.size(); i-- > 0;) {
        const int d = (x[i] - '0') + (y[i] - '0') + carry;
        sum[i] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    if (carry != 0)
        sum.insert(sum.begin(), '1');
    if (fraction > 0)
        sum.insert(sum.size() - fraction, ".");
    return sum;
}

} // namespace

// ---- Reading a real ----

TEST(ReadReal, AcceptsTheGrammarWithAFullStop) {
    const RealCase cases[] = {
        {"1.5", 1.5},
        {"  1.5  ", 1.5},
        {"-2", -2.0},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.25", -0.25},
        {"1e3", 1000.0},
        {"1E+3", 1000.0},
        {"2.5e-3", 0.0025},
        {"007.50", 7.5},
        {"0.1", 0.1},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"1.7976931348623157e308", DBL_MAX},
        {"2.2250738585072014e-308", DBL_MIN},
        {"1e-310", 1e-310},
        {"4.9406564584124654e-324", Tiny},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {" -0.0 ", -0.0},
        {"0e999999999999999999999", 0.0},
        // 2^53 + 1 lies halfway between two doubles: ties go to the even one.
        {"9007199254740993", 9007199254740992.0},
    };
    for (const RealCase& c : cases)
        ExpectRead(c);
}

// Below the normal range the value is the correctly rounded subnormal, and below half the
// smallest subnormal a zero of the sign typed; ties go to the even neighbour there too.
TEST(ReadReal, SubnormalAndUnderflowingValues) {
    const std::string half = Half(Exact(Tiny));
    const RealCase cases[] = {
        {"2e-324", 0.0},
        {"-2e-324", -0.0},
        {"2.4703282292062327e-324", 0.0},
        {"2.4703282292062328e-324", Tiny},
        {"2.5e-324", Tiny},
        {"3e-324", Tiny},
        {"-3e-324", -Tiny},
        {"7.4e-324", Tiny},
        {"7.5e-324", 2 * Tiny},
        {"1e-323", 2 * Tiny},
        {"1e-320", 2024 * Tiny},
        {"2.2250738585072011e-308", DBL_MIN - Tiny},
        {"2.2250738585072012e-308", DBL_MIN},
        {"0.0000000000000000000000000000001e-300", 0.0},
        {"1e-329", 0.0},
        {"-1e-329", -0.0},
        {"1e-999", 0.0},
        // Exactly half the smallest subnormal, written out in full: even is zero.
        {half, 0.0},
        {"-" + half, -0.0},
        {half + "1", Tiny},
        // One and a half times it: the even neighbour is twice it.
        {Sum(Exact(Tiny), half), 2 * Tiny},
        // Halfway between the largest subnormal and the smallest normal: the normal is even.
        {Sum(Exact(DBL_MIN - Tiny), half), DBL_MIN},
    };
    for (const RealCase& c : cases)
        ExpectRead(c);
}

TEST(ReadReal, LongInputsRoundCorrectly) {
    // Digits far beyond the first 800 still decide a halfway case.
    ExpectRead({"9007199254740993." + std::string(900, '0') + "1", 9007199254740994.0});
    // Leading zeros of any number shift the exponent exactly.
    ExpectRead({"0." + std::string(400, '0') + "1e401", 1.0});
    ExpectRead({std::string(5000, '9') + "e-4999", 10.0});
}

TEST(ReadReal, RejectsEverythingElseWithTheTextAsTyped) {
    const std::string texts[] = {"",
                                 "   ",
                                 "1,5",
                                 "inf",
                                 "nan",
                                 "Infinity",
                                 "0x1p3",
                                 "1e",
                                 "1e+",
                                 "e5",
                                 ".",
                                 "-",
                                 "+-1",
                                 "--1",
                                 "1 000",
                                 "1,000.5",
                                 "1.5x",
                                 "1.5\t",
                                 "1.5.",
                                 "1e5.5",
                                 " - 1",
                                 "\u0661",  // an Arabic-Indic digit
                                 "\uff11",  // a full-width digit
                                 "1\u00a0", // a no-break space
                                 "1,5 kr",  // text around a number
                                 "\u00bd",  // one half in one character
                                 "2\xd9",   // the first byte of a longer separator
                                 std::string("\0"
                                             "1",
                                             2), // a NUL before the digit
                                 "grænseværdi"};
    for (const std::string& text : texts)
        ExpectNotReal(text);
    EXPECT_EQ(MessageOf<EConvertError>([] { ReadReal(" 1x ", "."); }),
              "' 1x ' is not a valid floating point value");
    EXPECT_EQ(MessageOf<EConvertError>([] { ReadReal("æ 1,5", "."); }),
              "'æ 1,5' is not a valid floating point value");
}

TEST(ReadReal, ValuesBeyondTheDoubleRangeOverflow) {
    const std::string halfway = Sum(Exact(DBL_MAX), Exact(std::ldexp(1.0, 970)));
    for (const std::string& text :
         {std::string("1e400"), std::string("-1e400"), std::string("1.8e308"),
          std::string("1e99999999999999999999999"), std::string("1.7976931348623159e308"),
          // Exactly halfway to the next power of two: even is beyond the range.
          halfway, "-" + halfway}) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(MessageOf<EOverflow>([&] { ReadReal(text, "."); }), "Floating point overflow");
    }
    // Just below that halfway point the largest double.
    ExpectRead({Sum(Exact(DBL_MAX), Exact(std::ldexp(1 - 0x1p-52, 970))), DBL_MAX});
    ExpectRead({"17976931348623158e292", DBL_MAX});
}

TEST(ReadReal, TakesTheSeparatorItIsGiven) {
    for (const RealCase& c : {RealCase{"1,5", 1.5}, RealCase{" -2,25e1 ", -22.5},
                              RealCase{",5", 0.5}, RealCase{"3,", 3.0}, RealCase{"7", 7.0}})
        ExpectRead(c, ",");
    for (const char* text : {"1.5", "1.000,5", "1,5,", ","})
        ExpectNotReal(text, ",");
    // A separator of several bytes in UTF-8, the Arabic decimal separator.
    const char* arabic = "\u066b";
    ExpectRead({"1\u066b5", 1.5}, arabic);
    ExpectRead({"\u066b25e2", 25.0}, arabic);
    for (const char* text : {"1.5", "1,5", "1\xd9", "1\u066b5\u066b"})
        ExpectNotReal(text, arabic);
}

// The grammar written once more as a regular expression, and the value checked against the C
// library's own reading of the same digits (this program runs in the C locale here).
TEST(ReadReal, AgreesWithAnIndependentGrammarOnRandomText) {
    const std::regex grammar(R"(^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? *$)");
    const std::string alphabet = "0123456789.,eE+- x";
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k)
            text.push_back(alphabet[random() % alphabet.size()]);
        SCOPED_TRACE(text);
        const bool valid = std::regex_match(text, grammar);
        try {
            const double value = ReadReal(text, ".");
            ASSERT_TRUE(valid);
            std::string trimmed = text.substr(text.find_first_not_of(' '));
            trimmed = trimmed.substr(0, trimmed.find_last_not_of(' ') + 1);
            if (trimmed[0] == '+')
                trimmed.erase(0, 1);
            EXPECT_EQ(value, std::strtod(trimmed.c_str(), nullptr));
        } catch (const EConvertError&) {
            ASSERT_FALSE(valid);
        } catch (const EOverflow&) {
            ASSERT_TRUE(valid);
        }
    }
}

// Short numbers are read by one exact operation, longer ones by the C library: both correctly
// rounded, as the C library's strtod (glibc's) reads the same digits.
TEST(ReadReal, AgreesWithStrtodOnDigitsAndExponents) {
    std::mt19937_64 random(99);
    for (int i = 0; i < 200000; ++i) {
        std::string text = std::to_string(random() % 100000000000000000ull);
        text.resize(1 + random() % text.size());
        text += "e" + std::to_string(static_cast<int>(random() % 70) - 35);
        SCOPED_TRACE(text);
        ASSERT_EQ(ReadReal(text, "."), std::strtod(text.c_str(), nullptr));
    }
    for (const char* text : {"123456789012345e22", "123456789012345e-22", "999999999999999e22",
                             "1234567890123456e-22", "9007199254740993", "1e23", "8.5e-23"})
        EXPECT_EQ(ReadReal(text, "."), std::strtod(text, nullptr)) << text;
}

// An overflowing or underflowing reading is an answer: the flags the calculation's steps read
// (where the target has them; WebAssembly has none), and errno, stay as they were. Only the
// inexact flag may be raised.
TEST(ReadReal, LeavesTheFloatingPointFlagsAndErrnoAlone) {
    for (const char* text : {"1.7976931348623159e308", "1e-320", "2e-324", "0.1", "1e-30"}) {
        SCOPED_TRACE(text);
#if defined(FE_INVALID) && defined(FE_INEXACT)
        std::feclearexcept(FE_ALL_EXCEPT);
        std::feraiseexcept(FE_INVALID);
#endif
        errno = 0;
        try {
            ReadReal(text, ".");
        } catch (const EOverflow&) {
        }
#if defined(FE_INVALID) && defined(FE_INEXACT)
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), FE_INVALID);
        std::feclearexcept(FE_ALL_EXCEPT);
#endif
        EXPECT_EQ(errno, 0);
    }
}

// ---- Reading an integer ----

TEST(ReadInteger, ReadsDecimal32BitIntegers) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"0", 0},
                 {"42", 42},
                 {" -17 ", -17},
                 {"+5", 5},
                 {"007", 7},
                 {"2147483647", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {"-0", 0},
                 {"000000000000000000002147483647", INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadInteger(c.text), c.value);
    }
}

TEST(ReadInteger, RejectsEverythingElseWithTheTextAsTyped) {
    const std::string texts[] = {"",
                                 " ",
                                 "2147483648",
                                 "-2147483649",
                                 "99999999999999999999999",
                                 "1.0",
                                 "1e3",
                                 "0x10",
                                 "$10",
                                 "12a",
                                 "- 1",
                                 "1 2",
                                 "+",
                                 "1,5",
                                 "\u0661\u0660", // Arabic-Indic digits
                                 "10 frihedsgrader",
                                 std::string("1\0", 2)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageOf<EConvertError>([&] { ReadInteger(text); }),
                  "'" + text + "' is not a valid integer value");
    }
}

TEST(WithFullStop, EndsTheMessageWithOne) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"'1.' is not a valid floating point value", "'1.' is not a valid floating point value."},
        {"Already ends.", "Already ends."},
        {"", "."}};
    for (const auto& c : cases)
        EXPECT_EQ(core::WithFullStop(c.message), c.shown);
}

// ---- Writing a figure ----

TEST(FigureText, WritesTheReportsFigures) {
    const struct {
        double value;
        int width, decimals;
        const char* separator;
        const char* text;
    } cases[] = {
        {0.975, 7, 5, ".", "0.97500"},
        {0.025, 7, 5, ".", "0.02500"},
        {252.0 / 1024, 7, 5, ".", "0.24609"},
        {1.0, 7, 5, ".", "1.00000"},
        {0.975, 7, 5, ",", "0,97500"},
        {0.975, 7, 5, "\u066b", "0\u066b97500"},
        // Ties at the last shown digit go away from zero, carries included.
        {848.0 / 1024, 7, 5, ".", "0.82813"},
        {0.125, 0, 2, ".", "0.13"},
        {0.625, 0, 2, ".", "0.63"},
        {-0.125, 0, 2, ".", "-0.13"},
        {2.5, 0, 0, ".", "3"},
        {99.5, 0, 0, ".", "100"},
        {9.75, 0, 1, ".", "9.8"},
        {-0.015625, 7, 5, ",", "-0,01563"},
        // Not ties: the double just below or above decides.
        {0.005, 0, 2, ".", "0.01"},
        {1.005, 0, 2, ".", "1.00"},
        // A minimum width: nothing is cut.
        {12.5, 7, 5, ".", "12.50000"},
        {-0.5, 7, 5, ".", "-0.50000"},
        {123456.0, 7, 5, ",", "123456,00000"},
        {1e20, 3, 1, ".", "100000000000000000000.0"},
        {Inf, 7, 5, ".", "    INF"},
        {-Inf, 7, 5, ".", "   -INF"},
        {NaN, 7, 5, ".", "    NAN"},
        {-NaN, 7, 5, ".", "    NAN"},
        {-Inf, 2, 5, ".", "-INF"},
        // The width counts characters, not the bytes of a separator.
        {1.5, 8, 1, "\u066b", "     1\u066b5"},
        // No minus sign on a zero, also one that a negative value rounds to.
        {-0.0, 7, 5, ".", "0.00000"},
        {-0.000004, 7, 5, ".", "0.00000"},
        {-0.000005000001, 7, 5, ".", "-0.00001"},
        {-0.4, 0, 0, ".", "0"},
        {-1e-300, 0, 5, ".", "0.00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::FixedField(c.value, c.width, c.decimals, c.separator), c.text);
        // FigureText is the same without the blanks.
        std::string bare = c.text;
        bare.erase(0, bare.find_first_not_of(' '));
        EXPECT_EQ(core::FigureText(c.value, c.decimals, c.separator), bare);
    }
}

// The C library's printf, in the C locale, writes the exact digits rounded half to even; where
// its exact expansion shows a tie it is asked to round away from zero instead.
TEST(FixedText, MatchesPrintfAwayFromTies) {
    if (std::fesetround(FE_UPWARD) != 0 || std::fegetround() != FE_UPWARD)
        GTEST_SKIP() << "the oracle needs printf in another rounding direction";
    std::fesetround(FE_TONEAREST);
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> exponent(-12, 12);
    static char buffer[2048];
    int ties = 0;
    for (int i = 0; i < 20000; ++i) {
        const int precision = static_cast<int>(random() % 8);
        const double sign = random() % 2 ? 1 : -1;
        double value = sign * std::pow(10.0, exponent(random));
        if (i % 4 == 0) // an odd multiple of 2^-(precision + 1)
            value = sign *
                    std::ldexp(static_cast<double>(2 * (random() % 100000) + 1), -(precision + 1));
        std::snprintf(buffer, sizeof buffer, "%.1100f", value);
        const std::string exact = buffer;
        const std::string rest = exact.substr(exact.find('.') + 1 + precision);
        const bool tie = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        ties += tie;
        // glibc's printf rounds in the current rounding direction: away from zero at a tie.
        if (tie)
            std::fesetround(value < 0 ? FE_DOWNWARD : FE_UPWARD);
        std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
        std::fesetround(FE_TONEAREST);
        std::string text = buffer;
        if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-')
            text.erase(0, 1);
        SCOPED_TRACE(std::to_string(precision) + " " + exact.substr(0, exact.find('.') + 30));
        ASSERT_EQ(core::FixedText(value, precision), text);
    }
    EXPECT_GT(ties, 1000); // the table above really went through ties
}

// The cases checked against QString::number(value, 'g', digits) of Qt 6, the window's writing
// of a number before it came here (tests/vcl holds the check against Qt itself).
TEST(SignificantText, WritesAsFewDigitsAsTheValueNeeds) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {0.0, 15, "0"},
        {-0.0, 15, "0"},
        {1.0, 15, "1"},
        {1.96, 15, "1.96"},
        {-2.5, 15, "-2.5"},
        {0.1, 15, "0.1"},
        {0.1 + 0.2, 15, "0.3"},
        {1.0 / 3, 15, "0.333333333333333"},
        {2.0 / 3, 15, "0.666666666666667"},
        {12345.6789, 15, "12345.6789"},
        {100000.0, 15, "100000"},
        {123456789012345.0, 15, "123456789012345"},
        {1e15, 15, "1e+15"},
        {1234567890123456.0, 15, "1.23456789012346e+15"},
        {99999999999999.95, 15, "100000000000000"},
        {999999999999999.5, 15, "1e+15"},
        {1e20, 15, "1e+20"},
        {1.5e300, 15, "1.5e+300"},
        {0.0001, 15, "0.0001"},
        {9.9999999999999995e-5, 15, "0.0001"},
        {1e-5, 15, "1e-05"},
        {-1.5e-5, 15, "-1.5e-05"},
        {-0.00012, 15, "-0.00012"},
        {Tiny, 15, "4.94065645841247e-324"},
        {1e-310, 15, "9.99999999999997e-311"},
        // Ties at the last digit go away from zero (printf would go to the even digit).
        {1.000030517578125, 15, "1.00003051757813"},
        {-1.000030517578125, 15, "-1.00003051757813"},
        {1000000000000005.0, 15, "1.00000000000001e+15"},
        {1.000091552734375, 15, "1.00009155273438"},
        {9.5, 1, "1e+01"},
        {1e6, 6, "1e+06"},
        {123456.0, 6, "123456"},
        {1.825741858350554, 6, "1.82574"},
        {1e-310, 6, "1e-310"},
        {NaN, 15, "nan"},
        {-NaN, 15, "nan"},
        {Inf, 15, "inf"},
        {-Inf, 6, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::SignificantText(c.value, c.digits), c.text);
    }
}

// Qt sets the C locale from the environment, so a Danish LC_NUMERIC makes printf write a comma
// and strtod expect one, and some locales have a separator of several bytes. Neither may show in
// a figure or change a reading. The locales come from the test's fixture (LOCPATH).
TEST(FiguresAndFields, TheCLocaleChangesNothing) {
    const double values[] = {0.975, 848.0 / 1024, -0.015625, 1e20, 12345.6789, 1.000030517578125,
                             Tiny,  2.5,          -0.0};
    const char* const texts[] = {"1.5", "-2.25e1", "2.4703282292062328e-324", "0.1",
                                 "123456789012345678901234567890"};
    std::vector<std::string> expected;
    const auto writeAll = [&] {
        std::vector<std::string> written;
        for (double v : values) {
            written.push_back(core::FixedText(v, 5));
            written.push_back(core::FixedText(v, 0));
            written.push_back(core::SignificantText(v, 15));
        }
        for (const char* t : texts)
            written.push_back(core::FixedText(ReadReal(t, "."), 30));
        return written;
    };
    expected = writeAll();
    int tried = 0;
    for (const char* locale : {"da_DK.UTF-8", "ps_AF.UTF-8"}) {
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        // Some C libraries (musl) take any name and keep the full stop: nothing to see there.
        char printed[16];
        std::snprintf(printed, sizeof printed, "%.1f", 1.5);
        if (std::string(printed) == "1.5") {
            std::setlocale(LC_ALL, "C");
            continue;
        }
        ++tried;
        SCOPED_TRACE(locale);
        EXPECT_EQ(writeAll(), expected);
        EXPECT_EQ(ReadReal("1,5", ","), 1.5);
        EXPECT_EQ(core::FigureText(0.5, 2, ","), "0,50");
        std::setlocale(LC_ALL, "C");
    }
    if (tried == 0)
        GTEST_SKIP() << "no C locale with another decimal point (LOCPATH unset?)";
}
