// The class library's run-time support as the window code expects it: its exception classes,
// the text-to-number conversions, the report formatting and the real-to-integer truncation. The
// rules of reading and writing a number are the core's (core/fields.h, core/fixedtext.h); these
// carry them over QString and the separator of the user's settings.
#pragma once

#include "core/fields.h"
#include "core/fpu.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace vcl {

using String = QString;

// Base of every exception the class library raises. The message is shown as it stands
// (the default handler adds the closing full stop).
class Exception : public std::exception {
public:
    explicit Exception(const String& message);
    const String& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    String message_;
    std::string utf8_;
};

// The text an exception carries: an Exception's message, otherwise what() read as UTF-8.
String ExceptionMessage(const std::exception& e);

// Text that StrToFloat or StrToInt rejects.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Runs a reading of the core's and raises its rejection as the class library's EConvertError,
// with the same message; other exceptions pass as they are.
template <class F> decltype(auto) Converted(F&& read) {
    try {
        return read();
    } catch (const core::EConvertError& e) {
        throw EConvertError(QString::fromStdString(e.Message()));
    }
}

// Floating-point faults: the run-time support's own (core/fpu.h), raised where a numeric step
// faults and by StrToFloat for a value beyond the double range.
using core::EMathError;
using core::EOverflow;
using core::EZeroDivide;

// The decimal separator of the user's regional settings; "." until InitFormatSettings runs.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);
// Reads the separator from LC_ALL / LC_NUMERIC / LANG (in that order of precedence).
void InitFormatSettings();
// The separator as the core takes it: UTF-8.
std::string DecimalSeparatorText();

// core::ReadReal with the current separator. Throws EConvertError
// "'<text>' is not a valid floating point value"; a value beyond the double range throws
// EOverflow.
double StrToFloat(const String& text);
// core::ReadInteger. Throws EConvertError "'<text>' is not a valid integer value".
int StrToInt(const String& text);

// printf-like formatting of one real for the patterns the report uses ("%7.5f" within
// literal text), "%-w.df" aligning left. The figure is core::FigureText with the current
// decimal separator: INF, -INF and NAN for the non-finite values, a negative zero as zero, a
// tie at the last digit away from zero.
String Format(const char* pattern, double value);

using core::Trunc;

} // namespace vcl
