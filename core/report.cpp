/*
 * Turns the figures and the input of a calculation into text: the three report panels, their
 * one-line announcement, the copied figures as tabbed text or an HTML table, and Danish
 * descriptions of the drawing. The callers' values are only read and nothing is kept between
 * calls. Reals pass through the fixed or significant-digit writers with the caller's decimal
 * separator. The functions given a Result dereference its distribution unchecked, so it must be
 * set. PictureDescription also reads the figures, which for bars DrawPicture stores only after the
 * walk has ended.
 */
#include "report.h"

#include "fixedtext.h"
#include "fpu.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace core {

namespace {

struct Tagged {
    const char* tag;
    double value;
};

// Fixes the order lower, middle, upper for both copy formats. The middle value is tagged "2*" when
// it is a two-sided figure and "=" when it is the probability at the threshold itself.
std::array<Tagged, 3> Tags(const Figures& f) {
    return {{{"<", f.lower}, {f.twoSided ? "2*" : "=", f.middle}, {">", f.upper}}};
}

// Works in one pass over the source characters, so the ampersand of an entity just written is
// never escaped again. The tags "<" and ">" depend on this to show up as table headings.
std::string HtmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A real as short as `digits` significant digits allow, with the caller's separator.
std::string Number(double value, std::string_view separator, int digits = 15) {
    // The text is written with a point first, which is then swapped for the separator; a number
    // without a point stays as it is.
    std::string text = SignificantText(value, digits);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

// The search resumes behind the inserted text, so a replacement that contained the pattern would
// not loop without end.
void ReplaceAll(std::string& text, std::string_view what, const std::string& by) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
}

} // namespace

std::array<std::string, 3> ReportPanels(const Figures& figures, std::string_view separator) {
    const auto field = [&](double value) { return FixedField(value, 7, 5, separator); };
    return {" <: " + field(figures.lower),
            std::string(figures.twoSided ? " 2*:" : " = :") + " " + field(figures.middle),
            " >: " + field(figures.upper)};
}

std::string ReportAnnouncement(const Figures& figures, std::string_view separator) {
    return PanelsAnnouncement(ReportPanels(figures, separator));
}

// Only the outer blanks of a panel are cut; those between tag and number stay. A panel of blanks
// alone adds no text, since substr from npos would throw.
std::string PanelsAnnouncement(const std::array<std::string, 3>& panels) {
    std::string text;
    for (const std::string& panel : panels) {
        const std::size_t first = panel.find_first_not_of(' ');
        const std::size_t last = panel.find_last_not_of(' ');
        if (!text.empty())
            text += "; ";
        if (first != std::string::npos)
            text += panel.substr(first, last - first + 1);
    }
    return text;
}

std::string CopyText(const Figures& figures, std::string_view separator) {
    std::string text;
    for (const Tagged& figure : Tags(figures)) {
        if (!text.empty())
            text += '\t';
        text += FigureText(figure.value, 5, separator);
    }
    return text;
}

std::string CopyHtml(const Figures& figures, std::string_view separator) {
    std::string head, body;
    for (const Tagged& figure : Tags(figures)) {
        head += "<th>" + HtmlEscaped(figure.tag) + "</th>";
        body += "<td>" + HtmlEscaped(FigureText(figure.value, 5, separator)) + "</td>";
    }
    return "<table><tr>" + head + "</tr><tr>" + body + "</tr></table>";
}

std::string DrawingName(const Result& result, std::string_view separator) {
    const Distribution& d = *result.distribution;
    std::string name = d.description;
    for (int i = 0; i < d.parameterCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double value = result.input.parameters[at];
        // Placeholders count from 1 while the array counts from 0: "%1" takes parameters[0]. An
        // integer parameter is cut to an int, so its value must fit one.
        ReplaceAll(name, "%" + std::to_string(i + 1),
                   d.parameters[at].integer ? std::to_string(static_cast<int>(value))
                                            : Number(value, separator));
    }
    name += ", grænseværdi ";
    // The bars mark the threshold cut to a whole number.
    if (d.shape == Shape::Bars)
        return name + std::to_string(Trunc(result.threshold));
    // A threshold typed as a correlation coefficient is drawn as its t value.
    if (result.input.correlation)
        return name + Number(result.threshold, separator, 6) + " (korrelationskoefficient " +
               Number(result.input.threshold, separator) + ")";
    return name + Number(result.threshold, separator);
}

std::string NumberText(double value, std::string_view separator, int digits) {
    return Number(value, separator, digits);
}

std::string ThresholdText(const Result& result, std::string_view separator) {
    if (result.distribution->shape == Shape::Bars)
        return std::to_string(Trunc(result.threshold));
    // Here result.threshold is the t value, shortened to six digits, while input.threshold is
    // still the r that was typed.
    if (result.input.correlation)
        return Number(result.threshold, separator, 6) +
               " (r = " + Number(result.input.threshold, separator) + ")";
    return Number(result.threshold, separator);
}

std::string PictureDescription(const Result& result, const FigureView& view,
                               std::string_view separator, const Interval* interval) {
    const bool bars = result.distribution->shape == Shape::Bars;
    // An end of the axis to the ticks' decimals, without the zeros that end a fraction.
    const auto end = [&](double x) {
        // Very fine ticks or very large ends fall back to six significant digits instead of fixed
        // decimals.
        if (view.decimals > 9 || std::fabs(x) >= 1e15)
            return Number(x, separator, 6);
        std::string text = FigureText(x, bars ? 0 : view.decimals, separator);
        // Zeros are cut only behind a separator, so "100" keeps its own. "1,500" becomes "1,5"; in
        // "2,00" the last character that is not a zero is the comma, so the cut starts there and
        // leaves "2".
        const std::size_t point = text.find(separator);
        if (point != std::string::npos) {
            const std::size_t last = text.find_last_not_of('0');
            text.erase(last + 1 == point + separator.size() ? point : last + 1);
        }
        // A small negative end can round to "-0", and so can std::ceil(-0.5) for bars.
        return text == "-0" ? std::string("0") : text;
    };
    // For bars the ends move inward to whole values: an axis from -0.5 to 10.5 is read as 0 to 10.
    std::string text = "Aksen går fra " + end(bars ? std::ceil(view.from) : view.from) + " til " +
                       end(bars ? std::floor(view.to) : view.to) + ". ";
    // With an interval the text ends here, without threshold or figures. Its ends may come in
    // either order.
    if (interval != nullptr) {
        const double a = std::min(interval->from, interval->to);
        const double b = std::max(interval->from, interval->to);
        return text + (bars ? "Søjlerne" : "Arealet under kurven") + " fra " +
               Number(a, separator) + " til " + Number(b, separator) +
               " er farvet, resten er lysere; grænserne er markeret med røde streger.";
    }
    const std::string t = ThresholdText(result, separator);
    text += "Grænseværdien " + t + " er markeret med en rød " +
            std::string(view.markerBar ? "søjle" : "streg");
    if (view.marker == MarkerPlace::Left)
        text += ", uden for aksen til venstre";
    else if (view.marker == MarkerPlace::Right)
        text += ", uden for aksen til højre";
    text += ". ";
    // The figures' variable at the marker: the t value alone for a correlation coefficient.
    const std::string x = bars                       ? t
                          : result.input.correlation ? Number(result.threshold, separator, 6)
                                                     : t;
    const auto figure = [&](const char* tag, double value) {
        return "P(X " + std::string(tag) + " " + x + ") = " + FigureText(value, 5, separator);
    };
    const Figures& f = result.figures;
    // Bars name all three figures, the middle one even where no bar stands at the threshold. A
    // curve names only the lower and upper, so a two-sided figure is not mentioned.
    if (bars) {
        text +=
            "Søjlerne til venstre for grænseværdien har én farve: " + figure("<", f.lower) + ". ";
        text +=
            std::string(view.markerBar ? "Den røde søjle: " : "Ingen søjle ved grænseværdien: ") +
            figure("=", f.middle) + ". ";
        text += "Søjlerne til højre har en anden farve: " + figure(">", f.upper) + ".";
        return text;
    }
    text +=
        "Arealet under kurven til venstre for grænseværdien er farvet: " + figure("<", f.lower) +
        ". ";
    text += "Arealet til højre har en anden farve: " + figure(">", f.upper) + ".";
    return text;
}

// Depends on the shape alone and returns a string literal, which the caller must not free.
const char* DrawingDescription(const Result& result) {
    return result.distribution->shape == Shape::Bars
               ? "Sandsynlighederne som søjler; søjlen ved grænseværdien er rød"
               : "Tæthedskurven; grænseværdien er markeret med en rød streg";
}

} // namespace core
