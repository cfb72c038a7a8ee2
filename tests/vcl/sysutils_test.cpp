#include "vcl/sysutils.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

using namespace vcl;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sets the separator for one test and puts the default back afterwards.
class Separator {
public:
    explicit Separator(char c) { SetDecimalSeparator(QLatin1Char(c)); }
    ~Separator() { SetDecimalSeparator(QLatin1Char('.')); }
};

template <class E, class F> QString messageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return ExceptionMessage(e);
    }
    return QStringLiteral("<no exception>");
}

struct FloatCase {
    const char* text;
    double value;
};

void expectAccepted(const FloatCase& c) {
    SCOPED_TRACE(c.text);
    double got = 0;
    ASSERT_NO_THROW(got = StrToFloat(QString::fromUtf8(c.text)));
    EXPECT_EQ(got, c.value);
    EXPECT_EQ(std::signbit(got), std::signbit(c.value));
}

void expectRejectedFloat(const QString& text) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(messageOf<EConvertError>([&] { StrToFloat(text); }),
              QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

} // namespace

TEST(StrToFloat, AcceptsTheGrammarWithAFullStop) {
    const Separator dot('.');
    const FloatCase cases[] = {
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
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {" -0.0 ", -0.0},
        {"0e999999999999999999999", 0.0},
        // 2^53 + 1 lies halfway between two doubles: ties go to the even one.
        {"9007199254740993", 9007199254740992.0},
    };
    for (const FloatCase& c : cases)
        expectAccepted(c);
}

TEST(StrToFloat, LongInputsRoundCorrectly) {
    const Separator dot('.');
    // Digits far beyond the first 800 still decide a halfway case.
    const std::string tieBroken = "9007199254740993." + std::string(900, '0') + "1";
    EXPECT_EQ(StrToFloat(QString::fromStdString(tieBroken)), 9007199254740994.0);
    // Leading zeros of any number shift the exponent exactly.
    const std::string shifted = "0." + std::string(400, '0') + "1e401";
    EXPECT_EQ(StrToFloat(QString::fromStdString(shifted)), 1.0);
    const std::string manyDigits = std::string(5000, '9') + "e-4999";
    EXPECT_EQ(StrToFloat(QString::fromStdString(manyDigits)), 10.0);
}

TEST(StrToFloat, RejectsEverythingElseWithTheTextAsTyped) {
    const Separator dot('.');
    const char* const texts[] = {
        "",  "   ", "1,5", "inf",   "nan",     "Infinity", "0x1p3", "1e",   "1e+",   "e5",   ".",
        "-", "+-1", "--1", "1 000", "1,000.5", "1.5x",     "1.5\t", "1.5.", "1e5.5", " - 1", "١"};
    for (const char* text : texts)
        expectRejectedFloat(QString::fromUtf8(text));
    expectRejectedFloat(QStringLiteral("\uff11")); // a full-width digit
    expectRejectedFloat(QString(QChar(0)) + QStringLiteral("1"));
    EXPECT_EQ(messageOf<EConvertError>([] { StrToFloat(QStringLiteral(" 1x ")); }),
              QStringLiteral("' 1x ' is not a valid floating point value"));
}

TEST(StrToFloat, ValuesBeyondTheDoubleRangeOverflow) {
    const Separator dot('.');
    for (const char* text :
         {"1e400", "-1e400", "1.8e308", "1e99999999999999999999999", "1.7976931348623159e308"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(messageOf<EOverflow>([&] { StrToFloat(QString::fromUtf8(text)); }),
                  QStringLiteral("Floating point overflow"));
    }
}

TEST(StrToFloat, UsesACommaWhenTheSettingsSaySo) {
    const Separator comma(',');
    for (const FloatCase& c : {FloatCase{"1,5", 1.5}, FloatCase{" -2,25e1 ", -22.5},
                               FloatCase{",5", 0.5}, FloatCase{"3,", 3.0}, FloatCase{"7", 7.0}})
        expectAccepted(c);
    for (const char* text : {"1.5", "1.000,5", "1,5,", ","})
        expectRejectedFloat(QString::fromUtf8(text));
}

// The grammar written once more as a regular expression, and the value checked against the
// standard library's own reading of the same digits.
TEST(StrToFloat, AgreesWithAnIndependentGrammarOnRandomText) {
    const Separator dot('.');
    const QRegularExpression grammar(
        QStringLiteral(R"(^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? *$)"));
    const std::string alphabet = "0123456789.,eE+- x";
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k)
            text.push_back(alphabet[random() % alphabet.size()]);
        SCOPED_TRACE(text);
        const bool valid = grammar.match(QString::fromStdString(text)).hasMatch();
        try {
            const double value = StrToFloat(QString::fromStdString(text));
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

TEST(StrToInt, ReadsDecimal32BitIntegers) {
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
                 {"000000000000000000002147483647", INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(StrToInt, RejectsEverythingElseWithTheTextAsTyped) {
    const char* const texts[] = {
        "",    " ",   "2147483648", "-2147483649", "99999999999999999999999",
        "1.0", "1e3", "0x10",       "$10",         "12a",
        "- 1", "1 2", "+",          "1,5"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString typed = QString::fromUtf8(text);
        EXPECT_EQ(messageOf<EConvertError>([&] { StrToInt(typed); }),
                  QStringLiteral("'%1' is not a valid integer value").arg(typed));
    }
}

TEST(Format, WritesTheReportFields) {
    const struct {
        const char* pattern;
        double value;
        char separator;
        const char* expected;
    } cases[] = {
        {" <: %7.5f", 0.975, '.', " <: 0.97500"},
        {" %7.5f", 0.025, '.', " 0.02500"},
        {" %7.5f", 252.0 / 1024, '.', " 0.24609"},
        {" %7.5f", 1.0, '.', " 1.00000"},
        {" >: %7.5f", 0.975, ',', " >: 0,97500"},
        // Ties at the last shown digit go away from zero, carries included.
        {" %7.5f", 848.0 / 1024, '.', " 0.82813"},
        {"%.2f", 0.125, '.', "0.13"},
        {"%.2f", 0.625, '.', "0.63"},
        {"%.2f", -0.125, '.', "-0.13"},
        {"%.0f", 2.5, '.', "3"},
        {"%.0f", 99.5, '.', "100"},
        {"%.1f", 9.75, '.', "9.8"},
        // Not ties: the double just below or above decides.
        {"%.2f", 0.005, '.', "0.01"},
        {"%.2f", 1.005, '.', "1.00"},
        // A minimum width: nothing is cut.
        {"%7.5f", 12.5, '.', "12.50000"},
        {"%7.5f", -0.5, '.', "-0.50000"},
        {"%7.5f", 123456.0, ',', "123456,00000"},
        {"%3.1f", 1e20, '.', "100000000000000000000.0"},
        {"%7.5f", kInf, '.', "    INF"},
        {"%7.5f", -kInf, '.', "   -INF"},
        {"%7.5f", kNaN, '.', "    NAN"},
        {"%2.5f", -kInf, '.', "-INF"},
        // No minus sign on a zero, also one that a negative value rounds to.
        {"%7.5f", -0.0, '.', "0.00000"},
        {"%7.5f", -0.000004, '.', "0.00000"},
        {"%7.5f", -0.000005000001, '.', "-0.00001"},
        {"%.0f", -0.4, '.', "0"},
        {"a%%b %5.1f c", 2.25, '.', "a%b   2.3 c"},
        {"%-6.1f|", 2.0, '.', "2.0   |"},
        {"%f", 1.0, '.', "1.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.expected);
        const Separator separator(c.separator);
        EXPECT_EQ(Format(c.pattern, c.value), QString::fromUtf8(c.expected));
    }
}

// The C library's printf, in the C locale this program never leaves, writes the exact
// digits rounded half to even; where its exact expansion shows a tie it is asked to round
// away from zero instead.
TEST(Format, MatchesPrintfAwayFromTies) {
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
        const std::string pattern = "%." + std::to_string(precision) + "f";
        SCOPED_TRACE(pattern + " " + exact.substr(0, exact.find('.') + 30));
        ASSERT_EQ(Format(pattern.c_str(), value).toStdString(), text);
    }
    EXPECT_GT(ties, 1000); // the table above really went through ties
}

TEST(Format, RejectsPatternsItCannotFill) {
    for (const char* pattern : {"%d", "no field", "%5.1f and %5.1f", "%5.1", "%.9999999999f"}) {
        SCOPED_TRACE(pattern);
        EXPECT_THROW(Format(pattern, 1.0), EConvertError);
    }
}

TEST(Trunc, TruncatesTowardZeroAndClamps) {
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
                 {kInf, INT_MAX},
                 {-kInf, INT_MIN},
                 {kNaN, 0},
                 {-kNaN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Trunc(c.value), c.expected);
    }
}

// QLocale reads the environment once per process, so each setting is tried in a child.
TEST(InitFormatSettings, FollowsTheRegionalSettings) {
    const struct {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        char expected;
    } cases[] = {{nullptr, nullptr, nullptr, '.'},
                 {"da_DK.UTF-8", nullptr, nullptr, ','},
                 {nullptr, "de_DE.UTF-8", "en_US.UTF-8", ','},
                 {nullptr, nullptr, "da_DK.UTF-8", ','},
                 {"en_US.UTF-8", "da_DK.UTF-8", "da_DK.UTF-8", '.'},
                 {nullptr, nullptr, "C", '.'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " +
                     (c.lcNumeric ? c.lcNumeric : "-") + " " + (c.lang ? c.lang : "-"));
        EXPECT_EXIT(
            {
                const auto set = [](const char* name, const char* value) {
                    if (value)
                        setenv(name, value, 1);
                    else
                        unsetenv(name);
                };
                set("LC_ALL", c.lcAll);
                set("LC_NUMERIC", c.lcNumeric);
                set("LANG", c.lang);
                InitFormatSettings();
                std::_Exit(DecimalSeparator() == QLatin1Char(c.expected) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
