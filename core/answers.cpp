/*
 * Works out what a finished calculation can say beyond its three panels, and puts it into words.
 * MoreAnswers is the main path: once Defined accepts the parameters, a curve gets its own-side
 * figures from the stats tails and a discrete distribution from a BarList. WalkBars fills that
 * list a single time per call, and the figures, the interval and the table then read it. ReadUpper
 * has to come first, because its reading supplies the interval's upper end. The functions after
 * MoreAnswers turn a finished Answers into speech, tab-separated text or HTML.
 */
#include "answers.h"

#include "command.h"
#include "fields.h"
#include "fixedtext.h"
#include "fpu.h"
#include "report.h"
#include "stats/real.h"
#include "stats/tails.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace core {

namespace {

using stats::Real;
using stats::Value;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Far more values past a walk's top than any mean a calculation survives needs before its
// probabilities underflow to 0; the bound keeps a tab from hanging all the same.
constexpr long long BeyondLimit = 1000000;

// The cast cuts towards zero, so 7.9 degrees of freedom count as 7 and 0.9 as 0, which Defined
// then rejects. The value must fit an int.
int IntParameter(const Input& in, int i) {
    return static_cast<int>(in.parameters[static_cast<std::size_t>(i)]);
}

// The string_view makes == compare characters; two plain pointers would be compared by address.
bool Key(const Result& r, const char* key) {
    return std::string_view(r.distribution->key) == key;
}

// Whether the fields define a distribution: sd > 0, degrees of freedom > 0, n >= 0 with p in
// [0, 1], a mean of at least 0. Other values reach the panels' formulas unchanged; they get no
// answer beyond the panels.
bool Defined(const Result& r) {
    // The tests on doubles are written so that a not-a-number sd, p or Poisson mean fails them and
    // counts as undefined.
    const Input& in = r.input;
    if (Key(r, "normal"))
        return in.parameters[1] > 0;
    if (Key(r, "t") || Key(r, "chi-square"))
        return IntParameter(in, 0) > 0;
    if (Key(r, "F"))
        return IntParameter(in, 0) > 0 && IntParameter(in, 1) > 0;
    if (Key(r, "binomial"))
        return IntParameter(in, 0) >= 0 && in.parameters[1] >= 0 && in.parameters[1] <= 1;
    return in.parameters[0] >= 0; // Poisson
}

// x is on the curve's own scale, so a correlation coefficient must already be a t value. A key
// that matches none of the tests ends up as F; call this for curves whose parameters passed
// Defined.
stats::Tails CurveTails(const Result& r, double x) {
    const Input& in = r.input;
    if (Key(r, "normal"))
        return stats::NormalTails(x, in.parameters[0], in.parameters[1]);
    if (Key(r, "t"))
        return stats::StudentTails(x, IntParameter(in, 0));
    if (Key(r, "chi-square"))
        return stats::ChiSquareTails(x, IntParameter(in, 0));
    return stats::FisherTails(x, IntParameter(in, 0), IntParameter(in, 1));
}

// The bars' probabilities from the lowest value the walk reaches, by the walk of the picture
// (at the threshold 0, where it walks every bar) and on past its top by its own step until they
// are 0. A run of not-a-number bars ends the list: nothing from there on is a number.
struct BarList {
    // probs[0] belongs to the value first and the rest follow without gaps: with first = 3 and
    // four entries, At(6) reads probs[3] and Last() is 6.
    long long first = 0;
    std::vector<double> probs;
    bool nanAfter = false;

    double At(long long i) const {
        if (i < first)
            return 0;
        const auto at = static_cast<std::size_t>(i - first);
        if (at < probs.size())
            return probs[at];
        // Past the end, 0 means the probabilities have run out, while not-a-number means they are
        // unknown from there on.
        return nanAfter ? NaN : 0;
    }
    // An empty list gives first - 1, so loops from first to Last() do nothing.
    long long Last() const { return first + static_cast<long long>(probs.size()) - 1; }
};

BarList WalkBars(const Result& result) {
    Input in = result.input;
    // Changed in a copy, so the caller's result keeps its real threshold.
    in.threshold = 0;
    Result r = Begin(*result.distribution, in);
    BarList list;
    const std::unique_ptr<BarWalk> walk = Complete(r);
    // Without a walk the list stays empty, and every sum over it is 0.
    if (!walk)
        return list;
    Bar bar;
    bool started = false;
    while (walk->Next(bar)) {
        if (!started) {
            list.first = bar.first;
            started = true;
        }
        // A bar covering several values has no single probability to store per value, so it ends
        // the list just as a not-a-number bar does.
        if (bar.last > bar.first || std::isnan(bar.prob)) {
            list.nanAfter = true;
            return list;
        }
        list.probs.push_back(bar.prob);
    }
    // The steps below derive a probability from the one before it, so they need a last bar above 0
    // to start from.
    if (list.probs.empty() || list.probs.back() == 0)
        return list;
    double prob = list.probs.back();
    // i is the value prob belongs to: if the walk stopped at 12, the first step takes 12's
    // probability and the result is stored as 13's. If the limit is reached the list simply ends,
    // and later values read as 0.
    for (long long i = list.Last(), n = 0; n < BeyondLimit; ++i, ++n) {
        prob = walk->StepBeyond(prob, i);
        // Written as a negation so that not-a-number leaves the loop too; a plain prob <= 0 would
        // let it through and store it.
        if (!(prob > 0)) {
            if (std::isnan(prob))
                list.nanAfter = true;
            break;
        }
        list.probs.push_back(prob);
    }
    return list;
}

// Σ P(i) over from ... to: SumUp from the lowest value, as the bars' walk sums the report's lower
// figure; SumDown from the highest, so that an upper tail adds its smallest terms first.
double SumUp(const BarList& bars, long long from, long long to) {
    if (from < bars.first)
        from = bars.first;
    // Has to come before the cut below: once to is brought back to Last(), nothing shows that the
    // range reached into the unknown run.
    if (bars.nanAfter && to > bars.Last())
        return NaN;
    if (to > bars.Last())
        to = bars.Last();
    Real sum = 0;
    for (long long i = from; i <= to; ++i)
        sum = sum + bars.At(i);
    return Value(sum);
}

double SumDown(const BarList& bars, long long from, long long to) {
    if (bars.nanAfter && to > bars.Last())
        return NaN;
    if (to > bars.Last())
        to = bars.Last();
    if (from < bars.first)
        from = bars.first;
    Real sum = 0;
    for (long long i = to; i >= from; --i)
        sum = sum + bars.At(i);
    return Value(sum);
}

// An upper end beyond any list. SumDown cuts it back to Last(), and since it lies past Last(), a
// list with nanAfter set always gives a not-a-number upper figure.
constexpr long long Unbounded = std::numeric_limits<long long>::max() / 2;

std::array<double, 3> BarFigures(const Result& r, const BarList& bars) {
    // The three figures split the values without overlap: for k = 3 they cover up to 2, 3 itself,
    // and 4 upwards.
    const long long k = Trunc(r.threshold);
    return FpuValue([&] {
        return std::array<double, 3>{SumUp(bars, bars.first, k - 1), bars.At(k),
                                     SumDown(bars, k + 1, Unbounded)};
    });
}

std::array<double, 3> CurveFigures(const Result& r) {
    const stats::Tails tails = CurveTails(r, r.threshold);
    // Doubling the smaller tail gives the two-sided figure: tails of 0.975 and 0.025 give 0.05.
    const double smaller = tails.lower < tails.upper ? tails.lower : tails.upper;
    return {tails.lower, 2 * smaller, tails.upper};
}

// "9.8659e-10" from printf, whatever the C locale writes for its point: the leading digit, the
// four decimals before the "e" and the exponent.
struct Scientific {
    std::string lead, decimals;
    int exponent = 0;
};

// The value must be positive and finite, as ShowsSmall ensures for the callers here: a minus sign
// would be taken for the leading digit, and "inf" or "nan" has no exponent to find. Rounding can
// raise the exponent: 9.99996e-6 prints as 1.0000e-05 and gives lead "1", decimals "0000" and
// exponent -5.
Scientific ScientificParts(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4e", value);
    const std::string s = text;
    const std::size_t e = s.find('e');
    Scientific parts;
    parts.lead = s.substr(0, 1);
    // Counted back from the "e", so the length of the locale's decimal point does not matter.
    parts.decimals = s.substr(e - 4, 4);
    parts.exponent = std::atoi(s.c_str() + e + 1);
    return parts;
}

// The digits are strings because a superscript digit takes more than one byte in UTF-8; -10
// becomes "⁻¹⁰".
std::string Superscript(int exponent) {
    static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text = exponent < 0 ? "⁻" : "";
    const std::string plain = std::to_string(exponent < 0 ? -exponent : exponent);
    for (const char c : plain)
        text += digits[c - '0'];
    return text;
}

std::string Figure5(double value, std::string_view separator) {
    return FigureText(value, 5, separator);
}

std::string WithSmall(double figure, double ownSide, std::string_view separator) {
    std::string text = Figure5(figure, separator);
    if (ShowsSmall(figure, ownSide))
        text += " (" + SignificantFigure(ownSide, separator) + ")";
    return text;
}

// A moment that does not exist keeps the value 0, so readers must check exists before using value.
Moment MakeMoment(const char* label, bool exists, double value, std::string_view separator) {
    Moment m;
    m.label = label;
    m.exists = exists;
    m.value = exists ? value : 0;
    m.text = exists ? Figure5(value, separator) : NoMomentText;
    return m;
}

void SetMoments(Answers& a, const Result& r, std::string_view separator) {
    const Input& in = r.input;
    bool hasMean = true, hasSpread = true;
    double mean = 0, spread = 0;
    // Parameters become Real before they are multiplied, so products such as n2 * n2 are not
    // formed in int, where large degrees of freedom would overflow.
    FpuStep([&] {
        if (Key(r, "normal")) {
            mean = in.parameters[0];
            spread = in.parameters[1];
        } else if (Key(r, "t")) {
            const Real df = IntParameter(in, 0);
            // The mean needs more than 1 degree of freedom and is then 0, as initialised. The
            // spread needs more than 2, which also keeps df - 2 positive: 3 degrees give √3, about
            // 1.73205.
            hasMean = IntParameter(in, 0) > 1;
            hasSpread = IntParameter(in, 0) > 2;
            if (hasSpread)
                spread = Value(stats::Sqrt(df / (df - 2)));
        } else if (Key(r, "chi-square")) {
            const Real df = IntParameter(in, 0);
            mean = Value(df);
            spread = Value(stats::Sqrt(2 * df));
        } else if (Key(r, "F")) {
            const Real n1 = IntParameter(in, 0);
            const Real n2 = IntParameter(in, 1);
            // The limits keep the divisors n2 - 2 and n2 - 4 above 0. For n1 = 5 and n2 = 10 the
            // mean is 10/8 = 1.25 and the spread √(2600/1920), about 1.1637.
            hasMean = IntParameter(in, 1) > 2;
            hasSpread = IntParameter(in, 1) > 4;
            if (hasMean)
                mean = Value(n2 / (n2 - 2));
            if (hasSpread)
                spread = Value(stats::Sqrt(2 * n2 * n2 * (n1 + n2 - 2) /
                                           (n1 * (n2 - 2) * (n2 - 2) * (n2 - 4))));
        } else if (Key(r, "binomial")) {
            const Real n = IntParameter(in, 0);
            const Real p = in.parameters[1];
            mean = Value(n * p);
            spread = Value(stats::Sqrt(n * p * (1 - p)));
        } else {
            const Real mu = in.parameters[0];
            mean = Value(mu);
            spread = Value(stats::Sqrt(mu));
        }
    });
    a.hasMoments = true;
    a.mean = MakeMoment(MeanLabel, hasMean, mean, separator);
    a.spread = MakeMoment(SpreadLabel, hasSpread, spread, separator);
}

void SetTable(Answers& a, const Result& r, const BarList& bars, std::string_view separator) {
    const long long k = Trunc(r.threshold);
    // The rows lie among the bars whose five decimals show more than 0: at most 200 000 of them.
    std::vector<long long> shown;
    for (long long i = bars.first; i <= bars.Last(); ++i)
        if (FixedText(bars.At(i), 5) != "0.00000" && bars.At(i) > 0)
            shown.push_back(i);
    if (shown.empty())
        return;
    // P(X ≤ i) is the bars' sum upward, as the report's lower figure is; P(X ≥ i) the sum from
    // the far end down, as its own-side upper figure is.
    std::vector<double> atMost(shown.size()), atLeast(shown.size());
    FpuStep([&] {
        Real sum = 0;
        // i carries on from row to row instead of restarting, so bars too small for a row of their
        // own still count in the sums, and the whole column takes one pass.
        long long i = bars.first;
        for (std::size_t row = 0; row < shown.size(); ++row) {
            for (; i <= shown[row]; ++i)
                sum = sum + bars.At(i);
            atMost[row] = Value(sum);
        }
        sum = 0;
        i = bars.Last();
        // Testing before decrementing visits the last row down to row 0 and stops there; an
        // unsigned row >= 0 would always hold.
        for (std::size_t row = shown.size(); row-- > 0;) {
            for (; i >= shown[row]; --i)
                sum = sum + bars.At(i);
            atLeast[row] = Value(sum);
        }
    });
    a.table.reserve(shown.size());
    for (std::size_t row = 0; row < shown.size(); ++row) {
        TableRow t;
        t.k = shown[row];
        t.equal = bars.At(t.k);
        t.atMost = atMost[row];
        t.atLeast = atLeast[row];
        // No row is marked when the threshold's own bar is too small to be shown.
        t.threshold = t.k == k;
        t.cells = {std::to_string(t.k), Figure5(t.equal, separator), Figure5(t.atMost, separator),
                   Figure5(t.atLeast, separator)};
        a.table.push_back(std::move(t));
    }
}

double CurveInterval(const Result& r, double a, double b) {
    // For a normal curve from 1 to 2 sd, the upper tails give 0.15866 - 0.02275 = 0.13591. An
    // interval around the middle takes the last return: -1.96 to 1.96 gives 1 - 0.025 - 0.025 =
    // 0.95.
    const stats::Tails lo = CurveTails(r, a);
    const stats::Tails hi = CurveTails(r, b);
    // Each difference from the side where both tails are small.
    if (lo.lower >= 0.5)
        return lo.upper - hi.upper;
    if (hi.upper >= 0.5)
        return hi.lower - lo.lower;
    return 1 - lo.lower - hi.upper;
}

double BarInterval(const BarList& bars, double a, double b) {
    // Every whole k from the smallest one not below a to the largest one not above b.
    const double from = std::ceil(a);
    // From 2.3 to 5.7 the bars 3, 4 and 5 count; from 2.3 to 2.9 there is no whole number, so from
    // = 3 exceeds to = 2.
    const double to = std::floor(b);
    if (from > to)
        return 0;
    // Clamped to one past the list at either end, which sums as the values there do: 0, or
    // not-a-number after a run of them.
    const double lowest = static_cast<double>(bars.first) - 1;
    const double highest = static_cast<double>(bars.Last()) + 1;
    // Clamping is done on doubles, before the casts, because converting a double outside the range
    // of long long is undefined.
    const auto clamp = [&](double x) { return x < lowest ? lowest : x > highest ? highest : x; };
    const auto i = static_cast<long long>(clamp(from));
    const auto j = static_cast<long long>(clamp(to));
    return FpuValue([&] { return SumUp(bars, i, j); });
}

} // namespace

UpperReading ReadUpper(const Distribution& distribution, const Input& input, std::string_view text,
                       std::string_view separator) {
    UpperReading reading;
    if (text.empty())
        return reading;
    reading.value = ReadReal(text, separator);
    reading.marker = reading.value;
    // The upper value takes the threshold's place in a copy, so both go through the same
    // acceptance test.
    Input upper = input;
    upper.threshold = reading.value;
    if (!ThresholdAccepted(distribution, upper)) {
        reading.message = IllegalThresholdMessage;
        return reading;
    }
    // Equal values are refused as well. After either message present stays false, so MoreAnswers
    // leaves the interval out.
    if (!(reading.value > input.threshold)) {
        reading.message = UpperNotAboveMessage;
        return reading;
    }
    // The curve is drawn over t, so r becomes r·√(df/(1 - r²)): 0.5 with 12 degrees of freedom
    // gives 0.5·√16 = 2. The check above must come first, since r = 1 would divide by 0.
    if (distribution.correlation && input.correlation) {
        const int df = IntParameter(input, 0);
        const Real c = reading.value;
        reading.marker = FpuValue([&] { return Value(c * stats::Sqrt(Real(df) / (1 - c * c))); });
    }
    reading.present = true;
    return reading;
}

std::array<double, 3> OwnSideFigures(const Result& result) {
    if (!Defined(result))
        return {NaN, NaN, NaN};
    if (result.distribution->shape == Shape::Curve)
        return CurveFigures(result);
    return BarFigures(result, WalkBars(result));
}

std::array<std::string, 3> CopyCells(const Result& result, std::string_view separator) {
    const Figures& f = result.figures;
    const std::array<double, 3> panel = {f.lower, f.middle, f.upper};
    const std::array<double, 3> own = OwnSideFigures(result);
    std::array<std::string, 3> cells;
    // Undefined parameters give not-a-number own-side figures, which ShowsSmall turns down, so
    // their cells keep five decimals.
    for (std::size_t i = 0; i < 3; ++i)
        cells[i] = ShowsSmall(panel[i], own[i]) ? SpreadsheetFigure(own[i], separator)
                                                : Figure5(panel[i], separator);
    return cells;
}

std::string SignificantFigure(double value, std::string_view separator) {
    const Scientific s = ScientificParts(value);
    return s.lead + std::string(separator) + s.decimals + "·10" + Superscript(s.exponent);
}

std::string SpreadsheetFigure(double value, std::string_view separator) {
    const Scientific s = ScientificParts(value);
    return s.lead + std::string(separator) + s.decimals + "E" + std::to_string(s.exponent);
}

std::string SpokenFigure(double value, std::string_view separator) {
    const Scientific s = ScientificParts(value);
    const int e = s.exponent;
    return s.lead + std::string(separator) + s.decimals + " gange 10 i " +
           (e < 0 ? "minus " + std::to_string(-e) : std::to_string(e));
}

bool ShowsSmall(double panelFigure, double ownSide) {
    // A panel figure that is infinite or not a number is replaced by 1, which shows as 1.00000 and
    // so does not count as small.
    const std::string shown = FixedText(std::isfinite(panelFigure) ? panelFigure : 1, 5);
    return (shown == "0.00000" || shown == "-0.00000") && ownSide > 0 && std::isfinite(ownSide);
}

Answers MoreAnswers(const Result& result, const UpperReading& upper, std::string_view thresholdText,
                    std::string_view upperText, std::string_view separator) {
    Answers a;
    const Figures& f = result.figures;
    const std::array<double, 3> panel = {f.lower, f.middle, f.upper};
    // Filled before the Defined check, so the copy has its cells even when the parameters define
    // no distribution; small figures overwrite theirs further down.
    for (std::size_t i = 0; i < 3; ++i)
        a.copyCells[i] = Figure5(panel[i], separator);
    if (!Defined(result))
        return a;
    const bool bars = result.distribution->shape == Shape::Bars;
    BarList list;
    if (bars)
        list = WalkBars(result);
    const std::array<double, 3> own = bars ? BarFigures(result, list) : CurveFigures(result);
    for (std::size_t i = 0; i < 3; ++i) {
        if (!ShowsSmall(panel[i], own[i]))
            continue;
        a.small[i] = "(" + SignificantFigure(own[i], separator) + ")";
        a.spokenSmall[i] = "(" + SpokenFigure(own[i], separator) + ")";
        a.copyCells[i] = SpreadsheetFigure(own[i], separator);
    }
    if (upper.present) {
        a.hasInterval = true;
        // Bars take the threshold as entered, since BarInterval does its own rounding to whole k.
        // A curve takes result.threshold with upper.marker, so that both ends are on the curve's
        // scale.
        a.interval = bars ? BarInterval(list, result.input.threshold, upper.value)
                          : CurveInterval(result, result.threshold, upper.marker);
        const char* sign = bars ? " ≤ X ≤ " : " < X < ";
        // The interval is passed as its own own-side value, so a tiny one shows as 0.00000
        // followed by its significant figures in parentheses.
        a.intervalLine = "P(" + std::string(thresholdText) + sign + std::string(upperText) +
                         ") = " + WithSmall(a.interval, a.interval, separator);
    }
    SetMoments(a, result, separator);
    if (bars)
        SetTable(a, result, list, separator);
    return a;
}

std::string MomentLine(const Moment& moment) {
    return std::string(moment.label) + ": " + moment.text;
}

std::string AnswersAnnouncement(const Figures& figures, const Answers& answers,
                                std::string_view separator) {
    std::array<std::string, 3> panels = ReportPanels(figures, separator);
    // The spoken small figures are attached to their panels before the panels are joined, so each
    // is heard right after the figure it belongs to.
    for (std::size_t i = 0; i < 3; ++i)
        if (!answers.spokenSmall[i].empty())
            panels[i] += " " + answers.spokenSmall[i];
    std::string text = PanelsAnnouncement(panels);
    if (answers.hasInterval)
        text += "; " + answers.intervalLine;
    return text;
}

std::string TableText(const Answers& answers) {
    std::string text;
    for (std::size_t c = 0; c < TableHeader.size(); ++c)
        text += std::string(c == 0 ? "" : "\t") + TableHeader[c];
    for (const TableRow& row : answers.table) {
        // The line break goes before each row, so the text does not end in one, and an empty table
        // leaves the header line alone.
        text += '\n';
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            text += (c == 0 ? "" : "\t") + row.cells[c];
    }
    return text;
}

std::string TableHtml(const Answers& answers) {
    std::string html = "<table><tr>";
    for (const char* head : TableHeader)
        html += "<th>" + HtmlText(head) + "</th>";
    html += "</tr>";
    for (const TableRow& row : answers.table) {
        html += "<tr>";
        for (const std::string& cell : row.cells)
            html += "<td>" + HtmlText(cell) + "</td>";
        html += "</tr>";
    }
    return html + "</table>";
}

} // namespace core
