/*
 * Tests the text conversions of the class library: StrToFloat, StrToInt, Format, the core's
 * SignificantText and the reading of the regional settings. The decimal separator is one setting
 * shared by the whole process, so tests that depend on it hold a Separator for as long as they
 * convert. Expected failures go through messageOf, which turns the exception into its message. The
 * regional settings are tried in child processes, which leaves the environment of the others
 * alone.
 */
#include "core/fixedtext.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace vcl;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sets the separator for one test and puts the default back afterwards.
class Separator {
public:
    // The destructor sets a point rather than the separator found here, so these objects are meant
    // to be used one at a time, not nested.
    explicit Separator(char c) { SetDecimalSeparator(QLatin1Char(c)); }
    ~Separator() { SetDecimalSeparator(QLatin1Char('.')); }
};

// E is named by the caller and F deduced. An exception of another type is not caught and fails the
// test, and a call that throws nothing gives a marker that matches no expected message.
template <class E, class F> QString messageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return ExceptionMessage(e);
    }
    return QStringLiteral("<no exception>");
}

} // namespace

// The rules of the conversions are the core's (tests/core/fields_test.cpp); here what the class
// library adds: the separator of the settings, QString in and out, and its exception classes.
TEST(StrToFloat, ReadsWithTheSeparatorOfTheSettings) {
    {
        const Separator comma(',');
        EXPECT_EQ(StrToFloat(QStringLiteral(" -2,25e1 ")), -22.5);
        // With a comma as separator the point is not accepted as a second spelling. The message
        // has no full stop; the form's handler adds that when it shows the text.
        EXPECT_EQ(messageOf<EConvertError>([] { StrToFloat(QStringLiteral("1.5")); }),
                  QStringLiteral("'1.5' is not a valid floating point value"));
    }
    const Separator dot('.');
    EXPECT_EQ(StrToFloat(QStringLiteral("1.5")), 1.5);
    // 1e-400 is below the smallest double and becomes zero, but keeps its sign. Comparing with ==
    // would not notice, since -0.0 == 0.0.
    EXPECT_TRUE(std::signbit(StrToFloat(QStringLiteral("-1e-400"))));
    // 1e400 is well formed but above DBL_MAX, about 1.8e308, so it raises EOverflow and not
    // EConvertError.
    EXPECT_EQ(messageOf<EOverflow>([] { StrToFloat(QStringLiteral("1e400")); }),
              QStringLiteral("Floating point overflow"));
}

// The message holds the text as typed, whatever it holds: the core reads UTF-8, the window
// UTF-16, and nothing is lost between them.
TEST(StrToFloat, MessagesKeepTheTextAsTyped) {
    const Separator dot('.');
    // Digits outside ASCII must be refused, not read as 1, and a null character at either end must
    // not cut the text short as it would in a C string.
    const QString texts[] = {QStringLiteral(""),
                             QStringLiteral("   "),
                             QStringLiteral("1,5"),
                             QStringLiteral("gr\u00e6nsev\u00e6rdi"),
                             QStringLiteral("\u0661"),
                             QStringLiteral("\uff11"),
                             QString::fromUtf8("\xf0\x9d\x9f\x8f"), // a digit outside the BMP
                             QString::fromLatin1("\xe6 1"),
                             QString(QChar(0)) + QStringLiteral("1"),
                             QStringLiteral("1") + QChar(0)};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(messageOf<EConvertError>([&] { StrToFloat(text); }),
                  QStringLiteral("'%1' is not a valid floating point value").arg(text));
        EXPECT_EQ(messageOf<EConvertError>([&] { StrToInt(text); }),
                  QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

TEST(StrToInt, ReadsAnIntegerAsTheCoreDoes) {
    EXPECT_EQ(StrToInt(QStringLiteral(" -2147483648 ")), INT_MIN);
    // One more than INT_MAX. An integer out of range is a conversion error here, unlike a floating
    // point number that is too large.
    EXPECT_THROW(StrToInt(QStringLiteral("2147483648")), EConvertError);
}

// The patterns of Format; the figure inside is the core's FigureText.
TEST(Format, WritesTheReportFields) {
    // Ties are rounded away from zero: 848 / 1024 is exactly 0.828125 and gives 0.82813, and 2.5
    // without decimals gives 3, where C's printf usually rounds to even. A value that rounds to
    // zero loses its minus sign. INF and NAN are padded to the width, 3 letters and 4 spaces for
    // 7, but never cut, so -INF stays whole in a width of 2. A bare %f means two decimals, not C's
    // six.
    const struct {
        const char* pattern;
        double value;
        char separator;
        const char* expected;
    } cases[] = {
        {" <: %7.5f", 0.975, '.', " <: 0.97500"},
        {" %7.5f", 0.025, '.', " 0.02500"},
        {" >: %7.5f", 0.975, ',', " >: 0,97500"},
        {" %7.5f", 848.0 / 1024, '.', " 0.82813"},
        {"%3.1f", 1e20, '.', "100000000000000000000.0"},
        {"%7.5f", 123456.0, ',', "123456,00000"},
        {"%7.5f", kInf, '.', "    INF"},
        {"%7.5f", -kInf, '.', "   -INF"},
        {"%7.5f", kNaN, '.', "    NAN"},
        {"%2.5f", -kInf, '.', "-INF"},
        {"%7.5f", -0.000004, '.', "0.00000"},
        {"%.0f", 2.5, '.', "3"},
        {"a%%b %5.1f c", 2.25, '.', "a%b   2.3 c"},
        {"%-6.1f|", 2.0, '.', "2.0   |"},
        {"%-8.2f|", kNaN, ',', "NAN     |"},
        {"%f", 1.0, '.', "1.00"},
        {"%f", 1.0, ',', "1,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.expected);
        const Separator separator(c.separator);
        EXPECT_EQ(Format(c.pattern, c.value), QString::fromUtf8(c.expected));
    }
}

TEST(Format, RejectsPatternsItCannotFill) {
    // Format has one value to place, so a pattern needs exactly one complete f field. The last
    // pattern has a precision too large for an int.
    for (const char* pattern : {"%d", "no field", "%5.1f and %5.1f", "%5.1", "%.9999999999f"}) {
        SCOPED_TRACE(pattern);
        EXPECT_THROW(Format(pattern, 1.0), EConvertError);
    }
}

// The core writes a number as the window wrote it with Qt before: QString::number's 'g' is the
// oracle, on doubles of every size and on ties at the last digit.
TEST(SignificantText, AgreesWithQStringNumber) {
    // The fixed values sit where the outcome can tip. 1e-4 is written out while 1e-5 gets an
    // exponent, and 1.000030517578125 is exactly 1 + 2^-15, whose 16 digits end in a 5 and so tie
    // at 15.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  1.96,
                                  1e5,
                                  1e15,
                                  1e16,
                                  1e-4,
                                  1e-5,
                                  9.5,
                                  1.000030517578125,
                                  1000000000000005.0,
                                  99999999999999.95,
                                  kInf,
                                  -kInf,
                                  kNaN,
                                  std::numeric_limits<double>::denorm_min(),
                                  DBL_MAX,
                                  DBL_MIN};
    // The fixed seed gives the same numbers in every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        const double sign = random() % 2 ? 1 : -1;
        values.push_back(sign * std::pow(10.0, exponent(random)));
        // Short decimals as typed, and binary fractions whose expansion may end in a tie.
        values.push_back(sign * static_cast<double>(random() % 1000000) / 1000.0);
        // The shift leaves 53 bits, which a double holds exactly, and the exponent runs from -60
        // to 19.
        values.push_back(sign * std::ldexp(static_cast<double>(random() >> 11),
                                           static_cast<int>(random() % 80) - 60));
        double bits = 0;
        const std::uint64_t raw = random();
        // Copying raw bits reaches the whole range of doubles, including subnormals, infinities
        // and NaNs.
        std::memcpy(&bits, &raw, sizeof bits);
        values.push_back(bits);
    }
    for (double value : values)
        for (int digits : {15, 6, 1, 17}) {
            // ASSERT stops at the first difference among some 320000 comparisons, and hexfloat
            // prints the exact value that caused it.
            ASSERT_EQ(core::SignificantText(value, digits),
                      QString::number(value, 'g', digits).toStdString())
                << std::hexfloat << value << " with " << digits;
        }
}

// QLocale reads the environment once per process, so each setting is tried in a child.
TEST(InitFormatSettings, FollowsTheRegionalSettings) {
    // LC_ALL outranks LC_NUMERIC, which outranks LANG: in the fifth case an English LC_ALL gives a
    // point although both others are Danish.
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
                    // A null value removes the variable, so that nothing set in the tester's own
                    // environment decides the result.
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
