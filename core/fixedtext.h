// The writing of a figure, shared by every front end and by the way back from a figure to its
// threshold, so that all of them round alike. The digits come from the C library's printf, which
// glibc and musl print exactly from the binary value; the locale's decimal point never shows.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Fixed point with that many decimals and "." as the separator: the exact binary value rounded,
// a tie at the last digit away from zero, a negative zero as zero. Finite values only.
std::string FixedText(double value, int decimals);

// The report's writing of a figure: FixedText with `separator` for its point, NAN for a value
// that is not a number, INF and -INF for the infinities.
std::string FigureText(double value, int decimals, std::string_view separator);

// FigureText right-aligned with blanks to at least `width` characters: " %7.5f" is
// FixedField(value, 7, 5, separator) after its blank.
std::string FixedField(double value, int width, int decimals, std::string_view separator);

// A number as short as `digits` significant digits allow (1 to 767), as the class library over
// Qt writes it with QString::number(value, 'g', digits): rounded at the last digit with a tie
// away from zero, in fixed point where the decimal exponent x of the rounded value has
// -4 <= x < digits and otherwise as d.ddde+xx, without trailing zeros; "0" for either zero,
// "nan", "inf" and "-inf". The separator is "."; the exponent has at least two digits.
std::string SignificantText(double value, int digits);

} // namespace core
