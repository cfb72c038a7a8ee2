#include "sysutils.h"

#include "core/fixedtext.h"

#include <QLocale>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace vcl {

Exception::Exception(const String& message)
    : message_(message), utf8_(message.toUtf8().toStdString()) {}

String ExceptionMessage(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own != nullptr ? own->Message() : QString::fromUtf8(e.what());
}

namespace {

QChar g_decimalSeparator = QLatin1Char('.');

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Digits beyond this many cannot change the correctly rounded double once a sticky digit
// stands for the rest (a double's exact decimal expansion has at most 767 significant digits).
constexpr std::size_t kMaxSignificantDigits = 800;

// The written exponent saturates here: far beyond the double range and beyond any shift the
// position of the decimal point can add, so the sum of both still has the right sign.
constexpr std::int64_t kExponentLimit = 1000000000000;

[[noreturn]] void throwNotFloat(const String& text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void throwNotInteger(const String& text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

const QChar* skipBlanks(const QChar* p, const QChar* end) {
    while (p != end && *p == QLatin1Char(' '))
        ++p;
    return p;
}

// Skips the leading blanks and an optional sign; tells whether the sign was a minus.
bool readSign(const QChar*& p, const QChar* end) {
    p = skipBlanks(p, end);
    if (p != end && (*p == QLatin1Char('+') || *p == QLatin1Char('-')))
        return *p++ == QLatin1Char('-');
    return false;
}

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

double StrToFloat(const String& text) {
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    const QChar separator = g_decimalSeparator;

    const bool negative = readSign(p, end);

    // Significant digits without leading zeros; position of the decimal point relative to
    // the first of them.
    std::string digits;
    bool sticky = false;
    std::int64_t pointShift = 0;
    std::size_t mantissaDigits = 0;
    for (; p != end && isDigit(*p); ++p) {
        ++mantissaDigits;
        const char d = static_cast<char>(p->unicode());
        if (digits.empty() && d == '0')
            continue;
        ++pointShift;
        if (digits.size() < kMaxSignificantDigits)
            digits.push_back(d);
        else if (d != '0')
            sticky = true;
    }
    if (p != end && *p == separator) {
        ++p;
        for (; p != end && isDigit(*p); ++p) {
            ++mantissaDigits;
            const char d = static_cast<char>(p->unicode());
            if (digits.empty() && d == '0') {
                --pointShift;
                continue;
            }
            if (digits.size() < kMaxSignificantDigits)
                digits.push_back(d);
            else if (d != '0')
                sticky = true;
        }
    }
    if (mantissaDigits == 0)
        throwNotFloat(text);

    std::int64_t exponent = 0;
    if (p != end && (*p == QLatin1Char('e') || *p == QLatin1Char('E'))) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == QLatin1Char('+') || *p == QLatin1Char('-'))) {
            negativeExponent = *p == QLatin1Char('-');
            ++p;
        }
        if (p == end || !isDigit(*p))
            throwNotFloat(text);
        for (; p != end && isDigit(*p); ++p) {
            if (exponent < kExponentLimit)
                exponent = exponent * 10 + (p->unicode() - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    p = skipBlanks(p, end);
    if (p != end)
        throwNotFloat(text);

    const double zero = negative ? -0.0 : 0.0;
    if (digits.empty())
        return zero;

    // The value is 0.<digits> * 10^decimalExponent.
    const std::int64_t decimalExponent = pointShift + exponent;
    if (decimalExponent > 310)
        throw EOverflow();
    if (decimalExponent < -330)
        return zero;

    while (!sticky && digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (sticky)
        digits.push_back('1');
    const std::int64_t scale = decimalExponent - static_cast<std::int64_t>(digits.size());
    std::string number;
    number.reserve(digits.size() + 24);
    if (negative)
        number.push_back('-');
    number += digits;
    number.push_back('e');
    number += std::to_string(scale);

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::scientific);
    if (result.ec == std::errc::result_out_of_range) {
        if (decimalExponent > 0)
            throw EOverflow();
        return zero;
    }
    if (result.ec != std::errc() || result.ptr != number.data() + number.size())
        throwNotFloat(text);
    return value;
}

int StrToInt(const String& text) {
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();

    const bool negative = readSign(p, end);
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    for (; p != end && isDigit(*p); ++p) {
        anyDigit = true;
        magnitude = magnitude * 10 + (p->unicode() - '0');
        if (magnitude > limit)
            throwNotInteger(text);
    }
    p = skipBlanks(p, end);
    if (!anyDigit || p != end)
        throwNotInteger(text);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

namespace {

[[noreturn]] void throwBadFormat(const char* pattern) {
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument")
                            .arg(QString::fromUtf8(pattern)));
}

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
        if (width < 0 || precision < 0 || precision > 1100 || width > 100000 || *p != 'f' || used)
            throwBadFormat(pattern);
        ++p;
        used = true;

        QString field;
        if (std::isnan(value)) {
            field = QStringLiteral("NAN");
        } else if (std::isinf(value)) {
            field = value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
        } else {
            for (char c : core::FixedText(value, precision))
                field += c == '.' ? g_decimalSeparator : QChar(QLatin1Char(c));
        }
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
