// What one calculation answers beyond the report's three panels, with its words: the probability
// between the threshold and an upper threshold, the figures too small for five decimals in
// significant figures (each computed from its own side, never as one minus the other), the
// distribution's mean and standard deviation, and the table of a discrete distribution. Every
// front end shows these as they stand; UTF-8, the caller's decimal separator.
#pragma once

#include "calculation.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The upper threshold's field: its name to a screen reader, which is also its label.
inline constexpr char UpperThresholdName[] = "Øvre grænseværdi";
inline constexpr char UpperNotAboveMessage[] =
    "Den øvre grænseværdi skal være større end grænseværdien";
inline constexpr char MeanLabel[] = "Middelværdi";
inline constexpr char SpreadLabel[] = "Spredning";
inline constexpr char NoMomentText[] = "findes ikke";
inline constexpr char TableCaption[] = "Sandsynlighederne for hvert k";
inline constexpr std::array<const char*, 4> TableHeader = {"k", "P(X = k)", "P(X ≤ k)", "P(X ≥ k)"};
// The command that copies the table as a table.
inline constexpr char TableCopyCaption[] = "Kopiér tabellen";
// The threshold's row of the table, to a screen reader and in a tooltip.
inline constexpr char TableThresholdNote[] = "grænseværdiens række";

// The upper threshold as read after ReadCommand has read the rest. present is false for an
// empty text; then nothing else is asked.
struct UpperReading {
    const char* message = nullptr; // nullptr: read (or absent)
    bool present = false;
    double value = 0;  // as typed, converted
    double marker = 0; // as the picture places it: the t value of a correlation coefficient
};

// Read as the threshold is (a text that is no number throws EConvertError, a real beyond the
// double range EOverflow); then a correlation coefficient outside (-1, 1) gives
// IllegalThresholdMessage and a value not above the threshold UpperNotAboveMessage.
UpperReading ReadUpper(const Distribution& distribution, const Input& input, std::string_view text,
                       std::string_view separator);

// The report's three figures (lower, middle, upper) each from its own side: the curves' tails by
// stats/tails.h, 2* as twice the smaller, the bars' sums from the side they cover over the bars'
// own walk. Not-a-number where not known (parameters that define no distribution, a walk that
// becomes not-a-number, a series that does not settle). A fault of the bars' walk throws as the
// calculation does.
std::array<double, 3> OwnSideFigures(const Result& result);

// The copy's three cells: each figure with five decimals, or in a spreadsheet's form
// (SpreadsheetFigure) where it is small (ShowsSmall).
std::array<std::string, 3> CopyCells(const Result& result, std::string_view separator);

// A figure in five significant digits: "9,8659·10⁻¹⁰" as shown, "9,8659E-10" as a spreadsheet
// in the separator's language reads it, and "9,8659 gange 10 i minus 10" as spoken.
std::string SignificantFigure(double value, std::string_view separator);
std::string SpreadsheetFigure(double value, std::string_view separator);
std::string SpokenFigure(double value, std::string_view separator);

// Whether a figure that five decimals show as 0,00000 (or -0,00000) is given in significant
// figures too: its own-side value is a positive number.
bool ShowsSmall(double panelFigure, double ownSide);

struct Moment {
    const char* label = "";
    bool exists = false;
    double value = 0;
    std::string text; // five decimals, or NoMomentText
};

struct TableRow {
    long long k = 0;
    double equal = 0, atMost = 0, atLeast = 0;
    bool threshold = false;           // the bar drawn in red
    std::array<std::string, 4> cells; // k and the three figures with five decimals
};

struct Answers {
    // After each panel: "" or "(9,8659·10⁻¹⁰)", and the same spoken.
    std::array<std::string, 3> small;
    std::array<std::string, 3> spokenSmall;
    // The copy's three cells: the figure with five decimals, or in a spreadsheet's form where
    // it is small.
    std::array<std::string, 3> copyCells;
    // "P(-1,96 < X < 1,96) = 0,95000"; empty without an upper threshold.
    bool hasInterval = false;
    double interval = 0;
    std::string intervalLine;
    // The mean and the standard deviation; none for parameters that define no distribution.
    bool hasMoments = false;
    Moment mean, spread;
    // The discrete distributions: a row for every k whose P(X = k) shows as more than 0,00000.
    std::vector<TableRow> table;
};

// Everything above for a calculation that has run (Calculate, or Begin, Complete and the walk).
// thresholdText and upperText are the fields as typed; upper is ReadUpper's reading of the
// latter. The bars are walked once more from their lowest value: a fault there throws as in the
// calculation.
Answers MoreAnswers(const Result& result, const UpperReading& upper, std::string_view thresholdText,
                    std::string_view upperText, std::string_view separator);

// The report spoken: the panels (ReportAnnouncement) with their small figures, then the
// interval, joined by "; ". The moments, which change only with the parameters, are read where
// they stand, not announced at every OK.
std::string AnswersAnnouncement(const Figures& figures, const Answers& answers,
                                std::string_view separator);
// The moments' lines: "Middelværdi: 6,00000", "Spredning: findes ikke".
std::string MomentLine(const Moment& moment);

// The table as tab-separated lines, its header first, and as an HTML table: what a copy of it
// gives a spreadsheet or a document.
std::string TableText(const Answers& answers);
std::string TableHtml(const Answers& answers);

} // namespace core
