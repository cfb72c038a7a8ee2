// A command read from the texts of its fields, and the texts a calculation leaves: what every
// front end shows, without a window.
#include "core/command.h"
#include "core/fields.h"
#include "core/fpu.h"
#include "core/report.h"
#include "stats/density.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using core::CommandTexts;
using core::Tail;

// NaN compares unequal to itself, so the tests that pass it in check the words it is written as,
// NAN in the panels and nan in the drawing's name, and not the value.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Hands on a reference and not a copy, so that a test can keep &Row("t") in a Result.
const core::Distribution& Row(const char* key) {
    return core::DistributionNamed(key);
}

// Stands in for the filled window: the texts go in as typed, unread and unchecked. The list may be
// shorter than the parameter fields but must not be longer, since its texts are stored by index.
CommandTexts Texts(const std::string& threshold, std::vector<std::string> parameters,
                   bool correlation = false) {
    CommandTexts texts;
    texts.threshold = threshold;
    // Fields past the end of the list keep what CommandTexts starts with: {"10"} for t sets the
    // first parameter's text only.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        texts.parameters[i] = parameters[i];
    texts.correlation = correlation;
    return texts;
}

// How a reading ended, as one text: the message shown as it stands, or the message of the
// exception with the kind of box it reaches, or "read".
std::string Outcome(const std::function<const char*()>& read) {
    // Both kinds of exception come out with the prefix "box: ", a message handed back with
    // "dialog: ", so a case that ends by the wrong route fails even if its words are right. A
    // plain std::runtime_error, as FaultFirst throws when no fault is pending, matches neither
    // handler and leaves this function.
    try {
        // A null message means success. It has to be told apart before the text is joined, since a
        // std::string cannot be made from a null pointer.
        const char* message = read();
        return message == nullptr ? "read" : std::string("dialog: ") + message;
    } catch (const core::EConvertError& e) {
        return "box: " + core::WithFullStop(e.Message());
    } catch (const core::EMathError& e) {
        // The exception's own text has no full stop: "Floating point overflow" becomes "Floating
        // point overflow." here, as the cases expect it.
        return "box: " + core::WithFullStop(e.what());
    }
}

// The numeric unit's fatal exit, met first by a pending fault as on a processor that traps.
void FaultFirst(const char* message) {
    // Throws the pending fault if there is one, and then the line below is not reached. Either way
    // this function leaves by an exception and does not return to its caller.
    core::RaiseFpuFault(core::PendingFpuFault());
    throw std::runtime_error(message);
}

} // namespace

// ---- OK's reading ----

// In the window's order: the empty threshold before anything is read, the threshold before the
// parameters, the parameters in their order, and the correlation only once all are read.
TEST(ReadCommand, RefusesInTheWindowsOrder) {
    // The cases that fix the order put a fault in several fields at once, so the message tells
    // which field was read first. With "x" as the threshold and "y" and "z" as the parameters, the
    // box must name 'x'. With "1", "0" and "z" the first two are good and it names 'z'.
    const struct {
        const char* key;
        CommandTexts texts;
        const char* separator;
        // In the form Outcome gives: "read", or the message behind "dialog: " or "box: ".
        const char* outcome;
    } cases[] = {
        {"normal", Texts("", {"x", "y"}), ".", "dialog: Indtast grænseværdi"},
        {"t", Texts("", {"x"}, true), ".", "dialog: Indtast grænseværdi"},
        {"normal", Texts(" ", {"0", "1"}), ".", "box: ' ' is not a valid floating point value."},
        {"normal", Texts("x", {"y", "z"}), ".", "box: 'x' is not a valid floating point value."},
        {"normal", Texts("1e400", {"y", "z"}), ".", "box: Floating point overflow."},
        {"normal", Texts("1", {"0", "z"}), ".", "box: 'z' is not a valid floating point value."},
        {"normal", Texts("1.96", {"0", "1"}), ",",
         "box: '1.96' is not a valid floating point value."},
        {"normal", Texts("1,96", {"0", "1,5"}), ",", "read"},
        {"normal", Texts("1", {"-1e999", "1"}), ".", "box: Floating point overflow."},
        {"F", Texts("1", {"x", "y"}), ".", "box: 'x' is not a valid integer value."},
        {"F", Texts("1", {"3", "2.0"}), ".", "box: '2.0' is not a valid integer value."},
        {"binomial", Texts("3", {"10.5", "x"}), ".", "box: '10.5' is not a valid integer value."},
        {"binomial", Texts("3", {"10", "½"}), ".", "box: '½' is not a valid floating point value."},
        {"binomial", Texts("3", {"2147483648", "0.5"}), ".",
         "box: '2147483648' is not a valid integer value."},
        {"Poisson", Texts("3", {"4", "not read"}), ".", "read"},
        {"chi-square", Texts("3", {"5", "not read"}), ".", "read"},
        // The correlation is judged after the degrees of freedom are read.
        {"t", Texts("1", {"abc"}, true), ".", "box: 'abc' is not a valid integer value."},
        {"t", Texts("1", {"10"}, true), ".", "dialog: Illegal grænseværdi"},
        {"t", Texts("-1", {"10"}, true), ".", "dialog: Illegal grænseværdi"},
        {"t", Texts("2.5", {"10"}, true), ".", "dialog: Illegal grænseværdi"},
        {"t", Texts("0.999", {"10"}, true), ".", "read"},
        {"t", Texts("-0,999", {"10"}, true), ",", "read"},
        {"t", Texts("2.5", {"10"}, false), ".", "read"},
        // Corr.C. counts for t only.
        {"normal", Texts("5", {"0", "1"}, true), ".", "read"},
        // Non-ASCII text stands in the message as typed.
        {"chi-square", Texts("grænse", {"5"}), ".",
         "box: 'grænse' is not a valid floating point value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " [" + c.texts.threshold + "]");
        // ReadCommand runs inside the lambda so that what it throws is caught by Outcome. Only the
        // message is kept here; the numbers read are checked in the next test.
        EXPECT_EQ(
            Outcome([&] { return core::ReadCommand(Row(c.key), c.texts, c.separator).message; }),
            c.outcome);
    }
}

// Where the test above looks at refusals, this one looks at the numbers: blanks around a text are
// skipped, the given separator is used, and signs and exponents are read.
TEST(ReadCommand, GivesTheInputOfTheCalculation) {
    const core::CommandReading normal =
        core::ReadCommand(Row("normal"), Texts(" 1,96 ", {"-2,5", "1e-1"}, true), ",");
    // A message would mean that the reading was refused, so the test stops here and does not judge
    // an input that was not accepted.
    ASSERT_EQ(normal.message, nullptr);
    EXPECT_EQ(normal.input.threshold, 1.96);
    // Compared exactly: "1e-1" has to give the same double as the literal 0.1, not one close to
    // it.
    EXPECT_EQ(normal.input.parameters, (std::array<double, 2>{-2.5, 0.1}));
    // The texts have the correlation ticked, but it counts for t only, so the input of a normal
    // distribution must not carry it on.
    EXPECT_FALSE(normal.input.correlation);

    // The threshold stays the coefficient as typed, 0.5. Turning it into a t value is left to the
    // calculation, which needs the degrees of freedom and the correlation mark from this same
    // input.
    const core::CommandReading t = core::ReadCommand(Row("t"), Texts("0.5", {"+10"}, true), ".");
    ASSERT_EQ(t.message, nullptr);
    EXPECT_EQ(t.input.threshold, 0.5);
    EXPECT_EQ(t.input.parameters[0], 10);
    EXPECT_TRUE(t.input.correlation);

    // The lowest 32-bit integer is still read, while 2147483648, one above the highest, is refused
    // in the test above. A negative n is no fault of the reading. The integer is held as a double,
    // which represents it exactly.
    const core::CommandReading binomial =
        core::ReadCommand(Row("binomial"), Texts("3.9", {"-2147483648", "0.5"}), ".");
    ASSERT_EQ(binomial.message, nullptr);
    EXPECT_EQ(binomial.input.parameters, (std::array<double, 2>{-2147483648.0, 0.5}));
}

// ---- The find dialog and the find command ----

TEST(ReadProbability, AcceptsOnlyAProbabilityStrictlyBetweenZeroAndOne) {
    // Unlike a threshold, a bad probability comes back as a message and not as an exception:
    // "1e999" and "abc" get the same words. Zero and one are both outside. "1e-400" is too small
    // for a double and is refused like zero, while the smallest denormal is above zero and passes.
    const struct {
        const char* text;
        const char* separator;
        const char* message;
        // Compared only where no message is expected; the zeros in the refused cases are fillers.
        double p;
    } cases[] = {
        {"", ".", "Indtast sandsynlighed", 0},
        {"abc", ".", "Illegal sandsynlighed", 0},
        {"0,05", ".", "Illegal sandsynlighed", 0},
        {" ", ".", "Illegal sandsynlighed", 0},
        {"0", ".", "Illegal sandsynlighed", 0},
        {"-0", ".", "Illegal sandsynlighed", 0},
        {"1", ".", "Illegal sandsynlighed", 0},
        {"-0.5", ".", "Illegal sandsynlighed", 0},
        {"1.5", ".", "Illegal sandsynlighed", 0},
        {"1e999", ".", "Illegal sandsynlighed", 0},
        {"nan", ".", "Illegal sandsynlighed", 0},
        {"1e-400", ".", "Illegal sandsynlighed", 0},
        {"0.05", ".", nullptr, 0.05},
        {"0,05", ",", nullptr, 0.05},
        {" 5e-2 ", ".", nullptr, 0.05},
        {"0.99999", ".", nullptr, 0.99999},
        {"4.9406564584124654e-324", ".", nullptr, std::numeric_limits<double>::denorm_min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const core::ProbabilityReading r = core::ReadProbability(c.text, c.separator);
        // A null message is written as "-" on both sides, so that accepted and refused cases can
        // be compared as strings and a failure prints readable text.
        EXPECT_EQ(r.message == nullptr ? std::string("-") : r.message,
                  c.message == nullptr ? std::string("-") : c.message);
        if (c.message == nullptr) {
            EXPECT_EQ(r.probability, c.p);
        }
    }
}

TEST(FindThresholdText, WritesTheThresholdWithTheSeparatorOrSaysThereIsNone) {
    // The reporter outlives this test, so the previous one is kept and put back at the end. The
    // loop uses EXPECT and not ASSERT, because a failed ASSERT would return before that.
    const FatalErrorReporter previous = SetFatalErrorReporter(FaultFirst);
    // The threshold's own text is not read when one is sought: "x" and the empty text do no harm.
    // For binomial 20, 1/2 and a lower tail of 0.05, P(X < 6) is 0.0207 and P(X < 7) is 0.0577, so
    // 6 is the answer. For binomial 10, 1/2 the smallest lower tail above zero is 1/1024, about
    // 0.00098, so none is found for 0.0005.
    const struct {
        const char* key;
        CommandTexts texts;
        Tail tail;
        double p;
        const char* separator;
        const char* outcome; // the text written, or how it ended
    } cases[] = {
        {"t", Texts("", {"10"}), Tail::Upper, 0.025, ",", "2,22814"},
        {"t", Texts("", {"10", "ignored"}), Tail::TwoSided, 0.05, ".", "2.22814"},
        {"chi-square", Texts("1,5", {"3"}), Tail::Upper, 0.05, ",", "7,81473"},
        {"normal", Texts("x", {"0", "1"}), Tail::Lower, 0.025, ".", "-1.95996"},
        {"binomial", Texts("", {"20", "0,5"}), Tail::Lower, 0.05, ",", "6"},
        {"Poisson", Texts("", {"4"}), Tail::Upper, 0.05, ".", "8"},
        {"binomial", Texts("", {"10", "0.5"}), Tail::Lower, 0.0005, ".",
         "dialog: Ingen grænseværdi giver den sandsynlighed"},
        {"binomial", Texts("", {"10", "0.5"}), Tail::TwoSided, 0.05, ".",
         "dialog: Ingen grænseværdi giver den sandsynlighed"},
        {"Poisson", Texts("", {"2"}), Tail::Upper, 1e-7, ".",
         "dialog: Ingen grænseværdi giver den sandsynlighed"},
        {"normal", Texts("", {"0", "x"}), Tail::Upper, 0.05, ".",
         "box: 'x' is not a valid floating point value."},
        {"F", Texts("", {"3", "1,5"}), Tail::Upper, 0.05, ",",
         "box: '1,5' is not a valid integer value."},
        {"Poisson", Texts("", {"720"}), Tail::Upper, 0.05, ".", "box: Floating point overflow."},
        // The figures are found; the calculation at the threshold overflows afterwards.
        {"chi-square", Texts("", {"300"}), Tail::Upper, 0.05, ".", "box: Floating point overflow."},
        {"t", Texts("", {"400"}), Tail::Upper, 0.025, ".", "box: Floating point overflow."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.outcome);
        std::string written;
        const std::string outcome = Outcome([&] {
            const core::ThresholdFound found =
                core::FindThresholdText(Row(c.key), c.texts, c.tail, c.p, c.separator);
            // Taken out through the captured variable, because Outcome passes on only the message.
            written = found.text;
            return found.message;
        });
        // A text found is compared only when the search ended without message or exception;
        // otherwise the way it ended is compared. An empty text with no message would therefore
        // fail too.
        EXPECT_EQ(outcome == "read" ? written : outcome, c.outcome);
    }
    // Puts the earlier reporter back for the tests that run after this one.
    SetFatalErrorReporter(previous);
}

// ---- The report ----

TEST(ReportPanels, WritesEachFigureInItsPanel) {
    // The figures stand in the order lower, middle, upper, and the flag chooses the middle label:
    // 2* when true, = when false. 848/1024 is exactly 0.828125, which rounding half to even would
    // write as 0.82812; the panel must show 0.82813. A minus sign goes only when the digits left
    // are all zero, so -0.00001 keeps its sign. NAN is padded to the seven characters of 0.50000.
    const struct {
        core::Figures figures;
        const char* separator;
        std::array<const char*, 3> panels;
    } cases[] = {
        {{0.975, 0.05, 0.025, true}, ".", {" <: 0.97500", " 2*: 0.05000", " >: 0.02500"}},
        {{0.975, 0.05, 0.025, true}, ",", {" <: 0,97500", " 2*: 0,05000", " >: 0,02500"}},
        {{0.5, 1, 0.5, true}, ".", {" <: 0.50000", " 2*: 1.00000", " >: 0.50000"}},
        // Ties at the fifth decimal round away from zero (binomial 10, 1/2 at 3).
        {{56. / 1024, 120. / 1024, 848. / 1024, false},
         ".",
         {" <: 0.05469", " = : 0.11719", " >: 0.82813"}},
        // A negative zero, and a figure rounding pulls up to it, are written as zero.
        {{-0.0, -0.000004, 1, false}, ".", {" <: 0.00000", " = : 0.00000", " >: 1.00000"}},
        // Figures the bars' subtraction leaves slightly off, or that are no number.
        {{1, 0, -1e-17, false}, ".", {" <: 1.00000", " = : 0.00000", " >: 0.00000"}},
        {{0.5, NaN, NaN, false}, ",", {" <: 0,50000", " = :     NAN", " >:     NAN"}},
        {{-0.25, 12.5, -1e-5, true}, ".", {" <: -0.25000", " 2*: 12.50000", " >: -0.00001"}},
    };
    for (const auto& c : cases) {
        const std::array<std::string, 3> panels = core::ReportPanels(c.figures, c.separator);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[static_cast<std::size_t>(i)], c.panels[static_cast<std::size_t>(i)]);
    }
}

// Each distribution through the calculation to its panels, against the window's reference
// figures (Boost.Math's, tests/reference/report_figures.cpp; Poisson's in closed form e^-4 times
// 13, 32/3 and 1 - 71/3).
TEST(ReportPanels, OfEachDistribution) {
    // The two-sided figure is doubled before it is rounded, so it need not be twice the panel
    // beside it: for t at 2 the upper panel shows 0.03669 and the middle one 0.07339, not 0.07338.
    // For binomial 10, 1/2 at 3 the lower figure is (1 + 10 + 45) / 1024.
    const struct {
        const char* key;
        CommandTexts texts;
        std::array<const char*, 3> panels;
    } cases[] = {
        {"normal", Texts("1.96", {"0", "1"}), {" <: 0.97500", " 2*: 0.05000", " >: 0.02500"}},
        {"t", Texts("2", {"10"}), {" <: 0.96331", " 2*: 0.07339", " >: 0.03669"}},
        {"t", Texts("0.5", {"10"}, true), {" <: 0.95107", " 2*: 0.09785", " >: 0.04893"}},
        {"chi-square", Texts("3.84", {"1"}), {" <: 0.94996", " 2*: 0.10009", " >: 0.05004"}},
        {"F", Texts("3", {"2", "10"}), {" <: 0.90463", " 2*: 0.19073", " >: 0.09537"}},
        {"binomial", Texts("3", {"10", "0.5"}), {" <: 0.05469", " = : 0.11719", " >: 0.82813"}},
        {"Poisson", Texts("3", {"4"}), {" <: 0.23810", " = : 0.19537", " >: 0.56653"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The path of a real command: texts to input, input to figures, figures to panels. A wrong
        // panel here with the test above passing points to the reading or the calculation.
        const core::CommandReading reading = core::ReadCommand(Row(c.key), c.texts, ".");
        ASSERT_EQ(reading.message, nullptr);
        const core::Result result = core::Calculate(Row(c.key), reading.input);
        const std::array<std::string, 3> panels = core::ReportPanels(result.figures, ".");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[static_cast<std::size_t>(i)], c.panels[static_cast<std::size_t>(i)]);
    }
}

// What a screen reader announces: the panels in their order, their blanks gone, also the blanks
// FixedField pads a short figure with, and "; " between them, never the decimal comma.
TEST(ReportAnnouncement, ThePanelsInOrderWithoutTheirBlanks) {
    // A panel's leading blank is dropped, but the one inside the label "= :" and the one after the
    // colon stay.
    const struct {
        core::Figures figures;
        const char* separator;
        const char* text;
    } cases[] = {
        {{0.975, 0.05, 0.025, true}, ",", "<: 0,97500; 2*: 0,05000; >: 0,02500"},
        {{56. / 1024, 120. / 1024, 848. / 1024, false}, ".", "<: 0.05469; = : 0.11719; >: 0.82813"},
        {{0.5, NaN, NaN, false}, ",", "<: 0,50000; = :     NAN; >:     NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::ReportAnnouncement(c.figures, c.separator), c.text);
}

// Copied figures are rounded as in the panels but carry no padding: NAN stands alone in its cell.
// The tab-separated text has no headings, while the table has them, with < and > escaped.
TEST(Copy, TheFiguresAsShownTabSeparatedAndAsATable) {
    const struct {
        core::Figures figures;
        const char* separator;
        const char* text;
        const char* html;
    } cases[] = {
        {{0.975, 0.05, 0.025, true},
         ",",
         "0,97500\t0,05000\t0,02500",
         "<table><tr><th>&lt;</th><th>2*</th><th>&gt;</th></tr>"
         "<tr><td>0,97500</td><td>0,05000</td><td>0,02500</td></tr></table>"},
        {{56. / 1024, 120. / 1024, 848. / 1024, false},
         ".",
         "0.05469\t0.11719\t0.82813",
         "<table><tr><th>&lt;</th><th>=</th><th>&gt;</th></tr>"
         "<tr><td>0.05469</td><td>0.11719</td><td>0.82813</td></tr></table>"},
        {{-0.0, NaN, 12.5, false},
         ".",
         "0.00000\tNAN\t12.50000",
         "<table><tr><th>&lt;</th><th>=</th><th>&gt;</th></tr>"
         "<tr><td>0.00000</td><td>NAN</td><td>12.50000</td></tr></table>"},
        // Whatever the separator, the table stays HTML.
        {{0.5, 1, 0.5, true},
         "&",
         "0&50000\t1&00000\t0&50000",
         "<table><tr><th>&lt;</th><th>2*</th><th>&gt;</th></tr>"
         "<tr><td>0&amp;50000</td><td>1&amp;00000</td><td>0&amp;50000</td></tr></table>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::CopyText(c.figures, c.separator), c.text);
        // The odd separator & shows the difference between the two forms: it stands bare in the
        // plain text and as &amp; in the table.
        EXPECT_EQ(core::CopyHtml(c.figures, c.separator), c.html);
    }
}

// ---- The drawing's words ----

TEST(DrawingName, NamesDistributionParametersAndThreshold) {
    // The name is written from the numbers read and not from the typed texts: "+3" becomes 3 and
    // "1e-1" becomes 0.1. For the discrete distributions the threshold is the whole number used:
    // 3.7 becomes 3, -0.5 becomes 0, and 1e10 is held at the highest 32-bit integer. A converted t
    // value is shortened to 1.82574, with the typed coefficient in brackets after it.
    const struct {
        const char* key;
        CommandTexts texts;
        const char* separator;
        const char* name;
    } cases[] = {
        {"normal", Texts("1.96", {"0", "1"}), ".",
         "Normalfordeling, middelværdi 0, spredning 1, grænseværdi 1.96"},
        {"normal", Texts("+3", {" -2.5", "1e-1"}), ".",
         "Normalfordeling, middelværdi -2.5, spredning 0.1, grænseværdi 3"},
        {"normal", Texts("1,96", {"0,5", "1"}), ",",
         "Normalfordeling, middelværdi 0,5, spredning 1, grænseværdi 1,96"},
        // A negative zero reads as zero; a tie at the fifteenth digit goes up; a large value in
        // powers of ten.
        {"normal", Texts("-0", {"1.000030517578125", "1e20"}), ".",
         "Normalfordeling, middelværdi 1.00003051757813, spredning 1e+20, grænseværdi 0"},
        {"normal", Texts("0,000012345", {"1234567890123456", "1e20"}), ",",
         "Normalfordeling, middelværdi 1,23456789012346e+15, spredning 1e+20, "
         "grænseværdi 1,2345e-05"},
        {"t", Texts("2.228", {"10"}), ".", "t-fordeling, 10 frihedsgrader, grænseværdi 2.228"},
        // r = 0.5 with 10 degrees of freedom is t = 0.5 * sqrt(10 / 0.75) = 1.825741...
        {"t", Texts("0.5", {"10"}, true), ".",
         "t-fordeling, 10 frihedsgrader, grænseværdi 1.82574 (korrelationskoefficient 0.5)"},
        {"t", Texts("-0,5", {"10"}, true), ",",
         "t-fordeling, 10 frihedsgrader, grænseværdi -1,82574 (korrelationskoefficient -0,5)"},
        {"chi-square", Texts("7.815", {"3"}), ".",
         "Chi-i-anden-fordeling, 3 frihedsgrader, grænseværdi 7.815"},
        {"F", Texts("3.1", {"3", "20"}), ".",
         "F-fordeling, 3 og 20 frihedsgrader, grænseværdi 3.1"},
        {"binomial", Texts("3.7", {"10", "0.5"}), ".",
         "Binomialfordeling, n 10, p 0.5, grænseværdi 3"},
        {"binomial", Texts("-0,5", {"-7", "0,25"}), ",",
         "Binomialfordeling, n -7, p 0,25, grænseværdi 0"},
        {"Poisson", Texts("4", {"2.5"}), ".", "Poissonfordeling, middelværdi 2.5, grænseværdi 4"},
        {"Poisson", Texts("1e10", {"2"}), ".",
         "Poissonfordeling, middelværdi 2, grænseværdi 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::CommandReading reading = core::ReadCommand(Row(c.key), c.texts, c.separator);
        ASSERT_EQ(reading.message, nullptr);
        // Begin is enough, because it already settles the threshold the name shows, including the
        // t value of a coefficient; the figures are not needed.
        const core::Result result = core::Begin(Row(c.key), reading.input);
        EXPECT_EQ(core::DrawingName(result, c.separator), c.name);
    }
}

TEST(DrawingName, AThresholdThatIsNoNumber) {
    // Negative degrees of freedom make the t value of a coefficient the root of a negative
    // number; the words say so as the window's did.
    core::Result result;
    // The result is filled by hand so that no calculation runs on these parameters. With r = 0.5
    // and -5 degrees of freedom the root would be of -5 / 0.75, hence the NaN put in as the
    // threshold below.
    result.distribution = &Row("t");
    result.input.parameters = {-5, 0};
    result.input.threshold = 0.5;
    result.input.correlation = true;
    result.threshold = NaN;
    // The coefficient is still written, since it comes from the input and not from the threshold
    // that is no number.
    EXPECT_EQ(core::DrawingName(result, "."),
              "t-fordeling, -5 frihedsgrader, grænseværdi nan (korrelationskoefficient 0.5)");
}

TEST(DrawingDescription, CurveOrBars) {
    // Runs over the table itself, so a distribution added to it is checked here without a new
    // case.
    for (const core::Distribution& d : core::Distributions) {
        SCOPED_TRACE(d.key);
        // Only the distribution is set, since the description may depend on its shape but not on
        // parameters, threshold or figures.
        core::Result result;
        result.distribution = &d;
        EXPECT_STREQ(core::DrawingDescription(result),
                     d.shape == core::Shape::Bars
                         ? "Sandsynlighederne som søjler; søjlen ved grænseværdien er rød"
                         : "Tæthedskurven; grænseværdien er markeret med en rød streg");
    }
}
