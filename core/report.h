// The texts a calculation leaves for the user, written alike by every front end: the report's
// three panels, what the copy command puts on the clipboard, and the words for the drawing that a
// screen reader speaks. UTF-8; numbers carry the caller's decimal separator.
#pragma once

#include "calculation.h"
#include "figure.h"

#include <array>
#include <string>
#include <string_view>

namespace core {

// The status bar's panels: " <: %7.5f", then " 2*:" (two-sided) or " = :" (the bars)
// followed by " %7.5f", and " >: %7.5f"; the figures as FixedField writes them.
std::array<std::string, 3> ReportPanels(const Figures& figures, std::string_view separator);

// The report as a screen reader announces it after OK: the three panels in their order without
// their blanks, joined by "; " (not a comma, which is the decimal separator in many regions).
std::string ReportAnnouncement(const Figures& figures, std::string_view separator);
// Any three panels so announced: the start notice before the first report.
std::string PanelsAnnouncement(const std::array<std::string, 3>& panels);

// The copy command's text: the three figures as the panels show them, without their blanks,
// separated by tabs; a spreadsheet in the same locale reads them as numbers.
std::string CopyText(const Figures& figures, std::string_view separator);
// The same as an HTML table, the panels' tags ("<", "2*" or "=", ">") as its header.
std::string CopyHtml(const Figures& figures, std::string_view separator);
// The copy of a calculation, whose figures too small for five decimals go in a spreadsheet's
// form, 9,8659E-10 (CopyCells in answers.h); and the same with the cells given.
std::string CopyText(const Result& result, std::string_view separator);
std::string CopyHtml(const Result& result, std::string_view separator);
std::string CopyText(const std::array<std::string, 3>& cells);
std::string CopyHtml(const Figures& figures, const std::array<std::string, 3>& cells);
// A text with <, >, & and " written as HTML's character references.
std::string HtmlText(std::string_view text);

// The drawing's name: the distribution's description with its parameters as typed, and the
// threshold as drawn: cut to a whole number for the bars, the t value of a correlation
// coefficient with the coefficient in brackets. Reals are written as short as 15 significant
// digits allow (SignificantText), the t value of a coefficient with 6.
std::string DrawingName(const Result& result, std::string_view separator);
// What the drawing shows, in a sentence.
const char* DrawingDescription(const Result& result);
// A real as short as `digits` significant digits allow (SignificantText), with the separator.
std::string NumberText(double value, std::string_view separator, int digits = 15);
// The threshold as the page's picture writes it at its marker, as the drawing's name reads it: a
// whole number for the bars, a correlation coefficient's t value with the coefficient after it.
std::string ThresholdText(const Result& result, std::string_view separator);
// The page's picture in words for a screen reader: the axis's range, the threshold and where its
// marker stands, and the shaded areas (or the bars by side) with the report's figures; with an
// interval (figure.h) the area between its ends instead of the threshold.
std::string PictureDescription(const Result& result, const FigureView& view,
                               std::string_view separator, const Interval* interval = nullptr);
// The strip's name while it shows no result: blank, or half drawn by a command that failed.
inline constexpr char NoDrawingName[] = "Tegning uden resultat";

} // namespace core
