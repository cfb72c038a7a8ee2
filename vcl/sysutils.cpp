/*
 * Converts between text and numbers for the window code, leaving the number rules to core and
 * adding QString, error types and one shared decimal separator. StrToFloat and Format read that
 * separator on each call, so a change affects later conversions only; StrToInt does not use it.
 * Format walks its pattern once and throws EConvertError unless it holds exactly one real
 * conversion.
 */
#include "sysutils.h"

#include "core/fixedtext.h"

#include <QLocale>

#include <string>

namespace vcl {

// what() points into utf8_, so the text is converted here and kept with the exception.
Exception::Exception(const String& message)
    : message_(message), utf8_(message.toUtf8().toStdString()) {}

String ExceptionMessage(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own != nullptr ? own->Message() : QString::fromUtf8(e.what());
}

namespace {

QChar g_decimalSeparator = QLatin1Char('.');

} // namespace

QChar DecimalSeparator() {
    return g_decimalSeparator;
}

void SetDecimalSeparator(QChar separator) {
    g_decimalSeparator = separator;
}

void InitFormatSettings() {
    const QString point = QLocale::system().decimalPoint();
    g_decimalSeparator = point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

std::string DecimalSeparatorText() {
    return QString(g_decimalSeparator).toStdString();
}

double StrToFloat(const String& text) {
    return Converted([&] { return core::ReadReal(text.toStdString(), DecimalSeparatorText()); });
}

int StrToInt(const String& text) {
    return Converted([&] { return core::ReadInteger(text.toStdString()); });
}

namespace {

[[noreturn]] void throwBadFormat(const char* pattern) {
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument")
                            .arg(QString::fromUtf8(pattern)));
}

// Reads digits and leaves p on the first other character; no digits give 0. Testing value before
// it grows keeps it at 1000009 at most, so int cannot overflow; a further digit gives -1, which
// Format rejects.
int parseCount(const char*& p) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value > 100000)
            return -1;
        value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

} // namespace

String Format(const char* pattern, double value) {
    String out;
    bool used = false;
    for (const char* p = pattern; *p != '\0';) {
        if (*p != '%') {
            const char* literal = p;
            while (*p != '\0' && *p != '%')
                ++p;
            out += QString::fromUtf8(literal, static_cast<int>(p - literal));
            continue;
        }
        ++p;
        if (*p == '%') {
            out += QLatin1Char('%');
            ++p;
            continue;
        }
        const bool leftAlign = *p == '-';
        if (leftAlign)
            ++p;
        const int width = parseCount(p);
        int precision = 2;
        if (*p == '.') {
            ++p;
            precision = parseCount(p);
        }
        // Tested before p moves on, so a pattern that ends inside a conversion throws instead of
        // running past its terminator.
        if (width < 0 || precision < 0 || precision > 1100 || width > 100000 || *p != 'f' || used)
            throwBadFormat(pattern);
        ++p;
        used = true;

        QString field =
            QString::fromStdString(core::FigureText(value, precision, DecimalSeparatorText()));
        // With %7.2f a field of 4 characters gets 3 spaces; a longer field is never cut.
        if (field.size() < width) {
            const QString padding(width - field.size(), QLatin1Char(' '));
            field = leftAlign ? field + padding : padding + field;
        }
        out += field;
    }
    if (!used)
        throwBadFormat(pattern);
    return out;
}

} // namespace vcl
